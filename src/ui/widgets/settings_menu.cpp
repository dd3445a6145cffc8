/*
 * Runs the settings window: look sensitivity, screen mode, quality, touch inversion and copying
 * the log. Start applies the stored sensitivity, hides the window and subscribes to the slider;
 * from then on a key press or the managed panel opens and closes it. Opening copies the current
 * state into the controls, frees the cursor and holds the player still, and closing gives these
 * back and saves the preferences. isOpen_ and didLockCursor_ carry the state between the two. The
 * player may be driven by a camera control, an entity controller, both or neither, so each is
 * looked up at use and tested for null.
 */
#include "ui/widgets/settings_menu.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/console_plus_live.h"
#include "app/console_settings.h"
#include "app/fps_maintainer.h"
#include "app/js_mediator.h"
#include "app/runtime_log.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/preferences.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "player/first_person_control.h"
#include "player/i_player_controller.h"
#include "player/player.h"
#include "player/player_control.h"
#include "player/player_entity.h"
#include "ui/panels/transition_animation_controller.h"
#include "ui/widgets/gui_managed_panel.h"

namespace Core {
namespace {

using Setter = std::function<void(SettingsMenu&, const nlohmann::json&)>;

// {"ref": path} of an object with a T.
template <class T>
Setter RefField(engine::Ref<T> SettingsMenu::*member) {
  // A reference that resolves to nothing clears the member, and code using it has to cope with an
  // empty one.
  return [member](SettingsMenu& m, const nlohmann::json& j) {
    engine::SceneObject* o = engine::SceneFile::ResolveRef(j);
    m.*member = o ? o->GetComponent<T>() : nullptr;
  };
}

// A list of {"ref": path}; entries that name nothing stay empty and are skipped when used.
Setter ToggleList(std::vector<engine::Ref<engine::ui::Toggle>> SettingsMenu::*member) {
  return [member](SettingsMenu& m, const nlohmann::json& j) {
    (m.*member).clear();
    // The list is already empty by now, so a value that is not an array leaves no toggles.
    if (!j.is_array()) return;
    for (const auto& entry : j) {
      engine::SceneObject* o = engine::SceneFile::ResolveRef(entry);
      (m.*member).emplace_back(o ? o->GetComponent<engine::ui::Toggle>() : nullptr);
    }
  };
}

const bool kRegistered = [] {
  using M = SettingsMenu;
  engine::TypeRegistry::Register<SettingsMenu>("Core.SettingsMenu")
      .Field("consolePlusLive", Setter([](M& m, const nlohmann::json& j) {
               // Keeps the object itself, not a component, because Start instantiates it as a
               // template.
               m.consolePlusLive = engine::SceneFile::ResolveRef(j);
             }))
      .Field("settingsWindow", RefField(&M::settingsWindow))
      .Field("settingsButton", RefField(&M::settingsButton))
      .Field("slider", RefField(&M::slider))
      .Field("qualityToggles", ToggleList(&M::qualityToggles))
      .Field("fullscreenToggles", ToggleList(&M::fullscreenToggles))
      .Field("invertOnToggle", RefField(&M::invertOnToggle))
      .Field("invertOffToggle", RefField(&M::invertOffToggle))
      .Field("activateKey",
             std::function<void(M&, const nlohmann::json&)>([](M& m, const nlohmann::json& j) {
               // Any value that is not a string leaves the key set so far.
               if (j.is_string()) m.activateKey = engine::KeyCodeFromName(j.get<std::string>());
             }))
      .Field("activateOnEsc", &M::activateOnEsc)
      .Field("hideSettingsButtonWhenOpen", &M::hideSettingsButtonWhenOpen);
  return true;
}();

// Shorter texts are not masked: they would blank out ordinary words of the log.
constexpr std::size_t kShortestMaskedSecret = 4;
constexpr const char* kMask = "********";

// Null when there is no player or it has no camera control, so callers test a single pointer.
PlayerControl* PlayerCameraControl() {
  Player* player = Player::Exists() ? Player::Instance() : nullptr;
  return player ? player->CameraControl() : nullptr;
}

// The first-person control carries the touch-look inversion and the crosshair; other controls
// have neither.
FirstPersonControl* FirstPerson(PlayerControl* control) {
  return dynamic_cast<FirstPersonControl*>(control);
}

IPlayerController* EntityController() {
  return PlayerEntity::Exists() ? PlayerEntity::Controller() : nullptr;
}

// Does nothing for an empty reference, which ToggleList can leave in its lists.
void SetOn(const engine::Ref<engine::ui::Toggle>& toggle, bool on) {
  if (engine::ui::Toggle* t = toggle.Get()) t->SetIsOn(on);
}

bool CursorLocked() { return engine::Cursor::lockState() == engine::CursorLockMode::Locked; }

}  // namespace

// The open state, cursor flag, animation controller and slider subscription are not copied. The
// copy finds its own controller and subscribes for itself in Start.
SettingsMenu::SettingsMenu(const SettingsMenu& other)
    : engine::Component(other),
      activateKey(other.activateKey),
      activateOnEsc(other.activateOnEsc),
      consolePlusLive(other.consolePlusLive),
      settingsWindow(other.settingsWindow),
      settingsButton(other.settingsButton),
      slider(other.slider),
      qualityToggles(other.qualityToggles),
      fullscreenToggles(other.fullscreenToggles),
      invertOnToggle(other.invertOnToggle),
      invertOffToggle(other.invertOffToggle),
      hideSettingsButtonWhenOpen(other.hideSettingsButtonWhenOpen) {}

Gui::TransitionAnimationController* SettingsMenu::AnimationController() const {
  return animationController_.Get();
}

// ---- Sensitivity

float SettingsMenu::StoredSensitivity() {
  float stored = engine::Preferences::GetFloat(kSensitivityKey, kDefaultSensitivity);
  if (!std::isfinite(stored)) {
    // NaN would pass the minimum below unchanged and reach the camera and the slider.
    engine::Debug::LogWarning(std::string("SettingsMenu: the stored \"") + kSensitivityKey +
                              "\" is not a number; using the default");
    stored = kDefaultSensitivity;
  }
  // A finite value under the minimum is raised to it, as SensitivityChanged does for slider input.
  return std::max(stored, kMinSensitivity);
}

void SettingsMenu::ShowSliderFor(float sensitivity) {
  engine::ui::Slider* s = slider.Get();
  if (!s) return;
  // The player's own preference may be damaged too; the slider then shows the default.
  if (!std::isfinite(sensitivity)) sensitivity = kDefaultSensitivity;
  // Divides by the scale that SensitivityChanged multiplies by, so a shown value maps back to the
  // same sensitivity. Setting it without notifying keeps a mere display from being applied and
  // stored as a user's choice.
  s->SetValueWithoutNotify(sensitivity / kSliderScale);
}

void SettingsMenu::SensitivityChanged(float value) {
  // The minimum is applied after scaling, in units of sensitivity and not of the slider. The far
  // left of the slider therefore cannot go below it.
  const float sensitivity = std::max(value * kSliderScale, kMinSensitivity);
  if (PlayerControl* control = PlayerCameraControl()) control->SetAxisSensitivity(sensitivity);
  if (IPlayerController* controller = EntityController())
    controller->SetAxisSensitivity(sensitivity);
  // Updates the stored preference on each slider move; the explicit save comes when the window
  // closes.
  engine::Preferences::SetFloat(kSensitivityKey, sensitivity);
}

void SettingsMenu::SubscribeSlider() {
  // Once: an earlier subscription is removed first.
  UnsubscribeSlider();
  engine::ui::Slider* s = slider.Get();
  if (!s) return;
  // The handler holds a reference it checks on each call, not a bare this, so a late call after
  // the menu is gone does nothing.
  engine::Ref<SettingsMenu> self(this);
  sliderListener_ = s->onValueChanged.Add([self](float value) {
    if (SettingsMenu* menu = self.Get()) menu->SensitivityChanged(value);
  });
  // Remembers which slider was subscribed to, so that the listener is removed from that one even
  // if the slider field has changed since.
  subscribedSlider_ = engine::Ref<engine::ui::Slider>(s);
}

void SettingsMenu::UnsubscribeSlider() {
  // A listener id of -1 means there is no subscription. Resetting both members afterwards makes a
  // repeated call do nothing, which SubscribeSlider and OnDestroy rely on.
  if (engine::ui::Slider* s = subscribedSlider_.Get(); s && sliderListener_ >= 0)
    s->onValueChanged.Remove(sliderListener_);
  sliderListener_ = -1;
  subscribedSlider_ = {};
}

// ---- Screen and quality

bool SettingsMenu::IsFullScreenEnabled() const { return engine::Screen::fullScreen(); }

void SettingsMenu::SetIsFullScreenEnabled(bool value) {
  // Setting the current mode again neither touches the screen nor raises a change event.
  if (value == engine::Screen::fullScreen()) return;
  FPSMaintainer::Instance().SetFullScreen(value);
  // The event carries the mode read back from the screen, not the requested value, so listeners
  // learn what is in force at that moment.
  propertyChanged_.Invoke(this, PropertyBindingSystem::PropertyChangedEventArgs(
                                    "IsFullScreenEnabled", engine::Value(IsFullScreenEnabled())));
}

// Acts on true only, as do the medium and high variants. When one choice goes off and another on,
// just the new one is applied.
void SettingsMenu::QualityLow(bool enable) {
  if (enable) FPSMaintainer::Instance().SetQualityLow();
}

void SettingsMenu::QualityMedium(bool enable) {
  if (enable) FPSMaintainer::Instance().SetQualityMedium();
}

void SettingsMenu::QualityHigh(bool enable) {
  // The high choice applies the Ultra setting of the frame-rate maintainer.
  if (enable) FPSMaintainer::Instance().SetQualityUltra();
}

void SettingsMenu::InvertTouchMove(bool enable) {
  if (!Player::Exists()) {
    engine::Debug::LogError("Invert touch move not implemented for projects that don't use Player",
                            this);
    return;
  }
  // Both axes get the same value, which is why ToggleSettingsPanel can read the state back from Y
  // alone. A camera control of another type is left unchanged without a message.
  if (FirstPersonControl* firstPerson = FirstPerson(PlayerCameraControl())) {
    firstPerson->invertTouchMoveX = enable;
    firstPerson->invertTouchMoveY = enable;
  }
}

// ---- Log

std::string SettingsMenu::MaskSecrets(std::string text) {
  const std::string secrets[] = {JSMediator::APIToken(), JSMediator::Access(),
                                 ConsoleSystem::ConsoleSettings::Current().unlockCode};
  for (const std::string& secret : secrets) {
    // This also skips empty entries, which find would match at every position.
    if (secret.size() < kShortestMaskedSecret) continue;
    // The search resumes behind the inserted mask, not at its start. A secret made of asterisks,
    // such as four of them, would otherwise be found in the mask again and again and the loop
    // would not end.
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + std::string_view(kMask).size())) {
      text.replace(at, secret.size(), kMask);
    }
  }
  return text;
}

