#pragma once

#include "engine/core/component.h"
#include "engine/tween/tweener_handle.h"

// A button that floats in the world above a door, a device or a crew member. It fades in when
// shown and out when hidden; a character's own button lives on the character and is only hidden.
class WorldButton : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.5f;

  // Scene setting: the button belongs to a character and is hidden instead of destroyed.
  bool characterButton = false;

  bool CharacterButton() const { return characterButton; }
  void SetCharacterButton(bool value) { characterButton = value; }
  bool IsVisible() const { return isVisible_; }
  bool HasBeenClicked() const { return hasBeenClicked_; }

  // Only when hidden: visible again, ready for one press, fading in from invisible.
  void ShowButton();
  // Only when visible: hidden, fading back to invisible; an earlier press stays counted.
  void HideButton();

  void Awake() override;
  void OnDestroy() override;

 private:
  float Alpha() const;
  void SetAlpha(float alpha);

  engine::TweenerHandle<float> colorTween_;
  bool isVisible_ = false;
  bool hasBeenClicked_ = false;
};
