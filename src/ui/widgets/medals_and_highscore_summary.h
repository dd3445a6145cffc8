#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/sprite.h"
#include "ui/widgets/summary.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Text;
}

namespace Core {

class SummaryMedal;

// The summary as a row of medals, one per achievement, with the high score and a comment. The
// scene provides the first medal; further ones are its clones, kept from one showing to the
// next.
class MedalsAndHighscoreSummary : public Summary {
 public:
  engine::Ref<engine::ui::Text> scoreText;
  std::vector<engine::Ref<SummaryMedal>> medals;
  // By level: 0 to 2, and 3 once certified. A shorter list shows its highest medal.
  std::vector<engine::SpritePtr> medalSprites;
  engine::Ref<engine::SceneObject> gameTimeText;  // optional
  engine::Ref<engine::ui::Text> scoreComment;     // optional

  // The scores are not shown. Without achievements (null) only the score and the comment show.
  void ShowSummary(int highScore, const std::vector<std::shared_ptr<ScoreRenderer>>& scores,
                   const std::vector<std::shared_ptr<Achievement>>* achievements,
                   const std::string& comment) override;
  void HideSummary() override;

 private:
  bool warnedMedals_ = false;  // a level without its medal picture was logged
};

}  // namespace Core
