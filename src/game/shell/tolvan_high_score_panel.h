#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// The platform's leaderboard as rows of name, score and stars, highest score first. Row i uses
// name text i, score text i and star row i; entries beyond the last row are not shown.
class TolvanHighScorePanel : public engine::Component {
 public:
  struct HighScorePair {
    std::string UserName;
    int HighScore = 0;
  };

  // Scene data: the containers whose children hold the row texts and the row star groups.
  engine::Ref<engine::SceneObject> viewedNamesContainer;
  engine::Ref<engine::SceneObject> viewedScoresContainer;
  engine::Ref<engine::SceneObject> viewedStarsContainer;

  std::vector<engine::Ref<engine::ui::Text>> viewedNames;
  std::vector<engine::Ref<engine::ui::Text>> viewedScores;
  std::vector<std::vector<engine::Ref<engine::ui::Image>>> viewedStars;
  std::vector<HighScorePair> globalList;
  // Nothing fills it; UpdateLocalListView shows it.
  std::vector<HighScorePair> localList;
  // Developer switches, tested every frame.
  bool load1 = false;
  bool load2 = false;

  // Takes the leaderboard's entries and shows them.
  void ShowGloalScoreEvent();
  // UI entry: collects the rows again and shows the local list.
  void UpdateLocalListView();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void CollectRows();
  void ClearRows();
  static void ColourRow(const std::vector<engine::Ref<engine::ui::Image>>& row, int score);
  void FillRows(const std::vector<HighScorePair>& entries);
  void DrawRows();
  void TakeLeaderboard();
};
