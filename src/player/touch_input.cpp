#include "player/touch_input.h"

#include <algorithm>
#include <string>

#include "app/non_serializable_event.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "foundation/extensions.h"
#include "player/drag_manager.h"
#include "player/i_touch_input_handler.h"
#include "player/player.h"
#include "player/player_control.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<TouchInput>("Core.TouchInput")
      .Field("tapTimeLimit", &TouchInput::tapTimeLimit)
      .Field("dragStartLimit", &TouchInput::dragStartLimit)
      .Field("toggleDevSequence",
             [](TouchInput& input, const nlohmann::json& j) {
               // A count outside 1..kMaxFingers could never be matched and would only block the
               // gesture, so such a list is refused as a whole.
               bool valid = j.is_array();
               if (valid) {
                 for (const auto& count : j) {
                   valid = valid && count.is_number_integer() && count.get<int>() >= 1 &&
                           count.get<int>() <= TouchInput::kMaxFingers;
                 }
               }
               if (!valid) {
                 engine::Debug::LogError(
                     "TouchInput.toggleDevSequence: expected a list of finger counts from 1 to 10",
                     &input);
                 return;
               }
               input.toggleDevSequence = j.get<std::vector<int>>();
             })
      .Field("testModeGesture", &TouchInput::testModeGesture);
  return true;
}();

// Process-wide, like the drag: they survive scene loads and go with an engine reset.
struct TouchStatics {
  bool isTestModeEnabled = false;
  NonSerializableEvent<bool> onTestModeChanged;
  engine::Ref<engine::Camera> overrideCamera;
};

TouchStatics& Statics() {
  static TouchStatics statics;
  return statics;
}

const int kResetHook = engine::Engine::AddResetHook([] {
  TouchStatics& statics = Statics();
  statics.isTestModeEnabled = false;
  statics.onTestModeChanged.RemoveAllListeners();
  statics.overrideCamera = nullptr;
});

// Every receiver still alive, called in list order; a receiver may destroy others meanwhile.
template <class F>
void ForEachReceiver(const std::vector<TouchInput::Receiver>& receivers, F&& call) {
  const std::vector<TouchInput::Receiver> snapshot = receivers;
  for (const TouchInput::Receiver& receiver : snapshot) {
    if (receiver.component) call(*receiver.handler);
  }
}

}  // namespace

// ---- DebugModeTouch

bool DebugModeTouch::IsTestModeEnabled() { return Statics().isTestModeEnabled; }

void DebugModeTouch::AddOnTestModeChanged(SceneAction<bool> listener) {
  Statics().onTestModeChanged.AddListener(std::move(listener));
}

void DebugModeTouch::RemoveOnTestModeChanged(const SceneAction<bool>& listener) {
  Statics().onTestModeChanged.RemoveListener(listener);
}

void DebugModeTouch::ToggleTestMode() {
  TouchStatics& statics = Statics();
  statics.isTestModeEnabled = !statics.isTestModeEnabled;
  Extension::Extensions::SafeInvoke(&statics.onTestModeChanged, statics.isTestModeEnabled);
}

// ---- TouchInput

std::vector<int> TouchInput::DefaultToggleDevSequence() {
  return {4, 1, 3, 1, 4, 2, 3, 2, 4, 1, 4};
}

TouchInput::TouchInput(const TouchInput& other)
    : engine::Component(other),
      tapTimeLimit(other.tapTimeLimit),
      dragStartLimit(other.dragStartLimit),
      toggleDevSequence(other.toggleDevSequence),
      testModeGesture(other.testModeGesture) {}

engine::Camera* TouchInput::OverrideCamera() { return Statics().overrideCamera.Get(); }

void TouchInput::SetOverrideCamera(engine::Camera* camera) {
  engine::Ref<engine::Camera>& current = Statics().overrideCamera;
  if (camera == current.Get()) return;
  engine::Debug::Log(std::string("Setting TouchInput.OverrideCamera to ") +
                     (camera ? camera->Owner().Name() + " (" + camera->TypeName() + ")" : "null"));
  current = camera;
}

void TouchInput::Start() { touches_.fill(TouchInputData{}); }

void TouchInput::Update() {
  if (testModeGesture) CheckTestModeSequence();
  const int count = engine::Input::touchCount();
  for (int i = 0; i < count; ++i) {
    const engine::Touch touch = engine::Input::GetTouch(i);
    if (touch.fingerId < 0 || touch.fingerId >= kMaxFingers) continue;
    TouchInputData& slot = touches_[touch.fingerId];
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        Began(slot, touch);
        break;
      case engine::TouchPhase::Moved:
        Moved(slot, touch);
        break;
      case engine::TouchPhase::Ended:
        Ended(slot, touch, true);
        break;
      case engine::TouchPhase::Canceled:
        Ended(slot, touch, false);
        break;
      case engine::TouchPhase::Stationary:
        break;
    }
  }
}

PlayerControl* TouchInput::Control() {
  Player* player = Player::Instance();
  return player ? player->CameraControl() : nullptr;
}

bool TouchInput::WithinTapTime(const TouchInputData& slot) const {
  return engine::Time::time() - slot.StartTime <= static_cast<double>(tapTimeLimit);
}

