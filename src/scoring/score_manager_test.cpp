/*
 * Runs the score manager in a small scene and checks it from outside, through messages, frames and
 * recorded GUI output. The fixture builds a carrier and a started manager; tests add readouts by
 * hand, send SCORE messages over the carrier's bus and then read totals, positions or the labels
 * of the last drawn frame. Time moves only through Frames, so each expected step of a timer
 * follows from the frame length a test picks. The storyline tests add a hub object to the same
 * scene to see changes diverted from the readouts.
 */
#include "scoring/score_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "dialogs/storyline.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/gui/gui.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"
#include "scoring/score_renderer.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using MessageSystem::Message;
using MessageSystem::MessageData;

// A quarter is exact in binary, so sums of frames carry no rounding error and a test can compare
// times for equality.
constexpr float kDt = 0.25f;

// A game scene with its carrier and the manager on the object "Score", started.
class ScoreManagerTest : public testsupport::EngineTest {
 protected:
  // The carrier is created ahead of the manager because the manager's Start registers on the
  // carrier's bus. The single frame at the end is what runs Start.
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = &engine::Scenes::CreateScene("Game");
    engine::SceneObject::Create("Carrier", scene_)->AddComponent<DataCarrier>();
    manager_ = engine::SceneObject::Create("Score", scene_)->AddComponent<ScoreManager>();
    Frames(1, kDt);
  }
  void TearDown() override {
    if (DataCarrier::Exists()) DataCarrier::Instance().ClearData();
    EngineTest::TearDown();
  }
  // Initialize is used in place of the naming constructor, so no hub is looked up and no warning
  // is logged. It does not add the readout to the manager, hence the push_back.
  std::shared_ptr<ScoreRenderer> AddReadout(const std::string& name) {
    auto readout = std::make_shared<ScoreRenderer>();
    readout->Initialize(manager_, name, nullptr, {0, 0});
    manager_->ScoreRendrers.push_back(readout);
    return readout;
  }
  // One short frame passes after the message, so the change is normally still pending when the
  // caller looks at a readout.
  static void Send(MessageData payload) {
    DataCarrier::Instance().MessageBus().SendMessage(Message::Type::SCORE, std::move(payload));
    Frames(1, kDt);
  }
  // The payload holds a shared_ptr to a non-const ScoreModificator, one of the two types the
  // handler accepts. A key that is not in the catalogue gives a change whose score is null.
  static MessageData Change(const std::string& key, int value) {
    return std::make_shared<ScoreModificator>(Score::GetScoreForName(key), value,
                                              engine::Vector3(0, 0, 0));
  }
  // The pointers refer to the GUI's own records of the last frame, so read them before running
  // another frame.
  static std::vector<const engine::ui::GuiControlRecord*> Labels() {
    std::vector<const engine::ui::GuiControlRecord*> out;
    for (const auto& record : engine::ui::Gui::LastFrame())
      if (record.kind == engine::ui::GuiControlRecord::Kind::Label) out.push_back(&record);
    return out;
  }

  engine::Scene* scene_ = nullptr;
  ScoreManager* manager_ = nullptr;
};

TEST_F(ScoreManagerTest, InstancePrefersTheObjectNamedScoreAndForgetsADestroyedOne) {
  auto* other = engine::SceneObject::Create("Other", scene_)->AddComponent<ScoreManager>();
  // The other manager is put first among the siblings, so scene order does not favour the expected
  // one.
  other->Owner().SetSiblingIndex(0);
  EXPECT_EQ(ScoreManager::Instance(), manager_);
  EXPECT_TRUE(ScoreManager::Exists());
  engine::DestroyImmediate(&manager_->Owner());
  // Destroying the cached manager empties the reference, and with no object named "Score" left the
  // search by type finds the other.
  EXPECT_EQ(ScoreManager::Instance(), other);
  engine::DestroyImmediate(&other->Owner());
  EXPECT_EQ(ScoreManager::Instance(), nullptr);
  EXPECT_TRUE(ScoreManager::Exists());
}

TEST_F(ScoreManagerTest, InstanceKeepsReadoutsTheManagerAlreadyHolds) {
  auto readout = AddReadout("points");
  ASSERT_EQ(ScoreManager::Instance(), manager_);
  ASSERT_EQ(manager_->ScoreRendrers.size(), 1u);
  EXPECT_EQ(manager_->ScoreRendrers[0], readout);
}

