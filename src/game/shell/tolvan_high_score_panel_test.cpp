#include "game/shell/tolvan_high_score_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shell/tolvan_global_data.h"
#include "scoring/high_score_getter.h"
#include "tests/support/ui_test_scene.h"

namespace {

using testing_support::UiBuilder;

// A leaderboard panel with three rows of two stars each (limits 10 and 20); the getter asks the
// platform for no list, so a fetch only reports the entries it holds.
class TolvanHighScorePanelTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto& getter = Core::HighScoreGetter::Instance();
    getter.updatehighScoreList = false;
    TolvanGlobalData::Instance().starLimits = {10, 20};
    engine::SceneObject& canvas = UiBuilder::Canvas().Owner();
    engine::SceneObject& names = UiBuilder::Rect("Names", canvas).Owner();
    engine::SceneObject& scores = UiBuilder::Rect("Scores", canvas).Owner();
    engine::SceneObject& stars = UiBuilder::Image("Stars", canvas).Owner();
    for (int row = 0; row < 3; ++row) {
      UiBuilder::Label("Name" + std::to_string(row), names, "x");
      UiBuilder::Label("Score" + std::to_string(row), scores, "x");
      engine::SceneObject& group = UiBuilder::Image("Row" + std::to_string(row), stars).Owner();
      for (int star = 0; star < 2; ++star) UiBuilder::Image("Star", group);
    }
    engine::SceneObject& object = UiBuilder::Rect("HighScorePanel", canvas).Owner();
    object.SetActive(false);
    panel = object.AddComponent<TolvanHighScorePanel>();
    panel->viewedNamesContainer = &names;
    panel->viewedScoresContainer = &scores;
    panel->viewedStarsContainer = &stars;
  }

  void Leaderboard(const std::vector<std::pair<std::string, int>>& rows) {
    auto& list = Core::HighScoreGetter::Instance().HighScoreList();
    list.clear();
    for (const auto& [name, score] : rows) list.emplace_back(name, score, "", "", "");
  }

  // "name score stars" per row, stars as L lit, U unlit, H hidden.
  std::vector<std::string> Rows() const {
    const auto& data = TolvanGlobalData::Instance();
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < panel->viewedNames.size(); ++i) {
      std::string stars;
      for (const auto& star : panel->viewedStars.at(i)) {
        const engine::Color& c = star.Get()->color();
        stars += c == data.starColorLit ? 'L' : c == data.starColorHidden ? 'H' : 'U';
      }
      rows.push_back(panel->viewedNames[i].Get()->text() + " " +
                     panel->viewedScores.at(i).Get()->text() + " " + stars);
    }
    return rows;
  }

  TolvanHighScorePanel* panel = nullptr;
};

TEST_F(TolvanHighScorePanelTest, WakingFetchesTheBoardAndShowsItHighestFirst) {
  Leaderboard({{"Ann", 15}, {"Bo", 25}, {"Cy", 15}, {"Di", 30}, {"Ed", 1}});
  panel->Owner().SetActive(true);
  ASSERT_EQ(panel->viewedNames.size(), 3u);
  ASSERT_EQ(panel->viewedStars.size(), 3u);
  EXPECT_EQ(panel->viewedStars[0].size(), 2u);  // the row's own image is not a star
  Frames(2);
  // More entries than rows: only the highest; equal scores keep the board's order.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Di 30 LL", "Bo 25 LL", "Ann 15 LU"}));
  ASSERT_EQ(panel->globalList.size(), 5u);
  EXPECT_EQ(panel->globalList[0].UserName, "Ann");  // the board's own order is kept
}

TEST_F(TolvanHighScorePanelTest, ShorterBoardsEmptyTheRowsBelowAndHideTheirStars) {
  Leaderboard({{"Ann", 15}, {"Bo", 25}, {"Cy", 15}});
  panel->Owner().SetActive(true);
  Frames(2);
  Leaderboard({{"Zoe", 5}});
  panel->ShowGloalScoreEvent();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Zoe 5 UU", "  HH", "  HH"}));
}

TEST_F(TolvanHighScorePanelTest, DeveloperSwitchesRedrawAndRefetchOnce) {
  panel->Owner().SetActive(true);
  Frames(2);
  Leaderboard({{"Bo", 12}});
  panel->load1 = true;  // draws what it holds: nothing new
  Frames(1);
  EXPECT_FALSE(panel->load1);
  EXPECT_EQ(Rows()[0], "  HH");
  panel->load2 = true;  // takes the getter's current list at once
  Frames(1);
  EXPECT_FALSE(panel->load2);
  EXPECT_EQ(Rows()[0], "Bo 12 LU");
}

TEST_F(TolvanHighScorePanelTest, TheLocalListViewShowsEmptyRows) {
  Leaderboard({{"Ann", 15}});
  panel->Owner().SetActive(true);
  Frames(2);
  panel->UpdateLocalListView();
  EXPECT_EQ(panel->viewedStars.size(), 3u);  // collected again, not appended
  EXPECT_EQ(Rows(), (std::vector<std::string>{"  HH", "  HH", "  HH"}));
}

TEST_F(TolvanHighScorePanelTest, ADestroyedPanelIsNoLongerTold) {
  panel->Owner().SetActive(true);
  Frames(1);
  engine::Destroy(&panel->Owner());
  Frames(1);
  Leaderboard({{"Ann", 15}});
  Core::HighScoreGetter::Instance().UpdateScoresFromServer(0);
  Frames(2);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
