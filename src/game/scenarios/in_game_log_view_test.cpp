/*
 * Checks the view against a real chapter state manager, text table and small tree of UI objects.
 * The fixture sets up the texts and scores first, then wires the view while its object is
 * inactive, and finally activates it and steps a frame, so that the view starts with everything in
 * place. Tests call the view directly and read the button names, the info text, the line objects
 * and the corner button's scale. The text table is global state, so it is reset before and after
 * each test.
 */
#include "game/scenarios/in_game_log_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/texts.h"
#include "game/shell/chapter_state_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

using Core::Utilities::Texts;

// The log view with two behaviour buttons over a manager of two behaviour scores, the explanation
// texts under the scores' names, and a log-line template.
class InGameLogViewTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Texts::Reset();
    Texts::Initialize("english",
                      "<Texts><Text k=\"safety\"><english>Safety first.</english></Text>"
                      "<Text k=\"beahaviourOverview\"><english>How you behaved.</english></Text>"
                      "</Texts>");
    // The manager has to exist before the view starts, because the view reads the scores at that
    // moment and never again.
    manager = engine::SceneObject::Create("ChapterStates")->AddComponent<ChapterStateManager>();
    safetyRibbon = std::make_shared<const engine::Sprite>(
        engine::Sprite{"SafetyRibbon", {}, {0.5f, 0.5f}, {}});
    // The second score has no ribbon, so a null picture goes through the fill as well.
    manager->tolvanScoresSums = {{{1, 0, 0, 1}, 0, 10, "Safety", "safety", safetyRibbon},
                                 {{0, 1, 0, 1}, 0, 10, "Care", "care", nullptr}};

    engine::SceneObject* viewObject = engine::SceneObject::Create("InGameLogView");
    // Held inactive while the fields are set; otherwise the view could start without its buttons
    // and template.
    viewObject->SetActive(false);
    view = viewObject->AddComponent<InGameLogView>();
    for (int i = 0; i < 2; ++i) {
      engine::SceneObject* button =
          engine::SceneObject::CreateChild("Behaviour" + std::to_string(i), *viewObject);
      // The order of creation counts: the image has to become child 0 and the text child 1.
      engine::SceneObject::CreateChild("Ribbon", *button)->AddComponent<engine::ui::Image>();
      engine::SceneObject::CreateChild("Name", *button)->AddComponent<engine::ui::Text>();
      view->beaviourButtons.emplace_back(button);
    }
    view->infoText =
        engine::SceneObject::CreateChild("Info", *viewObject)->AddComponent<engine::ui::Text>();
    engine::SceneObject* line = engine::SceneObject::CreateChild("LineTemplate", *viewObject);
    engine::SceneObject::CreateChild("Text", *line)->AddComponent<engine::ui::Text>();
    // The template stays hidden, so a line becomes visible only if the view activates its copy.
    line->SetActive(false);
    view->logItemTemplate = engine::Ref<engine::SceneObject>(line);
    container = engine::SceneObject::CreateChild("Lines", *viewObject);
    view->logContainer = engine::Ref<engine::SceneObject>(container);
    corner = engine::SceneObject::CreateChild("Corner", *viewObject);
    view->bigCornerLogListButton = engine::Ref<engine::SceneObject>(corner);
    viewObject->SetActive(true);
    Frames(1);
  }
  void TearDown() override {
    Texts::Reset();
    EngineTest::TearDown();
  }
  // Reads the shown texts in list order and checks on the way that each entry's object carries its
  // tag as a name and sits under the container.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& entry : view->TagsAndObjects()) {
      EXPECT_EQ(entry.SceneObject->Name(), entry.Tag);
      EXPECT_EQ(entry.SceneObject->Parent(), container);
      lines.push_back(entry.SceneObject->GetComponentInChildren<engine::ui::Text>()->text());
    }
    return lines;
  }

  // The scene owns these objects. A test that destroys the view must not use `view` or its
  // children afterwards.
  ChapterStateManager* manager = nullptr;
  engine::SpritePtr safetyRibbon;
  InGameLogView* view = nullptr;
  engine::SceneObject* container = nullptr;
  engine::SceneObject* corner = nullptr;
};

