/*
 * Registers a panel with the GUI manager under a name and shows or hides it on request. Awake
 * creates the two events that Show and Hide invoke without a check, so it must run before either.
 * Both set the visibility flag, run the optional action, fire the event and then change the
 * visuals, unless DisableVisibilityLogic leaves that to others.
 */
#include "ui/widgets/gui_managed_panel.h"

#include "app/brisdal_sim.h"
#include "app/c.h"
#include "app/string_extensions.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "ui/panels/i_supervised_panel.h"
#include "ui/panels/transition_animation_controller.h"
#include "ui/widgets/gui_manager.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<GUIManagedPanel>("Core.GUIManagedPanel")
      .Field("_registrationName", &GUIManagedPanel::_registrationName)
      .Field("_mobileVersion", &GUIManagedPanel::_mobileVersion)
      .Field("_debug", &GUIManagedPanel::_debug);
  return true;
}();

// An empty string counts as blank too.
bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

// The events, the actions and the visibility state are not copied; a copy gets its own events in
// its Awake.
GUIManagedPanel::GUIManagedPanel(const GUIManagedPanel& other)
    : engine::Component(other),
      _registrationName(other._registrationName),
      _mobileVersion(other._mobileVersion),
      _debug(other._debug),
      _transition(other._transition),
      DisableVisibilityLogic(other.DisableVisibilityLogic) {}

void GUIManagedPanel::Awake() {
  onShow_ = std::make_unique<SceneEvent<>>();
  onHide_ = std::make_unique<SceneEvent<>>();
  if (IsBlank(_registrationName)) _registrationName = Owner().Name();
  // The suffix is added after the fallback, so a name taken from the object gets it as well.
  if (_mobileVersion) _registrationName += GUIManager::c_mobilesuffix;
  // typeid on the object gives the runtime type, so a derived panel is logged under its own name.
  const std::string fullName = engine::TypeRegistry::FullName(typeid(*this));
  if (_debug) {
    engine::Debug::Log(fullName + ".Awake() " +
                           Extension::StringExtensions::C(_registrationName, Extension::C::Magenta),
                       this);
  }
  BrisdalSim* hub = BrisdalSim::Instance();
  Core::GUIManager* manager = hub ? hub->GUIManager().Get() : nullptr;
  // A missing hub, a missing manager and a refused registration all end in the same error, and
  // Awake returns normally.
  if (!manager || !manager->RegisterGUI(this)) {
    engine::Debug::LogError("Could not register panel using the name " + _registrationName, this);
  }
}

void GUIManagedPanel::Log(const std::string& step, bool visibilityLogicDisabled) const {
  if (!_debug) return;
  engine::Debug::Log(engine::TypeRegistry::FullName(typeid(*this)) + "." + step +
                         "() DisableVisibilityLogic == " + TrueFalse(visibilityLogicDisabled),
                     this);
}

void GUIManagedPanel::Show() {
  IsVisible = true;
  Log("Show", DisableVisibilityLogic);
  if (ShowAction) ShowAction();
  // Listeners run before the visuals change but already see IsVisible as true.
  onShow_->Invoke();
  // Read after the callbacks, so an action or listener can still switch the visual part off for
  // this very call.
  if (DisableVisibilityLogic) return;
  // A transition or a supervised panel animates the panel; a plain one is switched.
  if (auto* transition = TransitionController()) {
    transition->AnimateIn();
  } else if (auto* panel = GetComponent<Gui::PanelSupervision::ISupervisedPanel>()) {
    panel->Show();
  } else {
    SetEnabled(true);
  }
}

void GUIManagedPanel::Hide() {
  IsVisible = false;
  Log("Hide", DisableVisibilityLogic);
  if (HideAction) HideAction();
  onHide_->Invoke();
  if (DisableVisibilityLogic) return;
  // The order of choice must match Show, so that the panel is hidden by the same means that showed
  // it.
  if (auto* transition = TransitionController()) {
    transition->AnimateOut();
  } else if (auto* panel = GetComponent<Gui::PanelSupervision::ISupervisedPanel>()) {
    panel->Hide();
  } else {
    SetEnabled(false);
  }
}

Gui::TransitionAnimationController* GUIManagedPanel::TransitionController() {
  // The lookup is repeated as long as none is found, so a controller added later is picked up.
  if (!_transition) _transition = GetComponent<Gui::TransitionAnimationController>();
  return _transition.Get();
}

void GUIManagedPanel::SetVisible(bool visiblity) {
  if (visiblity) {
    Show();
  } else {
    Hide();
  }
}

}  // namespace Core
