/*
 * Carries a button in the scene from offer to press. Awake prepares a paused fade and subscribes
 * to the click, ActivateButton stores the pair on offer and starts the fade, and a press sends
 * that pair's action to the current scenario. Visibility, the pressed flag and the stored pair
 * together decide whether a press counts. Showing and hiding replay the one tween made in Awake,
 * so Awake has to run before them.
 */
#include "game/scenarios/world_button.h"

#include <glm/geometric.hpp>

#include "dialogs/audio/audio_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "foundation/execute.h"
#include "game/scenarios/world_action_element.h"
#include "ui/widgets/scene_field_readers.h"

namespace {

const bool kRegistered = [] {
  using W = WorldButton;
  engine::TypeRegistry::Register<W>("WorldButton")
      .Field("characterButton", &W::characterButton)
      .Field("foregroundImage", Core::Gui::ComponentRefField(&W::foregroundImage))
      .Field("backGroundImage", Core::Gui::ComponentRefField(&W::backGroundImage));
  return true;
}();

engine::ui::CanvasGroup* GroupOf(const engine::Component& button) {
  return button.HasOwner() ? button.Owner().GetComponent<engine::ui::CanvasGroup>() : nullptr;
}

}  // namespace

// Visibility, pressed flag, pair, tween and click subscription stay at their defaults, so a copy
// starts hidden and sets up its own fade and listener in Awake.
WorldButton::WorldButton(const WorldButton& other)
    : engine::Component(other),
      characterButton(other.characterButton),
      foregroundImage(other.foregroundImage),
      backGroundImage(other.backGroundImage),
      copy_(other.copy_) {}

// Without a group the fade reads 0 and SetAlpha writes nothing.
float WorldButton::Alpha() const {
  const engine::ui::CanvasGroup* group = GroupOf(*this);
  return group ? group->alpha : 0.0f;
}

void WorldButton::SetAlpha(float alpha) {
  if (engine::ui::CanvasGroup* group = GroupOf(*this)) group->alpha = alpha;
}

void WorldButton::Awake() {
  if (const auto* original = dynamic_cast<const WorldButton*>(copy_.TakeSource(this))) {
    engine::ui::CopyTracker::Remap(foregroundImage, *original, *this);
    engine::ui::CopyTracker::Remap(backGroundImage, *original, *this);
  }
  SetAlpha(0);
  // One fade kept for the button's life, played forwards to show and backwards to hide.
  colorTween_ = engine::Tweens::To<float>([this] { return Alpha(); },
                                          [this](float a) { SetAlpha(a); }, 1.0f, kFadeSeconds);
  // Auto-kill is off because later Restart and PlayBackwards calls reuse the finished tween.
  colorTween_.From(0.0f).SetAutoKill(false).Pause();
  if (auto* control = Owner().GetComponentInChildren<engine::ui::Button>(true)) {
    // The listener captures a bare this, which is why OnDestroy has to remove it.
    clickSubscription_ = control->onClick.Add([this] { WorldButtonClicked(); });
  } else {
    engine::Debug::LogWarning("The world button " + Owner().Name() + " has no button to press",
                              this);
  }
}

void WorldButton::OnDestroy() {
  colorTween_.Kill();
  if (clickSubscription_ < 0) return;
  if (auto* control = Owner().GetComponentInChildren<engine::ui::Button>(true))
    control->onClick.Remove(clickSubscription_);
}

void WorldButton::ActivateButton(const ButtonOrganizer::Pair& pair) {
  hasBeenClicked_ = false;
  // A new offer on a visible button accepts a press again but does not replay the fade, which
  // would make it blink.
  if (!isVisible_) {
    isVisible_ = true;
    colorTween_.Restart();
  }
  currentButtonPairData_ = pair;
  if (pair && pair->ButtonType != ButtonOrganizer::ButtonType::TalkTo) {
    const ButtonOrganizer& organizer = ButtonOrganizer::Instance();
    if (engine::ui::Image* image = foregroundImage.Get())
      image->SetSprite(organizer.GetForeGroundSprite(pair->ButtonType));
    if (engine::ui::Image* image = backGroundImage.Get())
      image->SetSprite(organizer.GetBackGroundSprite(pair->ButtonType));
  }
  Core::AudioManager::Instance().PlayClipByName(kCreatedSound);
}

void WorldButton::ShowButton() {
  if (isVisible_) return;
  isVisible_ = true;
  hasBeenClicked_ = false;
  colorTween_.Restart();
}

void WorldButton::HideButton() {
  if (!isVisible_) return;
  // From here Update returns early, so the button fades out where it last stood.
  isVisible_ = false;
  colorTween_.PlayBackwards();
}

void WorldButton::WorldButtonClicked() {
  if (hasBeenClicked_ || !isVisible_) return;
  // A local copy, because the scenario call below can replace the member and the comparison after
  // it needs the pressed pair.
  const ButtonOrganizer::Pair pair = currentButtonPairData_;
  if (!pair) {
    engine::Debug::LogWarning("The world button " + Owner().Name() + " offers no action", this);
    return;
  }
  // A press that reaches no scenario leaves the button as it was, so it can be pressed again
  // once a scenario runs.
  if (!ButtonOrganizer::SendToCurrentScenario(pair->Action)) return;
  // The scenario may have offered this button anew for its next step (a character's own button):
  // the new offer is left alone, and the pressed pair has gone with the scenario's clearing.
  if (currentButtonPairData_ != pair) return;
  if (WorldActionElement* element = pair->WorldActionElement.Get()) {
    element->ShowOptions(pair);
  } else {
    FadeAndDestroy();
  }
  hasBeenClicked_ = true;
}

void WorldButton::FadeAndDestroy() {
  colorTween_.PlayBackwards();
  Core::Utilities::Execute::Delayed(ButtonOrganizer::kRemoveAfterPressSeconds,
                                    [pair = currentButtonPairData_] {
                                      if (ButtonOrganizer::Exists())
                                        ButtonOrganizer::Instance().DestroyButtonPair(pair);
                                    });
}

void WorldButton::Update() {
  if (!isVisible_) return;
  engine::SceneObject* parent = Owner().Parent();
  if (!parent) return;
  engine::Transform& own = GetTransform();
  const engine::Vector3 anchor = parent->GetTransform().position();
  own.SetPosition(anchor + engine::Vector3(0, characterButton ? kCharacterLift : 0.0f, 0));
  if (engine::Camera* camera = engine::Camera::main()) {
    // Facing along the line from the anchor to the camera, so the label reads from there.
    const engine::Vector3 toCamera = camera->GetTransform().position() - anchor;
    // The limit is on the squared length: a camera within 0.0001 of the anchor gives no usable
    // direction, so the rotation stays. With the anchor at (2, 1, 0), a character's button sits at
    // (2, 1.35, 0); a camera at (2, 2, 5) gives toCamera (0, 1, 5) and a look target of (2, 2.35,
    // 5).
    if (glm::dot(toCamera, toCamera) > 1e-8f) own.LookAt(own.position() + toCamera);
  }
}
