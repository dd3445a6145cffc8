#include "ui/panels/fader.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/execute.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<Fader>("Core.Gui.Fader")
      .Field("fadeInOnAwake", &Fader::fadeInOnAwake)
      .Field("fadeImage",
             [](Fader& f, const nlohmann::json& j) {
               engine::SceneObject* o = engine::SceneFile::ResolveRef(j);
               f.fadeImage = o ? o->GetComponent<engine::ui::Image>() : nullptr;
             })
      .Field("fadeText", [](Fader& f, const nlohmann::json& j) {
        engine::SceneObject* o = engine::SceneFile::ResolveRef(j);
        f.fadeText = o ? o->GetComponent<engine::ui::Text>() : nullptr;
      });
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

engine::Color Fader::GetContrastColor(const engine::Color& color) {
  const float luma = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
  return 1.0f - luma < 0.5f ? engine::Color(0, 0, 0, 1) : engine::Color(1, 1, 1, 1);
}

void Fader::SetFadeColor(const engine::Color& fadeColor) {
  engine::ui::Image* image = fadeImage.Get();
  if (!image) return;
  engine::Color color = fadeColor;
  color.a = image->color().a;
  image->SetColor(color);
}

bool Fader::IsFadedOut() const {
  const engine::ui::Image* image = fadeImage.Get();
  return image && image->Owner().activeSelf();
}

engine::Color Fader::CurrentColor(std::optional<engine::Color> color) const {
  if (color) return *color;
  const engine::ui::Image* image = fadeImage.Get();
  return image ? image->color() : engine::Color(0, 0, 0, 1);
}

void Fader::FadeOut(float speed, const std::string& message, std::function<void()> completeCallback,
                    float delay, std::optional<engine::Color> fadeToColor) {
  engine::Debug::Log("FADE OUT");
  const engine::Color color = CurrentColor(fadeToColor);
  if (engine::ui::Text* text = fadeText.Get(); text && !message.empty()) {
    text->SetText(message);
    engine::Color ink = GetContrastColor(color);
    ink.a = 0;
    text->SetColor(ink);
    FadeTextTo(1.0f, speed, delay, false);
  }
  Fade(0.0f, 1.0f, speed, std::move(completeCallback), delay, color);
}

void Fader::FadeIn(float speed, const std::string& message, std::function<void()> completeCallback,
                   float delay, std::optional<engine::Color> fadeFromColor) {
  engine::Debug::Log("FADE IN");
  const engine::Color color = CurrentColor(fadeFromColor);
  if (engine::ui::Text* text = fadeText.Get()) {
    if (!message.empty()) {
      text->SetText(message);
      text->SetColor(GetContrastColor(color));
    }
    // A message left from an earlier fade-out goes with the image.
    if (!text->text().empty()) FadeTextTo(0.0f, speed, delay, true);
  }
  Fade(1.0f, 0.0f, speed, std::move(completeCallback), delay, color);
}

void Fader::FadeOutAndIn(float speed, float waitAtFaded, const std::string& message,
                         std::function<void()> middleCallback,
                         std::function<void()> completeCallback,
                         std::optional<engine::Color> fadeColor) {
  const engine::Color color = CurrentColor(fadeColor);
  engine::Ref<Fader> self(this);
  FadeOut(
      speed, message,
      [self, speed, waitAtFaded, message, color, middleCallback = std::move(middleCallback),
       completeCallback = std::move(completeCallback)] {
        if (middleCallback) middleCallback();
        auto fadeIn = [self, speed, message, color, completeCallback] {
          if (self) self.Get()->FadeIn(speed, message, completeCallback, 0.0f, color);
        };
        if (waitAtFaded > 0) {
          Utilities::Execute::Delayed(waitAtFaded, fadeIn);
        } else {
          fadeIn();
        }
      },
      0.0f, color);
}

void Fader::FadeTextTo(float to, float speed, float delay, bool clearAtEnd) {
  engine::Ref<engine::ui::Text> target = fadeText;
  engine::Tweens::To<float>([target] { return target ? target.Get()->color().a : 0.0f; },
                            [target](float alpha) {
                              if (engine::ui::Text* live = target.Get()) {
                                engine::Color c = live->color();
                                c.a = alpha;
                                live->SetColor(c);
                              }
                            },
                            to, speed)
      .SetDelay(delay)
      .SetTarget(target.Get())
      .OnComplete([target, clearAtEnd] {
        if (clearAtEnd && target) target.Get()->SetText("");
      });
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
