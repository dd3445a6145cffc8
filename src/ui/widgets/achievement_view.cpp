/*
 * Registers the view's scene fields and, on each update, copies an achievement's title, score,
 * target and level picture into the widgets they refer to. Awake first points a clone's references
 * at the clone's own widgets, because Update writes through whatever they hold. Without an
 * achievement Update changes nothing, and an empty reference is skipped on its own.
 */
#include "ui/widgets/achievement_view.h"

#include <charconv>
#include <string>

#include "engine/core/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "scoring/achievement.h"
#include "ui/widgets/level_picture.h"
#include "ui/widgets/scene_field_readers.h"

namespace Core {
namespace {

// The initializer runs the registration as a side effect during static initialization; the bool
// only gives it something to initialize.
const bool kRegistered = [] {
  using Gui::ComponentRefField;
  engine::TypeRegistry::Register<AchievementView>("Core.AchievementView")
      .Field("nameText", ComponentRefField(&AchievementView::nameText))
      .Field("currentCountText", ComponentRefField(&AchievementView::currentCountText))
      .Field("goalCountText", ComponentRefField(&AchievementView::goalCountText))
      .Field("icon", ComponentRefField(&AchievementView::icon))
      .Field("rect", ComponentRefField(&AchievementView::rect))
      .Field("levelIcons", Gui::SpriteListField(&AchievementView::levelIcons));
  return true;
}();

// The shortest decimal form that reads back as the same float: 5 is "5", 2.5 is "2.5".
std::string Shortest(float value) {
  char buffer[32];
  // to_chars writes no terminating zero, so the string is built up to the returned end: 12.0f
  // fills two characters and gives "12". On an error the text is empty.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

void AchievementView::Awake() {
  // A clone made for a further achievement shows through its own texts, not the template's.
  if (const auto* original = dynamic_cast<const AchievementView*>(copy_.TakeSource(this))) {
    // Each reference is remapped separately, so a widget reference added to the class needs its
    // own line here.
    engine::ui::CopyTracker::Remap(nameText, *original, *this);
    engine::ui::CopyTracker::Remap(currentCountText, *original, *this);
    engine::ui::CopyTracker::Remap(goalCountText, *original, *this);
    engine::ui::CopyTracker::Remap(icon, *original, *this);
    engine::ui::CopyTracker::Remap(rect, *original, *this);
  }
}

void AchievementView::Update() {
  if (!achievement_) return;
  if (nameText) nameText->SetText(achievement_->Title());
  if (currentCountText) currentCountText->SetText(Shortest(achievement_->ScoreValue()));
  if (goalCountText) goalCountText->SetText(Shortest(achievement_->TargetScore()));
  if (icon) {
    // A null picture leaves the icon as it is. The member flag is passed along so that the warning
    // about a missing level is remembered across frames.
    if (auto picture = Gui::LevelPicture(levelIcons, achievement_->CurrentLevel(),
                                         "AchievementView " + Owner().Name(), this, warnedIcons_)) {
      // Handing the icon the picture it shows already would rebuild its mesh every frame.
      if (picture != icon->sprite()) icon->SetSprite(std::move(picture));
    }
  }
  lastCount = achievement_->ScoreValue();
}

}  // namespace Core
