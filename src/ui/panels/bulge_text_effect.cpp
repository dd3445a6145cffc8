#include "ui/panels/bulge_text_effect.h"

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"

namespace Core::Gui::Animation {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<BulgeTextEffect>("Core.Gui.Animation.BulgeTextEffect")
      .Field("bulgeAmount", &BulgeTextEffect::bulgeAmount)
      .Field("duration", &BulgeTextEffect::duration);
  return true;
}();

}  // namespace

engine::ui::Text* BulgeTextEffect::TextComponent() {
  if (!textComponent_) textComponent_ = Owner().GetComponent<engine::ui::Text>();
  return textComponent_.Get();
}

void BulgeTextEffect::Configure() {
  engine::ui::Text* text = TextComponent();
  if (!text) return;
  startSize = text->fontSize();
  isConfigured = true;
}

void BulgeTextEffect::OnChanged() {
  if (!engine::Application::isPlaying()) return;
  if (!isConfigured) Configure();
  engine::ui::Text* text = TextComponent();
  if (!text) return;
  if (engine::Tweens::IsTweening(text)) engine::Tweens::Kill(text);
  engine::Ref<engine::ui::Text> alive(text);
  engine::Tweens::To<int>([alive] { return alive ? alive->fontSize() : 0; },
                          [alive](int size) {
                            if (alive) alive->SetFontSize(size);
                          },
                          startSize + bulgeAmount, duration)
      .From(startSize)
      .SetLoops(2, engine::LoopType::Yoyo);
}

}  // namespace Core::Gui::Animation