void SettingsMenu::CopyLog() {
  // Without a live log panel the clipboard keeps what it held.
  if (!Utilities::ConsolePlusLive::Instance()) return;
  (void)Utilities::ConsolePlusLive::SaveToFile(true);
  // A line may quote a request with its credentials; the clipboard leaves the app, so the copy
  // carries none of them.
  engine::Clipboard::SetText(MaskSecrets(engine::Clipboard::GetText()));
}

// ---- Opening and closing

void SettingsMenu::SetWindowShown(bool shown) {
  if (engine::ui::RectTransform* window = settingsWindow.Get()) window->Owner().SetActive(shown);
}

void SettingsMenu::SetButtonShown(bool shown) {
  if (engine::ui::RectTransform* button = settingsButton.Get()) button->Owner().SetActive(shown);
}

void SettingsMenu::ToggleSettingsPanel() {
  // Flipped first, because everything below reads isOpen_ as the new state.
  isOpen_ = !isOpen_;

  const bool full = engine::Screen::fullScreen();
  // The first toggle stands for windowed and the second for full screen: in full screen, the first
  // is set off and the second on.
  if (fullscreenToggles.size() > 0) SetOn(fullscreenToggles[0], !full);
  if (fullscreenToggles.size() > 1) SetOn(fullscreenToggles[1], full);

  const int level = engine::QualitySettings::GetQualityLevel();
  engine::Debug::Log("Quality Level: " + std::to_string(level));
  // The emptiness test has to come before the clamp, whose upper bound would otherwise be -1,
  // below its lower one. With three toggles, level 5 selects the last, index 2.
  if (!qualityToggles.empty()) {
    const int index = std::clamp(level, 0, static_cast<int>(qualityToggles.size()) - 1);
    if (engine::ui::Toggle* t = qualityToggles[static_cast<std::size_t>(index)].Get();
        t && !t->isOn())
      t->SetIsOn(true);
  }

  PlayerControl* control = PlayerCameraControl();
  FirstPersonControl* firstPerson = FirstPerson(control);
  if (control) {
    ShowSliderFor(control->AxisSensitivity());
    // The pair is updated only when both toggles exist, and they are set to opposite values.
    if (firstPerson && invertOnToggle.Get() && invertOffToggle.Get()) {
      SetOn(invertOnToggle, firstPerson->invertTouchMoveY);
      SetOn(invertOffToggle, !firstPerson->invertTouchMoveY);
    }
  }
  IPlayerController* entity = EntityController();
  // Runs after the camera control's turn, so with both present the slider shows the entity's
  // sensitivity.
  if (entity) ShowSliderFor(entity->AxisSensitivity());

  if (settingsButton.Get() && hideSettingsButtonWhenOpen) SetButtonShown(!isOpen_);

  // With an animation controller, showing and hiding the window is left to it; otherwise the
  // window object is switched directly.
  if (Gui::TransitionAnimationController* animation = animationController_.Get()) {
    if (isOpen_)
      animation->AnimateIn();
    else
      animation->AnimateOut();
  } else {
    SetWindowShown(isOpen_);
  }

  if (control) {
    control->SetLockCameraState(isOpen_);
    if (isOpen_) {
      // Read before the cursor is released on the next line, since afterwards it would always look
      // unlocked. Closing uses the flag to lock the cursor again and bring back the crosshair only
      // if it was locked at opening.
      didLockCursor_ = CursorLocked();
      engine::Cursor::SetLockState(engine::CursorLockMode::None);
      if (firstPerson) firstPerson->DrawCrossair = false;
    } else {
      if (didLockCursor_) engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
      if (firstPerson) firstPerson->DrawCrossair = didLockCursor_;
    }
  }

  if (entity) {
    if (isOpen_) {
      // A controller frozen by someone else (a dialog) stays theirs to unfreeze.
      if (!entity->IsFrozen()) {
        entity->Freeze();
        // Without a camera control, this flag is what tells the closing branch that the menu did
        // the freezing.
        didLockCursor_ = true;
      }
    } else if (didLockCursor_) {
      // Cleared after the camera control's block above, which still needs the flag to restore the
      // cursor and crosshair.
      didLockCursor_ = false;
      entity->Unfreeze();
    }
  }

  // What was chosen is on disk at once, not only when the app quits normally.
  if (!isOpen_) (void)engine::Preferences::Save();
}

