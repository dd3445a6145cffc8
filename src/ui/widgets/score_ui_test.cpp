/*
 * Checks the score panel against a hub, a story with a fixed maximum and one hand-built bar. SetUp
 * creates the hub before the panel, because ScoreUi looks for it once, in Awake. Two tests only
 * construct named readouts and expect the bars to appear, while the last one hands a readout
 * straight to the bar.
 */
#include "ui/widgets/score_ui.h"

#include <gtest/gtest.h>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "dialogs/storyline.h"
#include "scoring/score_renderer.h"
#include "tests/support/ui_test_scene.h"

namespace Core {
namespace {

using testing_support::UiBuilder;

// A story whose categories all reach 80 at most.
class EightyPointStory : public Storyline {
 public:
  float MaxScore(const std::string&) override { return 80; }
};

class ScoreUiTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject* hubObject = engine::SceneObject::Create("BrisdalSim");
    hubObject->AddComponent<BrisdalSim>();
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    engine::SceneObject::Create("Story")->AddComponent<EightyPointStory>();
    engine::SceneObject& panel = UiBuilder::Rect("ScorePanel", UiBuilder::Canvas().Owner()).Owner();
    engine::SceneObject& barObject = UiBuilder::Rect("Bar", panel, {0, 40}, {200, 30}).Owner();
    bar = barObject.AddComponent<ScoreUiBar>();
    bar->scoreNameText = &UiBuilder::Label("Name", barObject, "");
    bar->scoreBar = &UiBuilder::Image("Fill", barObject);
    bar->iconImage = &UiBuilder::Image("Icon", barObject);
    // The panel can wake before its lists are filled, since Awake only registers it and AddBar
    // reads them later.
    ui = panel.AddComponent<ScoreUi>();
    ui->scoreBars = {bar};
    ui->scoreIcons = {std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>()};
  }
  ScoreUiBar* bar = nullptr;
  ScoreUi* ui = nullptr;
};

TEST_F(ScoreUiTest, EveryCategoryGetsABarClonedFromTheFirstAndIconsWhileTheyLast) {
  EXPECT_EQ(BrisdalSim::Instance()->ScoreUi().Get(), ui);
  // Constructing a named readout is enough to add its bar; no test calls AddBar itself.
  ScoreRenderer safety(nullptr, "safety", true);
  ScoreRenderer trust(nullptr, "trust", true);
  ScoreRenderer mood(nullptr, "mood", true);
  ASSERT_EQ(ui->scoreBars.size(), 3u);
  EXPECT_EQ(ui->BarCount(), 3);
  EXPECT_EQ(ui->scoreBars[0]->ScoreName(), "safety");
  EXPECT_EQ(ui->scoreBars[2]->ScoreName(), "mood");
  EXPECT_EQ(ui->scoreBars[2]->scoreNameText->text(), "mood");
  // Different text objects show that the clone's references were remapped to its own children.
  EXPECT_NE(ui->scoreBars[2]->scoreNameText.Get(), bar->scoreNameText.Get());
  EXPECT_EQ(ui->scoreBars[1]->iconImage->sprite(), ui->scoreIcons[1]);
  // Two icons for three bars: the third is given none and keeps what it was cloned with.
  EXPECT_EQ(ui->scoreBars[2]->iconImage->sprite(), ui->scoreIcons[0]);
}

TEST_F(ScoreUiTest, EachBarKeepsTheColourBlinkerOfItsOwnObject) {
  // Added before the readouts exist, so the second bar is cloned with a blinker already on its
  // object.
  auto* flash = bar->Owner().AddComponent<FlashColorUi>();
  ScoreRenderer safety(nullptr, "safety", true);
  ScoreRenderer trust(nullptr, "trust", true);
  ASSERT_EQ(ui->scoreBars.size(), 2u);
  EXPECT_EQ(ui->scoreBars[0]->blinker.Get(), flash);
  ASSERT_TRUE(ui->scoreBars[1]->blinker);
  EXPECT_NE(ui->scoreBars[1]->blinker.Get(), flash) << "a clone blinks on its own";
}

TEST_F(ScoreUiTest, TheFillIsTheShareOfTheMaximumPendingChangeIncluded) {
  // A readout built without arguments takes its name and scores by hand, and the bar is filled
  // without going through the panel. The share is (30 + 10) / 80 = 0.5.
  ScoreRenderer safety;
  safety.SetName("safety");
  safety.SetScore(30);
  safety.SetScoreModificator(10);
  bar->AssignScoreRenderer(safety, nullptr);
  EXPECT_FLOAT_EQ(bar->targetFillAmount, 0.5f);
  EXPECT_FLOAT_EQ(bar->scoreBar->fillAmount(), 0.5f);
}

}  // namespace
}  // namespace Core
