#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/scene_event.h"
#include "engine/core/component.h"

namespace Core::Gui {
class TransitionAnimationController;
}

namespace Core {

// A panel of the older by-name registry (GUIManager), for scenes without a panel supervisor. It
// registers itself with the hub's GUIManager when it wakes, under its registration name (the
// object's name when none is set, with "Mobile" appended for the mobile version).
class GUIManagedPanel : public engine::Component {
 public:
  GUIManagedPanel() = default;
  // A copy carries the scene settings, none of the run-time callbacks.
  GUIManagedPanel(const GUIManagedPanel& other);

  // Scene settings.
  std::string _registrationName;
  bool _mobileVersion = false;
  bool _debug = false;

  // Optional; set in the scene. TransitionController falls back to one on the same object.
  engine::Ref<Gui::TransitionAnimationController> _transition;

  const std::string& Name() const { return _registrationName; }
  Gui::TransitionAnimationController* TransitionController();

  std::function<void()> ShowAction;
  std::function<void()> HideAction;
  SceneEvent<>& OnShow() { return *onShow_; }
  SceneEvent<>& OnHide() { return *onHide_; }
  // When true, Show and Hide only raise the notifications.
  bool DisableVisibilityLogic = false;
  // The last requested state.
  bool IsVisible = false;

  void Show();
  void Hide();
  void SetVisible(bool visiblity);

 protected:
  void Awake() override;

 private:
  void Log(const std::string& step, bool visibilityLogicDisabled) const;

  std::unique_ptr<SceneEvent<>> onShow_ = std::make_unique<SceneEvent<>>();
  std::unique_ptr<SceneEvent<>> onHide_ = std::make_unique<SceneEvent<>>();
};

}  // namespace Core