// One row of the routing table: totals holds the expected value of each readout, in the order of
// readouts.
struct RoutingCase {
  const char* label;
  std::vector<std::string> readouts;
  MessageData payload;
  std::vector<int> totals;
};

TEST_F(ScoreManagerTest, ScoreMessagesReachTheReadoutsOfTheSameKey) {
  const std::vector<RoutingCase> cases = {
      {"exact key", {"safety", "points"}, Change("safety", 5), {5, 0}},
      {"keys are case-sensitive", {"relation", "Relation"}, Change("Relation", 2), {0, 2}},
      {"every readout of the name", {"points", "points"}, Change("points", -3), {-3, -3}},
      {"unknown key reaches none", {"points"}, Change("no_such_key", 4), {0}},
      {"other payload is no change", {"points"}, MessageData(7), {0}},
      {"empty payload is no change", {"points"}, MessageData(), {0}},
  };
  for (const RoutingCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Fresh readouts for each case, so no total carries over from the one before.
    manager_->ScoreRendrers.clear();
    std::vector<std::shared_ptr<ScoreRenderer>> readouts;
    for (const auto& name : c.readouts) readouts.push_back(AddReadout(name));
    Send(c.payload);
    std::vector<int> totals;
    // The change is not committed yet at this point; the value read here already includes the
    // pending part.
    for (const auto& r : readouts) totals.push_back(r->ScoreModificator());
    EXPECT_EQ(totals, c.totals);
  }
}

TEST_F(ScoreManagerTest, TheScenesReadoutsAreMadeAtStartOncePerKeyAndTakeTheirChanges) {
  engine::SceneObject* object = engine::SceneObject::Create("Readouts", scene_);
  // Kept inactive until its settings and the held readout are in place, because Start reads both
  // when the object first runs.
  object->SetActive(false);
  auto* scene = object->AddComponent<ScoreManager>();
  scene->readouts = {"safety", "inspection", "safety", "points"};
  auto held = std::make_shared<ScoreRenderer>();
  held->Initialize(scene, "points", nullptr, {0, 0});
  scene->ScoreRendrers.push_back(held);
  object->SetActive(true);
  Frames(1, kDt);
  std::vector<std::string> names;
  for (const auto& readout : scene->ScoreRendrers) names.push_back(readout->Name());
  // The held readout keeps its place at the front, "points" is not made again, and the second
  // "safety" is skipped.
  EXPECT_EQ(names, (std::vector<std::string>{"points", "safety", "inspection"}));
  EXPECT_EQ(scene->ScoreRendrers[0], held) << "a readout the manager holds is kept";
  // Both managers in the scene listen, but the fixture's one holds no readouts, so only this one
  // shows the change.
  Send(Change("safety", 2));
  EXPECT_EQ(scene->ValueFor("safety"), 2);
  EXPECT_EQ(scene->ValueFor("inspection"), 0);
  EXPECT_TRUE(log.Contains("ScorePanel is not present in scene!")) << "no score view, no bars";
}

TEST_F(ScoreManagerTest, ValueForAndRendererForTakeTheFirstOfTheName) {
  auto first = AddReadout("points");
  auto second = AddReadout("points");
  // The two totals differ so that the result tells which of the readouts was taken.
  first->SetScore(4);
  second->SetScore(9);
  EXPECT_EQ(manager_->ValueFor("points"), 4);
  EXPECT_EQ(manager_->RendererFor("points"), first);
  EXPECT_EQ(manager_->ValueFor("Points"), 0);
  EXPECT_EQ(manager_->RendererFor("Points"), nullptr);
}

TEST_F(ScoreManagerTest, PendingChangeIsCommittedByTheManagersFramesAfterFiveSeconds) {
  auto readout = AddReadout("points");
  Send(Change("points", 3));
  ASSERT_EQ(readout->PendingScore(), 3);
  // Read after the message, since receiving the change is what sets the due time.
  const double due = readout->TimeToUpdate();
  while (engine::Time::time() < due) Frames(1, kDt);
  EXPECT_EQ(engine::Time::time(), due);  // this frame's update saw the due time itself
  EXPECT_EQ(readout->PendingScore(), 3);
  // The readout commits only when the time is past the due time, so it takes one more frame of
  // 0.25 seconds.
  Frames(1, kDt);
  EXPECT_EQ(readout->PendingScore(), 0);
  EXPECT_EQ(readout->CommittedScore(), 3);
}

