/*
 * Runs Mindsets and MindsetView together in the test engine, from the names set on the component
 * to the icons shown. Each test fills in its settings before the first Frames call, because that
 * call starts the components and makes the mindsets. After that, tags go in through
 * ProcessDialogTag. Class queries and storyline notifications answer at once, but the icons follow
 * only after another frame. The fixture's pointers are bare, so a test that destroys a component
 * must not use its pointer again.
 */
#include "characters/mindsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/brisdal_sim.h"
#include "characters/mindset_view.h"
#include "dialogs/storyline.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// A storyline that counts the class changes it hears of.
class CountingStoryline : public Storyline {
 public:
  void MindsetsChanged() override { ++changes; }
  int changes = 0;
};

// A character object with its mindsets and, below it, the mood view with both icons.
class MindsetsTest : public testsupport::EngineTest {
 protected:
  // The components are only attached here; no frame runs, so a test can still change names, scale
  // and raise before Start reads them.
  void SetUp() override {
    EngineTest::SetUp();
    person = engine::SceneObject::Create("Cook");
    mindsets = person->AddComponent<Mindsets>();
    engine::SceneObject* viewObject = engine::SceneObject::CreateChild("Mood", *person);
    viewObject->GetTransform().SetPosition({0, 2, 0});
    view = viewObject->AddComponent<MindsetView>();
    view->up = engine::SceneObject::CreateChild("Up", *viewObject);
    view->down = engine::SceneObject::CreateChild("Down", *viewObject);
  }

  bool UpShown() const { return view->up.Get()->activeSelf(); }
  bool DownShown() const { return view->down.Get()->activeSelf(); }

  engine::SceneObject* person = nullptr;
  Mindsets* mindsets = nullptr;
  MindsetView* view = nullptr;
};

TEST_F(MindsetsTest, NamedMindsetsStartNeutralAndTheViewShowsTheLast) {
  mindsets->mindsets = {"Mood", "patience"};
  Frames(1);
  ASSERT_EQ(mindsets->mindsetList.size(), 2u);
  for (const auto& m : mindsets->mindsetList) {
    // Both names begin with the same value and in class 1, the class in which neither icon is
    // shown.
    EXPECT_FLOAT_EQ(m->GetValue(), 34.0f) << m->Name;
    EXPECT_EQ(m->GetClass(), 1) << m->Name;
  }
  EXPECT_EQ(view->GetMindset(), mindsets->mindsetList[1].get());

  // Names are matched lower-cased against the argument as given.
  struct Case {
    const char* name;
    int mindsetClass;
    bool expected;
  };
  // "Mood" fails although a mindset has exactly that name: the stored name becomes "mood" while
  // the argument keeps its capital. "mood" with class 0 fails on the class alone.
  const Case cases[] = {{"mood", 1, true},
                        {"Mood", 1, false},
                        {"mood", 0, false},
                        {"patience", 1, true},
                        {"anger", 1, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(mindsets->IsMindset(c.name, c.mindsetClass), c.expected)
        << c.name << " " << c.mindsetClass;
  }
  EXPECT_EQ(mindsets->GetMindset("mood"), mindsets->mindsetList[0].get());
  EXPECT_EQ(mindsets->GetMindset("Mood"), nullptr);
}

TEST_F(MindsetsTest, ClassChangesAreReportedOnceByExactName) {
  mindsets->mindsets = {"Mood"};
  Frames(1);
  // Each true answer uses up the change, so the same question asked again gives false until a tag
  // moves the mindset to another class.
  EXPECT_TRUE(mindsets->MindsetClassChanged("Mood"));  // the neutral start counts
  EXPECT_FALSE(mindsets->MindsetClassChanged("Mood"));
  mindsets->ProcessDialogTag("Mood_up");
  EXPECT_FALSE(mindsets->MindsetClassChanged("mood")) << "exact name only";
  EXPECT_TRUE(mindsets->MindsetClassChanged("Mood"));
  mindsets->ProcessDialogTag("Mood_up");  // already at the top: no change
  EXPECT_FALSE(mindsets->MindsetClassChanged("Mood"));
  EXPECT_FALSE(mindsets->MindsetClassChanged("anger"));
}

TEST_F(MindsetsTest, TheHubsStorylineHearsOfClassChangesOnly) {
  engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
  auto* story = engine::SceneObject::Create("Story")->AddComponent<CountingStoryline>();
  mindsets->mindsets = {"mood"};
  Frames(1);
  ASSERT_EQ(Storyline::HubStoryline(), story);
  // Taken after the first frame, so notifications sent while the mindset starts are not counted
  // against the steps.
  const int before = story->changes;
  const std::pair<const char*, int> steps[] = {
      {"mood_up", 1},   {"mood_up", 0} /* already at the top */,      {"mood_down", 1},
      {"mood_down", 1}, {"mood_down", 0} /* already at the bottom */, {"other_down", 0},
      {"mood_up2", 1}};
  // The steps build on each other: up reaches the top (1), two downs reach the bottom (2 more),
  // and "mood_up2" leaves it again with a single notification (1 more), four in all. Tags that hit
  // an end or name another mindset add nothing.
  int expected = before;
  for (const auto& [tag, change] : steps) {
    mindsets->ProcessDialogTag(tag);
    expected += change;
    EXPECT_EQ(story->changes, expected) << tag;
  }
}

TEST_F(MindsetsTest, TheViewShowsUpInThePositiveAndDownInTheNegativeClass) {
  mindsets->mindsets = {"mood"};
  Frames(1);
  EXPECT_FALSE(UpShown());
  EXPECT_FALSE(DownShown());
  // Hidden icons at the default scale; the view stays where the scene put it.
  EXPECT_EQ(view->up.Get()->GetTransform().localScale(), engine::Vector3(0.1f, 0.01f, 0.1f));
  EXPECT_FLOAT_EQ(view->Owner().GetTransform().position().y, 2.0f);

  const struct {
    const char* tag;
    bool up;
    bool down;
  } steps[] = {{"mood_up", true, false}, {"mood_down2", false, true}, {"mood_up", false, false}};
  // Each tag starts from the class the last one left. From neutral, "mood_up" gives the up icon,
  // "mood_down2" crosses neutral to the down icon in one go, and "mood_up" returns to neutral with
  // both hidden.
  for (const auto& s : steps) {
    mindsets->ProcessDialogTag(s.tag);
    Frames(1);
    EXPECT_EQ(UpShown(), s.up) << s.tag;
    EXPECT_EQ(DownShown(), s.down) << s.tag;
  }

  // Switched off, the icons are left as they are.
  view->disableMidsetIcons = true;
  // The mindset was neutral with both icons hidden, so this tag would show the up icon if the view
  // were still switched on.
  mindsets->ProcessDialogTag("mood_up");
  Frames(1);
  EXPECT_FALSE(UpShown());
}

TEST_F(MindsetsTest, AViewWithoutAMindsetSaysSoOnceUntilItGetsOne) {
  Frames(5);
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "MindsetView must have mindset assigned"), 1);
  // The view does not own this local mindset, so the pointer is taken back below before the
  // mindset goes out of scope.
  DialogBasedMindset mood("mood");
  view->SetMindset(&mood);
  Frames(1);
  view->SetMindset(nullptr);
  // Assigning a mindset rearmed the message, so this second spell without one adds one line for
  // its three frames and the total is 2.
  Frames(3);
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "MindsetView must have mindset assigned"), 2);
}

