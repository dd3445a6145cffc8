#pragma once

#include "engine/core/component.h"
#include "engine/tween/tweener_handle.h"
#include "engine/ui/copy_tracker.h"
#include "game/scenarios/button_organizer.h"

namespace engine::ui {
class Image;
}

// A button that floats in the world above a door, a device or a crew member. It fades in when
// shown and out when hidden, takes one press per showing, and turns to face the main camera;
// a character's own button lives on the character and is only hidden.
class WorldButton : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.5f;
  // A character's button floats this far above its parent, clear of the head.
  static constexpr float kCharacterLift = 0.35f;
  static constexpr const char* kCreatedSound = "buttonCreated";

  WorldButton() = default;
  // A copy keeps the settings and points its images at its own copies.
  WorldButton(const WorldButton& other);

  // --- scene settings
  // The button belongs to a character and is hidden instead of destroyed.
  bool characterButton = false;
  engine::Ref<engine::ui::Image> foregroundImage, backGroundImage;

  bool CharacterButton() const { return characterButton; }
  void SetCharacterButton(bool value) { characterButton = value; }
  bool IsVisible() const { return isVisible_; }
  bool HasBeenClicked() const { return hasBeenClicked_; }
  const ButtonOrganizer::Pair& CurrentButtonPairData() const { return currentButtonPairData_; }

  // Offers the button for `pair`: ready for one press, shown (fading in) when it was hidden, with
  // the pictures of the pair's kind; the "button created" sound plays.
  void ActivateButton(const ButtonOrganizer::Pair& pair);
  // Only when hidden: visible again, ready for one press, fading in from invisible.
  void ShowButton();
  // Only when visible: hidden, fading back to invisible; an earlier press stays counted.
  void HideButton();
  // The learner's press: one per showing, none while hidden. It sends the pair's action to the
  // running scenario, then opens the bound element or removes the pair.
  void WorldButtonClicked();
  // Fades out and removes its pair once the fade is over.
  void FadeAndDestroy();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  float Alpha() const;
  void SetAlpha(float alpha);

  engine::ui::CopyTracker copy_{this};
  engine::TweenerHandle<float> colorTween_;
  bool isVisible_ = false;
  bool hasBeenClicked_ = false;
  ButtonOrganizer::Pair currentButtonPairData_;
  int clickSubscription_ = -1;
};
