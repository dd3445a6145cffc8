#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "foundation/i_notify_property_changed.h"
#include "foundation/property_changed_event_handler.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class RectTransform;
class Slider;
class Toggle;
}  // namespace engine::ui

namespace Core::Gui {
class TransitionAnimationController;
}

namespace Core {

// The in-game settings window: full screen, render quality, look sensitivity and the inverted
// touch look, and a "copy log" action. It opens and closes on a key (and optionally Escape) or
// from its button; while open it frees the cursor and stops the camera from turning. The window's
// controls call the public operations; no code calls it. Main thread only.
class SettingsMenu : public engine::Component,
                     public PropertyBindingSystem::INotifyPropertyChanged {
 public:
  // The menu's own sensitivity preference; the player's control keeps its own ("sensetivity").
  static constexpr const char* kSensitivityKey = "sensitivity";
  static constexpr float kDefaultSensitivity = 1.5f;
  static constexpr float kMinSensitivity = 0.1f;
  // The slider runs 0..1 for sensitivities 0..3.
  static constexpr float kSliderScale = 3.0f;

  // Scene settings.
  engine::KeyCode activateKey = engine::KeyCode::None;
  bool activateOnEsc = false;
  // The log panel made at start when the scene has no log viewer.
  engine::Ref<engine::SceneObject> consolePlusLive;
  engine::Ref<engine::ui::RectTransform> settingsWindow;
  engine::Ref<engine::ui::RectTransform> settingsButton;
  engine::Ref<engine::ui::Slider> slider;
  // One per quality level, in level order.
  std::vector<engine::Ref<engine::ui::Toggle>> qualityToggles;
  // [0] windowed, [1] full screen.
  std::vector<engine::Ref<engine::ui::Toggle>> fullscreenToggles;
  engine::Ref<engine::ui::Toggle> invertOnToggle;
  engine::Ref<engine::ui::Toggle> invertOffToggle;
  bool hideSettingsButtonWhenOpen = true;

  SettingsMenu() = default;
  // A copy carries the scene settings; it is closed and subscribes to its slider when it starts.
  SettingsMenu(const SettingsMenu& other);

  void ToggleSettingsPanel();
  void HandleSettingsPanelClosed();

  bool IsFullScreenEnabled() const;
  // A different state switches the screen and announces "IsFullScreenEnabled".
  void SetIsFullScreenEnabled(bool value);

  // Toggle-off events change nothing.
  void QualityLow(bool enable);
  void QualityMedium(bool enable);
  void QualityHigh(bool enable);

  void InvertTouchMove(bool enable);
  // The slider's listener: sensitivity = max(value x 3, 0.1), given to the player's controls and
  // stored under "sensitivity".
  void SensitivityChanged(float value);
  // Copies the log panel's record to the clipboard, with the session's secrets masked.
  void CopyLog();

  bool IsOpen() const { return isOpen_; }
  bool DidLockCursor() const { return didLockCursor_; }
  Gui::TransitionAnimationController* AnimationController() const;

  PropertyBindingSystem::PropertyChangedEventHandler* PropertyChanged() override {
    return &propertyChanged_;
  }

  // The stored sensitivity as the menu uses it: at least the minimum; a value that is not a
  // finite number (a damaged preference file) counts as absent and gives the default.
  static float StoredSensitivity();
  // The text with every secret of the session (API key, access token, console unlock code)
  // replaced by a mask, so a copied log can be pasted anywhere.
  static std::string MaskSecrets(std::string text);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetWindowShown(bool shown);
  void SetButtonShown(bool shown);
  void ShowSliderFor(float sensitivity);
  void SubscribeSlider();
  void UnsubscribeSlider();

  engine::Ref<Gui::TransitionAnimationController> animationController_;
  PropertyBindingSystem::PropertyChangedEventHandler propertyChanged_;
  bool isOpen_ = false;
  bool didLockCursor_ = false;
  engine::Ref<engine::ui::Slider> subscribedSlider_;
  int sliderListener_ = -1;
};

}  // namespace Core
