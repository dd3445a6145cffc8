/*
 * Counts a pop-up's life down frame by frame, writing its text and medal picture into the bound
 * components until the time runs out, then asks for its object to be destroyed. Each running
 * update writes both anew, so a text or level set meanwhile shows on the next one.
 */
#include "ui/widgets/award_box.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/widgets/level_picture.h"
#include "ui/widgets/scene_field_readers.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<AwardBox>("Core.AwardBox")
      .Field("achName", Gui::ComponentRefField(&AwardBox::achName))
      .Field("medalImage", Gui::ComponentRefField(&AwardBox::medalImage))
      .Field("medals", Gui::SpriteListField(&AwardBox::medals));
  return true;
}();

}  // namespace

void AwardBox::Awake() {
  // Boxes are clones of the manager's template: show through the clone's own text and image.
  if (const auto* original = dynamic_cast<const AwardBox*>(copy_.TakeSource(this))) {
    engine::ui::CopyTracker::Remap(achName, *original, *this);
    engine::ui::CopyTracker::Remap(medalImage, *original, *this);
  }
}

void AwardBox::Start() { lifeTime_ = kLifeTime; }

void AwardBox::Update() {
  // During the delay before the object goes, updates end here, so Destroy is not asked for again.
  if (lifeTime_ <= 0) return;
  lifeTime_ -= engine::Time::deltaTime();
  if (achName) achName->SetText(text_);
  if (medalImage) {
    if (auto medal =
            Gui::LevelPicture(medals, level_, "AwardBox " + Owner().Name(), this, warnedMedals_)) {
      // Without a picture for the level the image keeps the sprite it has.
      medalImage->SetSprite(std::move(medal));
    }
  }
  if (lifeTime_ <= 0) engine::Engine::Destroy(&Owner(), kDestroyDelay);
}

}  // namespace Core