TEST_F(MindsetsTest, TheViewLetsGoOfMindsetsThatAreDestroyed) {
  mindsets->mindsets = {"mood"};
  Frames(1);
  ASSERT_NE(view->GetMindset(), nullptr);
  // Destroys only the Mindsets component; the view sits on a child object and lives on, which is
  // the case OnDestroy has to handle.
  engine::Engine::DestroyImmediate(mindsets);
  EXPECT_EQ(view->GetMindset(), nullptr);
  Frames(1);  // no read of the destroyed mindset
}

TEST_F(MindsetsTest, IconScaleAndRaiseAreSceneSettings) {
  const engine::TypeInfo* info = engine::TypeRegistry::Find(typeid(MindsetView));
  ASSERT_NE(info, nullptr);
  info->FindField("iconScale")->setter(view, nlohmann::json::parse("[10, 0.1, 10]"));
  info->FindField("raiseBy")->setter(view, nlohmann::json(0.22));
  // A value of the wrong type is logged and leaves the earlier scale in place, which is why the
  // icons still end at (10, 0.1, 10).
  info->FindField("iconScale")->setter(view, nlohmann::json("big"));
  EXPECT_TRUE(log.Contains("[x, y, z] is expected"));
  mindsets->mindsets = {"mood"};
  Frames(1);
  EXPECT_EQ(view->down.Get()->GetTransform().localScale(), engine::Vector3(10, 0.1f, 10));
  // The view was placed at height 2 and starts with a raise of 0.22, so it ends at 2.22.
  EXPECT_NEAR(view->Owner().GetTransform().position().y, 2.22f, 1e-5f);
}

TEST_F(MindsetsTest, TheMindsetsTurnToFaceTheLearner) {
  engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
  engine::SceneObject* body = engine::SceneObject::Create("Player");
  // The player stands along +x from the character, so facing it means a forward vector close to
  // (1, 0, 0); the height part is left unchecked.
  body->GetTransform().SetPosition({5, 0, 0});
  body->AddComponent<PlayerControl>()->debug = false;
  body->AddComponent<Player>();
  Frames(1);
  ASSERT_NE(Player::Instance()->CameraControl(), nullptr);
  const engine::Vector3 forward = person->GetTransform().forward();
  EXPECT_GT(forward.x, 0.9f);
  EXPECT_NEAR(forward.z, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace Core
