#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "foundation/highlander.h"

namespace engine::ui {
class Image;
}

namespace Core::Gui {

// Darkens the whole screen to a colour and clears it again: a full-screen image whose opacity is
// tweened on scaled game time. `speed` is the length of a fade in seconds.
class Fader : public Utilities::Highlander<Fader> {
 public:
  // Scene settings.
  engine::Ref<engine::ui::Image> fadeImage;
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

  // The image's opacity; 1 when there is no image, which counts as covered.
  float FadeAmount() const;

 protected:
  void OnAwake() override;

 private:
  void Fade(float from, float to, float speed, std::function<void()> completeCallback, float delay,
            std::optional<engine::Color> color);
};

}  // namespace Core::Gui