void TouchInput::Began(TouchInputData& slot, const engine::Touch& touch) {
  slot.TouchData = touch;
  slot.StartTime = engine::Time::time();
  slot.HasMoved = false;
  slot.IsDrag = false;
  FindTarget(slot, touch.position);
  slot.StartPos = touch.position;
  ForEachReceiver(slot.TouchInterfaces, [](ITouchInputHandler& h) { h.OnTouchStart(); });
  if (PlayerControl* control = Control()) control->TouchStart(touch.fingerId, touch.position);
}

void TouchInput::Moved(TouchInputData& slot, const engine::Touch& touch) {
  slot.TouchData = touch;
  const float width = static_cast<float>(std::max(1, engine::Screen::width()));
  const float distance = glm::length(slot.StartPos - touch.position) / width * 100.0f;
  const bool beyond = distance > dragStartLimit;
  if (slot.HasTarget() && beyond && !slot.IsDrag) {
    // Every receiver is asked, even after one has accepted.
    bool accepted = false;
    ForEachReceiver(slot.TouchInterfaces,
                    [&accepted](ITouchInputHandler& h) { accepted = h.OnStartDrag() || accepted; });
    slot.IsDrag = accepted;
  }
  // Set for drags too: a finger that went this far is no tap, however quickly it lifts.
  if (beyond) slot.HasMoved = true;
  // A drag belongs to the receiver: the control does not see its movement.
  if (slot.IsDrag) return;
  engine::Vector2 delta = touch.deltaPosition;
  // The device reports the change since its own last sample; the control steers per frame.
  if (touch.deltaTime != 0) delta *= engine::Time::deltaTime() / touch.deltaTime;
  if (PlayerControl* control = Control()) control->TouchMove(touch.fingerId, touch.position, delta);
}

void TouchInput::Ended(TouchInputData& slot, const engine::Touch& touch, bool mayTap) {
  slot.TouchData = touch;
  const bool tap = mayTap && !slot.HasMoved && WithinTapTime(slot);
  ForEachReceiver(slot.TouchInterfaces, [](ITouchInputHandler& h) { h.OnTouchEnd(); });
  if (tap) ForEachReceiver(slot.TouchInterfaces, [](ITouchInputHandler& h) { h.OnTap(); });
  if (slot.IsDrag) {
    slot.IsDrag = false;
    if (const DragObjectPtr& dragged = DragManager::dragObject()) {
      dragged->screenPosition = {touch.position.x, touch.position.y, 0};
    }
    DragManager::EndDrag();
  }
  if (PlayerControl* control = Control()) control->TouchEnd(touch.fingerId, touch.position);
  // A tap on empty space; the control walks there. A finger that landed on an object destroyed
  // since is still no tap on empty space.
  if (!tap || slot.HasTarget()) return;
  if (PlayerControl* control = Control()) control->TouchTap(touch.fingerId, touch.position);
}

void TouchInput::FindTarget(TouchInputData& slot, engine::Vector2 screenPos) {
  slot.TouchObject = nullptr;
  slot.TouchInterfaces.clear();
  engine::Camera* camera = OverrideCamera();
  if (!camera) camera = engine::Camera::main();
  if (!camera) return;
  engine::Vector3 origin, direction;
  camera->ScreenPointToRay(screenPos, origin, direction);
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin, direction, hit, kTargetRayLength)) return;
  engine::SceneObject* object = hit.gameObject();
  if (!object) return;
  for (const auto& component : object->Components()) {
    if (auto* handler = dynamic_cast<ITouchInputHandler*>(component.get())) {
      slot.TouchInterfaces.push_back({component.get(), handler});
    }
  }
  // An object without receivers is empty space to the touch.
  if (!slot.TouchInterfaces.empty()) slot.TouchObject = object;
}

void TouchInput::RefillSequence() {
  currentSequence_.assign(toggleDevSequence.begin(), toggleDevSequence.end());
}

void TouchInput::CheckTestModeSequence() {
  if (!engine::Input::multiTouchEnabled() && !multiTouchWarned_) {
    // Once per component: the device will not change its mind from frame to frame.
    multiTouchWarned_ = true;
    engine::Debug::LogWarning("Multi touch not enabled, will not be able to activate debug mode",
                              this);
  }
  const int count = engine::Input::touchCount();
  // Lifting every finger between steps neither advances nor resets the sequence.
  if (count == 0 || toggleDevSequence.empty()) return;
  if (currentSequence_.empty()) RefillSequence();
  if (count == currentSequence_.front()) {
    currentSequence_.pop_front();
    previousTouchCount_ = count;
    if (!currentSequence_.empty()) {
      nextTouchCount_ = currentSequence_.front();
      return;
    }
    nextTouchCount_ = -1;
    engine::Debug::Log("Toggle test mode: " + std::to_string(InstanceId()), this);
    DebugModeTouch::ToggleTestMode();
    RefillSequence();
    return;
  }
  // The fingers of the last matched step still down, or nothing matched yet: no change.
  if (count == previousTouchCount_ || currentSequence_.size() == toggleDevSequence.size()) return;
  RefillSequence();
}

}  // namespace Core
