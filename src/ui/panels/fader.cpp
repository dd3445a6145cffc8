#include "ui/panels/fader.h"

#include <utility>

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<Fader>("Core.Gui.Fader")
      .Field("fadeInOnAwake", &Fader::fadeInOnAwake);
  return true;
}();

}  // namespace

void Fader::OnAwake() {
  engine::ui::Image* image = fadeImage.Get();
  if (!image) {
    engine::Debug::LogError("Fader Image is null!", this);
    return;
  }
  // Every scene with a fader starts covered.
  engine::Color color = image->color();
  color.a = 1.0f;
  image->SetColor(color);
  if (fadeInOnAwake) FadeIn(5.0f, "", nullptr, 0.0f, std::nullopt);
}

float Fader::FadeAmount() const {
  const engine::ui::Image* image = fadeImage.Get();
  return image ? image->color().a : 1.0f;
}

void Fader::FadeOut(float speed, const std::string& /*message*/,
                    std::function<void()> completeCallback, float delay,
                    std::optional<engine::Color> fadeToColor) {
  engine::Debug::Log("FADE OUT");
  Fade(0.0f, 1.0f, speed, std::move(completeCallback), delay, fadeToColor);
}

void Fader::FadeIn(float speed, const std::string& /*message*/,
                   std::function<void()> completeCallback, float delay,
                   std::optional<engine::Color> fadeFromColor) {
  engine::Debug::Log("FADE IN");
  Fade(1.0f, 0.0f, speed, std::move(completeCallback), delay, fadeFromColor);
}

void Fader::Fade(float from, float to, float speed, std::function<void()> completeCallback,
                 float delay, std::optional<engine::Color> color) {
  engine::ui::Image* image = fadeImage.Get();
  if (!image) {
    // Nothing to fade; the caller still learns that the fade is over.
    engine::Debug::LogError("Fader Image is null!", this);
    if (completeCallback) completeCallback();
    return;
  }
  engine::Color start = color.value_or(image->color());
  start.a = from;
  image->SetColor(start);
  // The tween may outlive the image; it reaches it through a reference that notices.
  engine::Ref<engine::ui::Image> target = image;
  engine::Tweens::To<float>([target] { return target ? target.Get()->color().a : 0.0f; },
                            [target](float alpha) {
                              if (engine::ui::Image* live = target.Get()) {
                                engine::Color c = live->color();
                                c.a = alpha;
                                live->SetColor(c);
                              }
                            },
                            to, speed)
      .SetDelay(delay)
      .SetTarget(image)
      .OnComplete([callback = std::move(completeCallback)] {
        if (callback) callback();
      });
}

}  // namespace Core::Gui
