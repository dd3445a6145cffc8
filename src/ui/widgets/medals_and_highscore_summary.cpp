/*
 * Fills a summary with medals, score and comment, and registers how its references are read from a
 * scene. ShowSummary grows the medal list by cloning its first entry and never shrinks it, so a
 * later showing starts from what the earlier one left. If there is no first medal, an error is
 * logged and the score and comment are still written.
 */
#include "ui/widgets/medals_and_highscore_summary.h"

#include <string>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "scoring/achievement.h"
#include "ui/widgets/level_picture.h"
#include "ui/widgets/scene_field_readers.h"
#include "ui/widgets/summary_medal.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<Summary>("Core.Summary");
  engine::TypeRegistry::Register<MedalsAndHighscoreSummary>("Core.MedalsAndHighscoreSummary")
      .BaseType<Summary>()
      .Field("scoreText", Gui::ComponentRefField(&MedalsAndHighscoreSummary::scoreText))
      .Field("medals",
             [](MedalsAndHighscoreSummary& s, const nlohmann::json& j) {
               // The list is replaced, not appended to. Entries that resolve to nothing or to an
               // object without a SummaryMedal are left out, so the following ones move up.
               s.medals.clear();
               for (const nlohmann::json& entry : j) {
                 engine::SceneObject* o = engine::SceneFile::ResolveRef(entry);
                 if (auto* medal = o ? o->GetComponent<SummaryMedal>() : nullptr)
                   s.medals.emplace_back(medal);
               }
             })
      .Field("medalSprites", Gui::SpriteListField(&MedalsAndHighscoreSummary::medalSprites))
      .Field("gameTimeText",
             [](MedalsAndHighscoreSummary& s, const nlohmann::json& j) {
               s.gameTimeText = engine::SceneFile::ResolveRef(j);
             })
      .Field("scoreComment", Gui::ComponentRefField(&MedalsAndHighscoreSummary::scoreComment));
  return true;
}();

}  // namespace

void MedalsAndHighscoreSummary::ShowSummary(
    int highScore, const std::vector<std::shared_ptr<ScoreRenderer>>& /*scores*/,
    const std::vector<std::shared_ptr<Achievement>>* achievements, const std::string& comment) {
  Owner().SetActive(true);
  if (achievements && (medals.empty() || !medals.front())) {
    engine::Debug::LogError("MedalsAndHighscoreSummary: no medal to show the achievements with",
                            this);
  } else if (achievements) {
    for (std::size_t i = 0; i < achievements->size(); ++i) {
      const Achievement& achievement = *(*achievements)[i];
      if (i > 0) {
        // The reference is to the scene object, not into the vector, so it stays valid when the
        // list grows below. Clones go under the first medal's parent and thus into its row.
        engine::SceneObject& first = medals.at(0)->Owner();
        engine::SceneObject* clone = engine::Instantiate(first, first.Parent(), false);
        medals.emplace_back(clone->GetComponent<SummaryMedal>());
      }
      // This is the clone just added or, for the first achievement, the last medal in the list.
      // With two medals left from before, two new achievements reuse the second and add a third.
      medals.back()->Setup(
          Gui::LevelPicture(medalSprites, achievement.CurrentLevel(),
                            "MedalsAndHighscoreSummary " + Owner().Name(), this, warnedMedals_),
          achievement.Title());
    }
  }
  if (scoreText) scoreText->SetText(std::to_string(highScore));
  if (scoreComment) scoreComment->SetText(comment);
  if (gameTimeText) gameTimeText->SetActive(false);
}

void MedalsAndHighscoreSummary::HideSummary() { Owner().SetActive(false); }

}  // namespace Core
