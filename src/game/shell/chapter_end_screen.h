#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sprite.h"
#include "game/scenarios/scenario_master.h"

namespace engine::ui {
class Text;
}
namespace Core::Gui {
class RoundedImage;
}

// The panel shown after a successful chapter: the chapter's name, up to three results chosen by
// the game tags the learner earned, and how the Captain and the CO feel about the learner. What
// can appear is scene data per chapter; the tag and relation tracker says what was earned.
class ChapterEndScreen : public engine::Component {
 public:
  struct ResultScreenItem {
    std::string GameTag;
    // Text key of the item's text.
    std::string Description;
    // May be empty; the screen then shows `missingImage`.
    engine::SpritePtr Image;
    // Kept with the scene data; nothing reads it.
    bool SupportQuestionMark = false;
    // Order among the shown items, smallest first.
    int Priority = 0;
  };

  static constexpr const char* kUnknownKey = "All_RuperUnknown";
  static constexpr const char* kFitterInjuredTag = "FitterInjured";
  static constexpr int kSlotCount = 3;

  // --- scene settings: the items of "SignOn", "PreInspection", "JobPlanning" and "Audit"
  std::vector<ResultScreenItem> endScreen1, endScreen2, endScreen3, endScreen4;
  engine::SpritePtr questionMark, missingImage;
  engine::Ref<Core::Gui::RoundedImage> oneImage, twoImage, threeImage;
  engine::Ref<engine::ui::Text> oneText, twoText, threeText;
  engine::SpritePtr captainAngry, captainHappy;
  engine::Ref<Core::Gui::RoundedImage> captainImage;
  engine::Ref<engine::ui::Text> captainText;
  engine::SpritePtr COAngry, COHappy;
  engine::Ref<Core::Gui::RoundedImage> COImage;
  engine::Ref<engine::ui::Text> COText;
  engine::Ref<engine::ui::Text> chapterName;

  // UI entry, run when the panel is shown: fills the screen for the current chapter.
  void PopulateInfo();
  // The fitter was injured in the inspection: the "PreInspection" item of that outcome shows the
  // given (already localized) text instead of its key's text.
  void SetFitterInjuryString(const std::string& localizedString);

  // The items of a chapter; none for a value that is no single chapter.
  const std::vector<ResultScreenItem>* ItemsFor(ScenarioMaster::Chapters chapter) const;
  // The items of `items` whose game tag has been earned, smallest priority first, equal
  // priorities in list order.
  static std::vector<const ResultScreenItem*> EarnedItems(
      const std::vector<ResultScreenItem>& items);

 private:
  // Fills one portrait from the officer's relation: angry below 0, happy otherwise.
  static void ShowMood(const std::string& officer, Core::Gui::RoundedImage* image,
                       engine::ui::Text* text, const engine::SpritePtr& angry,
                       const engine::SpritePtr& happy);
};
