#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "foundation/highlander.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Core::Gui {

// Darkens the whole screen to a colour and clears it again: a full-screen image whose opacity is
// tweened on scaled game time, with an optional message on top in a colour that contrasts with
// the fade colour. `speed` is the length of a fade in seconds. A fade does not stop one still
// running; both keep writing until they end.
class Fader : public Utilities::Highlander<Fader> {
 public:
  // Scene settings.
  engine::Ref<engine::ui::Image> fadeImage;
  engine::Ref<engine::ui::Text> fadeText;  // optional
  bool fadeInOnAwake = false;

  engine::ui::Image* FadeImage() const { return fadeImage.Get(); }

  // The image becomes opaque and hides the scene.
  virtual void FadeOut(float speed, const std::string& message,
                       std::function<void()> completeCallback, float delay,
                       std::optional<engine::Color> fadeToColor);
  // The image becomes clear and the scene shows again.
  virtual void FadeIn(float speed, const std::string& message,
                      std::function<void()> completeCallback, float delay,
                      std::optional<engine::Color> fadeFromColor);

  // Out, then `middleCallback`, a wait of `waitAtFaded` seconds (scaled) and back in, all in
  // the one colour taken now.
  virtual void FadeOutAndIn(float speed, float waitAtFaded, const std::string& message,
                            std::function<void()> middleCallback,
                            std::function<void()> completeCallback,
                            std::optional<engine::Color> fadeColor);

  // The image takes the colour's red, green and blue and keeps its opacity.
  void SetFadeColor(const engine::Color& fadeColor);
  // Opaque black for a light colour, opaque white for a dark one (luma 0.5 counts as dark).
  static engine::Color GetContrastColor(const engine::Color& color);
  // Whether the fade image's object is active (the fader never switches it).
  bool IsFadedOut() const;

  // The image's opacity; 1 when there is no image, which counts as covered.
  float FadeAmount() const;

 protected:
  void OnAwake() override;

 private:
  void Fade(float from, float to, float speed, std::function<void()> completeCallback, float delay,
            std::optional<engine::Color> color);
  // The given colour, else the image's current one.
  engine::Color CurrentColor(std::optional<engine::Color> color) const;
  // Tweens the text's opacity to `to`; `clearAtEnd` empties it when the tween completes.
  void FadeTextTo(float to, float speed, float delay, bool clearAtEnd);
};

}  // namespace Core::Gui