// Closes whatever the state was, instead of flipping it, so a hide request for a closed window
// cannot open it. The next toggle then opens.
void SettingsMenu::HandleSettingsPanelClosed() {
  isOpen_ = false;
  if (hideSettingsButtonWhenOpen) SetButtonShown(true);
  if (Gui::TransitionAnimationController* animation = animationController_.Get())
    animation->AnimateOut();
  else
    SetWindowShown(false);
  if (PlayerControl* control = PlayerCameraControl()) {
    // didLockCursor_ still holds what was recorded at opening, so a cursor that was free then
    // stays free.
    engine::Cursor::SetLockState(didLockCursor_ ? engine::CursorLockMode::Locked
                                                : engine::CursorLockMode::None);
    control->SetLockCameraState(false);
    if (FirstPersonControl* firstPerson = FirstPerson(control))
      firstPerson->DrawCrossair = didLockCursor_;
  }
  (void)engine::Preferences::Save();
}

// ---- Lifecycle

void SettingsMenu::Start() {
  animationController_ = engine::Ref<Gui::TransitionAnimationController>(
      Owner().GetComponent<Gui::TransitionAnimationController>());

  // A managed panel on the same object has its show and hide requests routed to this menu, which
  // then runs its full opening and closing steps. The actions check their reference, as the panel
  // may call them after the menu is gone.
  if (auto* managed = Owner().GetComponent<GUIManagedPanel>()) {
    engine::Ref<SettingsMenu> self(this);
    managed->DisableVisibilityLogic = true;
    managed->ShowAction = [self] {
      if (SettingsMenu* menu = self.Get()) menu->ToggleSettingsPanel();
    };
    managed->HideAction = [self] {
      if (SettingsMenu* menu = self.Get()) menu->HandleSettingsPanelClosed();
    };
  }

  // Brings the scene objects in line with a closed menu, whatever was left active in the scene.
  SetButtonShown(true);
  SetWindowShown(false);

  const float sensitivity = StoredSensitivity();
  // The entity controller gets the stored value only when there is no camera control, whereas
  // SensitivityChanged passes a new value to both.
  if (PlayerControl* control = PlayerCameraControl())
    control->SetAxisSensitivity(sensitivity);
  else if (IPlayerController* controller = EntityController())
    controller->SetAxisSensitivity(sensitivity);
  ShowSliderFor(sensitivity);
  SubscribeSlider();

  // A log panel or runtime log that already exists is used as it is, so a second copy is not
  // created.
  if (!Utilities::ConsolePlusLive::Instance() && !Utilities::RuntimeLog::Exists()) {
    if (engine::SceneObject* templateObject = consolePlusLive.Get()) {
      // A template waits inactive in the scene; the copy is the live panel.
      engine::Instantiate(*templateObject)->SetActive(true);
    } else
      engine::Debug::LogError("SettingsMenu: the log panel's template (consolePlusLive) is not set",
                              this);
  }
}

void SettingsMenu::Update() {
  // An activation key of None means no key, so it is ruled out before the input is asked.
  const bool key = activateKey != engine::KeyCode::None && engine::Input::GetKeyDown(activateKey);
  const bool escape = activateOnEsc && engine::Input::GetKeyDown(engine::KeyCode::Escape);
  // Both keys lead to one call. Pressing them in the same frame, or using Escape for both, would
  // otherwise open the window and close it again at once.
  if (key || escape) ToggleSettingsPanel();
}

// The slider may outlive the menu, so its listener is taken off here.
void SettingsMenu::OnDestroy() { UnsubscribeSlider(); }

}  // namespace Core
