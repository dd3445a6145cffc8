/*
 * Splits a fade into two parts with the same speed and delay: the base fades the screen, while a
 * tween changes the label's alpha. FadeOutAndIn chains both overrides: fade out, middle callback,
 * optional wait, then fade in.
 */
#include "game/shell/fader_mesh_text.h"

#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"
#include "foundation/timer.h"
#include "game/shell/alpha_tween.h"
#include "ui/widgets/scene_field_readers.h"

namespace Tolvan::Pilot {

namespace {

using F = FaderMeshText;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<F>("Tolvan.Pilot.FaderMeshText")
      .BaseType<Core::Gui::Fader>()
      .Field("fadeTextMesh", Core::Gui::ComponentRefField(&F::fadeTextMesh));
  return true;
}();

}  // namespace

void FaderMeshText::FadeOut(float speed, const std::string& message,
                            std::function<void()> completeCallback, float delay,
                            std::optional<engine::Color> fadeToColor) {
  Fader::FadeOut(speed, "", std::move(completeCallback), delay, fadeToColor);
  engine::TextMesh* label = fadeTextMesh.Get();
  // The screen fade is already under way here; only the label is left as it is.
  if (!label || message.empty()) return;
  label->SetText(message);
  TweenAlpha(*label, 1.0f, speed).SetDelay(delay);
}

void FaderMeshText::FadeIn(float speed, const std::string& message,
                           std::function<void()> completeCallback, float delay,
                           std::optional<engine::Color> fadeFromColor) {
  Fader::FadeIn(speed, "", std::move(completeCallback), delay, fadeFromColor);
  engine::TextMesh* label = fadeTextMesh.Get();
  if (!label) return;
  if (!message.empty()) label->SetText(message);
  // An empty message keeps the text already on the label, so a caption left by FadeOut fades away
  // too. Only a label with no text at all is skipped.
  if (label->text().empty()) return;
  engine::Color opaque = label->color();
  opaque.a = 1.0f;
  label->SetColor(opaque);
  // The label may be destroyed before the tween ends, so the callback looks it up again. Clearing
  // the text keeps a later FadeIn without a message from showing the old caption.
  engine::Ref<engine::TextMesh> ref(label);
  TweenAlpha(*label, 0.0f, speed).SetDelay(delay).OnComplete([ref] {
    if (engine::TextMesh* live = ref.Get()) live->SetText("");
  });
}

void FaderMeshText::FadeOutAndIn(float speed, float waitAtFaded, const std::string& message,
                                 std::function<void()> middleCallback,
                                 std::function<void()> completeCallback,
                                 std::optional<engine::Color> fadeColor) {
  // The colour is settled once, as the caller's, else the image's, else opaque black, and both
  // halves get it.
  engine::Color color = fadeColor.value_or(engine::Color(0, 0, 0, 1));
  if (!fadeColor) {
    if (const engine::ui::Image* image = FadeImage()) color = image->color();
  }
  engine::Ref<FaderMeshText> self(this);
  FadeOut(
      speed, message,
      [self, speed, waitAtFaded, message, color, middleCallback = std::move(middleCallback),
       completeCallback = std::move(completeCallback)] {
        if (middleCallback) middleCallback();
        // Looked up only after the middle callback, which may itself have destroyed the fader.
        FaderMeshText* fader = self.Get();
        if (!fader) return;
        auto fadeIn = [self, speed, message, color, completeCallback] {
          if (FaderMeshText* live = self.Get())
            live->FadeIn(speed, message, completeCallback, 0.0f, color);
        };
        if (waitAtFaded > 0) {
          Core::Timer::Invoke(fadeIn, waitAtFaded, fader);
        } else {
          fadeIn();
        }
      },
      0.0f, color);
}

}  // namespace Tolvan::Pilot
