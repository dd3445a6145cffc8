/*
 * Fills a medal's picture and title and shows it; on a copied medal, Awake first points both
 * references at the copy's own parts.
 */
#include "ui/widgets/summary_medal.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/widgets/scene_field_readers.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<SummaryMedal>("Core.SummaryMedal")
      .Field("medalImage", Gui::ComponentRefField(&SummaryMedal::medalImage))
      .Field("medalText", Gui::ComponentRefField(&SummaryMedal::medalText));
  return true;
}();

}  // namespace

engine::ui::RectTransform& SummaryMedal::RectTransform() {
  return engine::ui::RectTransform::Of(Owner());
}

void SummaryMedal::Awake() {
  // The cast gives null without a source or with one of another type, and the references then stay
  // as they are.
  if (const auto* original = dynamic_cast<const SummaryMedal*>(copy_.TakeSource(this))) {
    engine::ui::CopyTracker::Remap(medalImage, *original, *this);
    engine::ui::CopyTracker::Remap(medalText, *original, *this);
  }
}

void SummaryMedal::Setup(engine::SpritePtr medalSprite, const std::string& medalString) {
  // Activation does not depend on the references, so a medal lacking one part still appears with
  // the other.
  Owner().SetActive(true);
  if (medalImage) medalImage->SetSprite(std::move(medalSprite));
  if (medalText) medalText->SetText(medalString);
}

}  // namespace Core