TEST_F(ScoreManagerTest, ReadoutsAreLaidOutDownTheRightEdge) {
  engine::Screen::SetSize(1000, 600);
  auto a = AddReadout("a");
  auto b = AddReadout("b");
  auto c = AddReadout("c");
  manager_->xOffset = 100;
  manager_->yOffsetStart = 7;
  manager_->yOffsetPerComponent = 30;
  Frames(1, kDt);
  // x is 1000 - 100 for all three; y grows by 30 for each place in the list, so the third is at 7
  // + 2 * 30 = 67.
  EXPECT_EQ(a->Position(), engine::Vector2(900, 7));
  EXPECT_EQ(b->Position(), engine::Vector2(900, 37));
  EXPECT_EQ(c->Position(), engine::Vector2(900, 67));
}

TEST_F(ScoreManagerTest, SavingIndicatorGrowsToTwentyCharactersThenStartsOverAndHintsLate) {
  manager_->SetRenderLoading(true);
  std::vector<std::string> texts;
  std::vector<bool> hinted;
  // Sixteen steps cover a full cycle: 14 dots bring the text to 20 characters, step 15 resets it
  // and step 16 adds the first dot again.
  for (int second = 1; second <= 16; ++second) {
    Frames(1, 1.5f);  // more than a second: one step of the indicator per frame
    texts.push_back(manager_->Loading());
    bool hint = false;
    for (const auto* label : Labels())
      hint = hint || label->text == "Make sure you are connected to the internet";
    hinted.push_back(hint);
  }
  EXPECT_EQ(texts[0], "Saving.");
  EXPECT_EQ(texts[13], "Saving" + std::string(14, '.'));
  EXPECT_EQ(texts[14], "Saving");
  EXPECT_EQ(texts[15], "Saving.");
  EXPECT_EQ(manager_->SecondsSinceFirstSave(), 16);
  // The hint needs more than ten counted seconds: the 11th on.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(hinted[i], i >= 10) << "second " << i + 1;
}

TEST_F(ScoreManagerTest, SavingIndicatorDrawsAShadowUnderTheWhiteTextAndHintsInNorwegian) {
  engine::Screen::SetSize(800, 600);
  JSMediator::SetLanguage("norwegian");
  manager_->SetRenderLoading(true);
  // Eleven steps are the fewest that bring up the hint, which needs a count above ten.
  for (int i = 0; i < 11; ++i) Frames(1, 1.5f);
  // The language is shared state, so it is put back before the assertions; a failing ASSERT
  // returns early and would otherwise leave it set for later tests.
  JSMediator::SetLanguage(JSMediator::kDefaultLanguage);
  const auto labels = Labels();
  ASSERT_EQ(labels.size(), 3u);
  // Back to front: the black shadow two pixels off, then the white text.
  EXPECT_EQ(labels[0]->rect.x, 800 * 0.5f - 160 + 2);
  EXPECT_EQ(labels[0]->color, engine::Color(0, 0, 0, 1));
  EXPECT_EQ(labels[1]->rect.x, 800 * 0.5f - 160);
  EXPECT_EQ(labels[1]->color, engine::Color(1, 1, 1, 1));
  EXPECT_EQ(labels[1]->depth, -1);
  EXPECT_EQ(labels[2]->text, "Kontroller at du er koblet til internett");
}

