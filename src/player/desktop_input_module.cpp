/*
 * Decides when mouse and button input should drive the UI, and feeds that input to the shared
 * pointer code. UpdateModule keeps the current and previous pointer positions, which
 * ShouldActivateModule compares to see movement. Once active, Process passes on navigation first
 * and then the mouse state, changed beforehand if a simulated click is waiting. Reading the
 * devices is kept here, while turning the readings into events is left to ProcessNavigation and
 * ProcessMouseEvents.
 */
#include "player/desktop_input_module.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/input_devices.h"
#include "engine/core/type_registry.h"
#include "engine/ui/event_system.h"

namespace Core {
namespace {

constexpr float kApproximatelyZero = 1e-6f;

// The sign is ignored and the limit itself counts as input: 0.000001 is not zero, 0.0000005 is.
bool NotZero(float v) { return std::abs(v) >= kApproximatelyZero; }

engine::Vector2 Flat(const engine::Vector3& v) { return {v.x, v.y}; }

const bool kRegistered = [] {
  using D = DesktopInputModule;
  engine::TypeRegistry::Register<DesktopInputModule>("Core.DesktopInputModule")
      .BaseType<PointerModuleBase>()
      .Field("horizontalAxis", &D::horizontalAxis)
      .Field("verticalAxis", &D::verticalAxis)
      .Field("submitButton", &D::submitButton)
      .Field("cancelButton", &D::cancelButton)
      .Field("inputActionsPerSecond",
             [](D& d, const nlohmann::json& j) { d.inputActionsPerSecond = j.get<float>(); })
      .Field("repeatDelay", [](D& d, const nlohmann::json& j) { d.repeatDelay = j.get<float>(); })
      .Field("forceModuleActive", &D::forceModuleActive);
  return true;
}();

}  // namespace

void DesktopInputModule::UpdateModule() {
  // The old position must be saved before the new one is read, or the two would be equal and
  // movement could not activate the module.
  lastMousePosition_ = mousePosition_;
  mousePosition_ = Flat(GetPointerPosition());
}

bool DesktopInputModule::IsModuleSupported() const {
  return forceModuleActive || engine::InputDevices::mousePresent();
}

bool DesktopInputModule::ShouldActivateModule() const {
  // A refusal by the base class is final, even with forceModuleActive set.
  if (!PointerModuleBase::ShouldActivateModule()) return false;
  // Compared below as a squared length, so the slightest move counts: (3, 4) gives 25.
  const engine::Vector2 moved = mousePosition_ - lastMousePosition_;
  return forceModuleActive || engine::InputDevices::GetButtonDown(submitButton) ||
         engine::InputDevices::GetButtonDown(cancelButton) ||
         NotZero(engine::Input::GetAxisRaw(horizontalAxis)) ||
         NotZero(engine::Input::GetAxisRaw(verticalAxis)) || glm::dot(moved, moved) > 0 ||
         engine::Input::GetMouseButtonDown(0);
}

void DesktopInputModule::ActivateModule() {
  PointerModuleBase::ActivateModule();
  // Both positions start at the same point, so a jump made before activation does not read as
  // movement.
  mousePosition_ = lastMousePosition_ = Flat(GetPointerPosition());
  ResetNavigationRepeat();
  engine::ui::EventSystem* system = eventSystem();
  if (!system) return;
  engine::SceneObject* toSelect = system->currentSelectedGameObject();
  // An existing selection is kept; the event system's first object is only the fallback.
  if (!toSelect) toSelect = system->firstSelectedGameObject.Get();
  system->SetSelectedGameObject(toSelect);
}

void DesktopInputModule::DeactivateModule() {
  PointerModuleBase::DeactivateModule();
  ClearSelection();
}

DesktopInputModule::NavigationInput DesktopInputModule::ReadNavigation() const {
  NavigationInput input;
  input.move = {engine::Input::GetAxisRaw(horizontalAxis), engine::Input::GetAxisRaw(verticalAxis)};
  input.horizontalPressed = engine::InputDevices::GetButtonDown(horizontalAxis);
  input.verticalPressed = engine::InputDevices::GetButtonDown(verticalAxis);
  input.submit = engine::InputDevices::GetButtonDown(submitButton);
  input.cancel = engine::InputDevices::GetButtonDown(cancelButton);
  return input;
}

void DesktopInputModule::Process() {
  ProcessNavigation(ReadNavigation());
  MouseState& mouse = GetMousePointerEventData();
  if (SimulateLeftClickOnNextUpdate) {
    // Cleared before the events go out, so a click requested by one of their handlers is kept for
    // the next processed frame.
    SimulateLeftClickOnNextUpdate = false;
    ButtonState& left = mouse.GetButtonState(engine::ui::InputButton::Left);
    // Press and release share one frame, replacing whatever the real left button reported.
    left.eventData.buttonState = FramePressState::PressedAndReleased;
  }
  ProcessMouseEvents(mouse);
}

}  // namespace Core