TEST_F(InGameLogViewTest, TheOverviewShowsEachBehaviourAndItsExplanation) {
  engine::SceneObject* first = view->beaviourButtons[0].Get();
  EXPECT_EQ(first->Name(), "safety");
  EXPECT_EQ(first->GetChild(0)->GetComponent<engine::ui::Image>()->sprite(), safetyRibbon);
  EXPECT_EQ(first->GetChild(1)->GetComponent<engine::ui::Text>()->text(), "Safety");
  EXPECT_EQ(view->beaviourButtons[1]->Name(), "care");

  // The view renamed the button to "safety", and that name selects the explanation.
  view->BehaviourButtonClicked(*first);
  EXPECT_EQ(view->infoText->text(), "Safety first.");
  view->SetDefaultText();
  EXPECT_EQ(view->infoText->text(), "How you behaved.");
}

TEST_F(InGameLogViewTest, LinesAreAddedAndRemovedByTagFirstOneFirst) {
  view->AddLogItem("task:Check the fire door");
  view->AddLogItem("task:Report");
  view->AddLogItem("task:Check the fire door");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"task:Check the fire door", "task:Report",
                                               "task:Check the fire door"}));
  // Two lines carry the same tag, so only the object's identity can tell later which of them was
  // removed.
  const engine::SceneObject* second = view->TagsAndObjects()[2].SceneObject.Get();

  view->RemoveLogItem("task:Check the fire door");
  view->RemoveLogItem("nothing of that tag");
  // Gives the destroyed line a frame to leave the container before the children are counted.
  Frames(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"task:Report", "task:Check the fire door"}));
  EXPECT_EQ(view->TagsAndObjects()[1].SceneObject.Get(), second) << "the first of two goes";
  EXPECT_EQ(container->Children().size(), 2u) << "its line object is destroyed";
  // Only the part after the last colon remains; without a colon the tag comes back whole.
  EXPECT_EQ(InGameLogView::GetSubTag("task:sub:Report"), "Report");
  EXPECT_EQ(InGameLogView::GetSubTag("Report"), "Report");
}

TEST_F(InGameLogViewTest, ANewLinePulsesTheCornerButtonUnlessAPulseIsUnderWay) {
  EXPECT_EQ(view->CornerButtonTween().Starts(), 1) << "one pulse when the view starts";
  Frames(40);  // past the first pulse
  ASSERT_FALSE(view->CornerButtonTween().IsPlaying());
  // Both lines arrive within one frame: the first starts a pulse, and the second finds it running
  // and starts none.
  view->AddLogItem("a");
  view->AddLogItem("b");
  EXPECT_EQ(view->CornerButtonTween().Starts(), 2) << "a burst pulses once";
  float biggest = 0;
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    // The scale is sampled once per frame and can miss the exact peak, hence the wide tolerance on
    // the check below.
    biggest = std::max(biggest, corner->GetTransform().localScale().x);
  }
  EXPECT_NEAR(biggest, CornerPulse::kScale, 0.1f);
  EXPECT_NEAR(corner->GetTransform().localScale().x, 1.0f, 1e-3f);
}

TEST_F(InGameLogViewTest, TooFewButtonsShowTheFirstScoresAndSaySo) {
  // The fixture's view is removed first, leaving the smaller one as the only view in the scene.
  engine::DestroyImmediate(&view->Owner());
  engine::SceneObject* viewObject = engine::SceneObject::Create("Smaller");
  viewObject->SetActive(false);
  auto* smaller = viewObject->AddComponent<InGameLogView>();
  engine::SceneObject* button = engine::SceneObject::CreateChild("Only", *viewObject);
  engine::SceneObject::CreateChild("Ribbon", *button)->AddComponent<engine::ui::Image>();
  engine::SceneObject::CreateChild("Name", *button)->AddComponent<engine::ui::Text>();
  // One button stands against the manager's two scores, so "care" finds no place.
  smaller->beaviourButtons.emplace_back(button);
  viewObject->SetActive(true);
  Frames(1);
  EXPECT_EQ(button->Name(), "safety");
  // The error comes once for the whole fill, not once per dropped score.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "the last scores are not shown"), 1);
}

}  // namespace