TEST_F(ScoreManagerTest, TheIndicatorIsDrawnWithTheFirstStyleAndTheHintWithTheSecond) {
  // As a scene sets them: each style changes only what it names.
  const engine::TypeInfo* info = engine::TypeRegistry::Find(typeid(ScoreManager));
  ASSERT_NE(info, nullptr);
  // The setters come from the type registry, so this also covers the registered field names and
  // the merge with the current style.
  info->FindField("style2")->setter(manager_, nlohmann::json::parse(R"({"fontSize": 48})"));
  info->FindField("style3")->setter(
      manager_, nlohmann::json::parse(R"({"name": "hint", "textColor": [1, 1, 0]})"));
  // A bare number is not a style and throws. The checks below still find the name "hint", so the
  // failed call left the earlier values alone.
  EXPECT_THROW(info->FindField("style3")->setter(manager_, nlohmann::json(5)),
               std::invalid_argument);
  manager_->SetRenderLoading(true);
  for (int i = 0; i < 11; ++i) Frames(1, 1.5f);
  const auto labels = Labels();
  ASSERT_EQ(labels.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(labels[i]->style, "style2") << i;
    EXPECT_EQ(labels[i]->fontSize, 48) << i;
  }
  EXPECT_EQ(labels[0]->color, engine::Color(0, 0, 0, 1)) << "the shadow stays black";
  EXPECT_EQ(labels[2]->style, "hint");
  EXPECT_EQ(labels[2]->fontSize, manager_->style3.fontSize) << "the size it had is kept";
  // The hint is drawn with white content colour, which lets the style's yellow through; the colour
  // given without alpha ends up opaque.
  EXPECT_EQ(labels[2]->color, engine::Color(1, 1, 0, 1)) << "the hint takes its style's colour";
}

TEST_F(ScoreManagerTest, BackgroundIsDrawnOnlyWhileScoresAreShown) {
  engine::Screen::SetSize(1000, 600);
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = "ScoreBackground";
  sprite->rect = engine::Rect(0, 0, 180, 120);
  manager_->background = sprite;
  Frames(1, kDt);
  // Having a background is not enough: nothing is drawn until DrawScore turns the scores on.
  EXPECT_TRUE(engine::ui::Gui::LastFrame().empty());
  manager_->DrawScore(true);
  Frames(1, kDt);
  ASSERT_EQ(engine::ui::Gui::LastFrame().size(), 1u);
  const auto& drawn = engine::ui::Gui::LastFrame()[0];
  EXPECT_EQ(drawn.kind, engine::ui::GuiControlRecord::Kind::Texture);
  // This sprite was given only a name, and that is what is drawn when the texture name is empty.
  EXPECT_EQ(drawn.text, "ScoreBackground");
  // With the default offsets x is 1000 - 210 = 790 and y is 5 - 8 = -3; the size comes from the
  // sprite.
  EXPECT_EQ(drawn.rect, engine::Rect(790, -3, 180, 120));
  EXPECT_EQ(drawn.depth, 100);
}

// A game's storyline that keeps the changes its custom mapping receives.
class MappingStoryline : public Storyline {
 public:
  void CustomScoreMapping(const ScoreModificator& modificator) override {
    // Stored as text because the reference belongs to the message's payload and may not outlive
    // the call.
    mapped.push_back(modificator.ToString());
  }
  std::vector<std::string> mapped;
};

TEST_F(ScoreManagerTest, CustomMappingTakesEveryChangeInsteadOfTheReadouts) {
  engine::SceneObject* hubObject = engine::SceneObject::Create("BrisdalSim", scene_);
  hubObject->AddComponent<BrisdalSim>();
  auto* storyline = hubObject->AddComponent<MappingStoryline>();
  auto readout = AddReadout("points");
  manager_->useCustomMapping = true;
  Send(Change("points", 3));
  Send(Change("no_such_key", -2));
  Send(MessageData(5));
  // The unknown key arrives with a null score, so its name part is empty. The plain number 5 is no
  // score change and never reaches the storyline.
  EXPECT_EQ(storyline->mapped, (std::vector<std::string>{"points: 3", ": -2"}));
  EXPECT_EQ(readout->ScoreModificator(), 0);

  manager_->useCustomMapping = false;
  // The setting is read for each message, so the switch works at once. The earlier 3 is not
  // replayed: the readout ends at 4, not 7.
  Send(Change("points", 4));
  EXPECT_EQ(storyline->mapped.size(), 2u);
  EXPECT_EQ(readout->ScoreModificator(), 4);
}

TEST_F(ScoreManagerTest, CustomMappingWithoutAStorylineChangesNothing) {
  // The hub is there but has no storyline, and the change must not fall back to the readouts.
  engine::SceneObject::Create("BrisdalSim", scene_)->AddComponent<BrisdalSim>();
  auto readout = AddReadout("points");
  manager_->useCustomMapping = true;
  Send(Change("points", 3));
  EXPECT_EQ(readout->ScoreModificator(), 0);
}

}  // namespace
}  // namespace Core
