/*
 * Runs the navigator and its main arrow through real engine frames and reads back what a learner
 * would see: renderer state, position and scale. The fixture builds a small scene and steps one
 * frame, so each test begins with a started navigator. Tests then point, hide or start a talk,
 * step frames where the result depends on an update, and check the arrow. The last test loads
 * further scenes to follow the navigator from hub to hub.
 */
#include "scoring/arrow_nav.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/brisdal_sim.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/vector_expect.h"

namespace Core {
namespace {

using engine::Vector3;

void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected,
                const std::string& what) {
  testsupport::ExpectNear(actual, expected, 1e-4f, what);
}

// A galley with hub, learner and a navigator whose head and body templates sit inactive in the
// scene, the way scene content keeps its models.
class ArrowNavTest : public testsupport::EngineTest {
 protected:
  // The templates are assigned before the frame at the end because the navigator copies them when
  // it starts. A frame stepped earlier would give a main arrow without head or body.
  void SetUp() override {
    EngineTest::SetUp();
    scene = &engine::Scenes::CreateScene("Galley");
    hub = engine::SceneObject::Create(BrisdalSim::kObjectName, scene)->AddComponent<BrisdalSim>();
    engine::SceneObject* body = engine::SceneObject::Create("Player", scene);
    control = body->AddComponent<PlayerControl>();
    control->debug = false;
    player = body->AddComponent<Player>();
    nav = engine::SceneObject::Create("Arrow", scene)->AddComponent<ArrowNav>();
    nav->arrowHead = Template("ArrowHead");
    nav->arrowBody = Template("ArrowBody");
    Frames(1);
  }
  // The renderer is needed because Shown reads it from the copies. The template itself stays
  // inactive, so only copies can appear.
  engine::SceneObject* Template(const char* name) {
    engine::SceneObject* model = engine::SceneObject::Create(name, scene);
    model->AddComponent<engine::Renderer>();
    model->SetActive(false);
    return model;
  }
  // Usable only while the main arrow exists, since the reference is dereferenced unchecked. After
  // DestroyArrows, read nav->mainArrow instead.
  NavigationArrow& Main() { return *nav->mainArrow.Get(); }
  // A missing part counts as not shown. An existing part must have a Renderer, and only its
  // enabled flag is read, not whether the object is active.
  static bool Shown(const engine::Ref<engine::SceneObject>& part) {
    return part.Get() && part->GetComponent<engine::Renderer>()->enabled();
  }

  // Plain pointers that do not notice destruction: hub dies with the Galley scene, while nav lives
  // on in the persistent scene.
  engine::Scene* scene = nullptr;
  BrisdalSim* hub = nullptr;
  PlayerControl* control = nullptr;
  Player* player = nullptr;
  ArrowNav* nav = nullptr;
};

TEST_F(ArrowNavTest, StartingMakesTheMainArrowFromTheTemplatesAndRegistersOnTheHub) {
  EXPECT_EQ(hub->ArrowNav().Get(), nav);
  ASSERT_NE(nav->mainArrow.Get(), nullptr);
  ASSERT_EQ(nav->allArrows.size(), 1u);
  EXPECT_EQ(nav->allArrows[0].Get(), nav->mainArrow.Get());
  NavigationArrow& arrow = Main();
  ExpectNear(arrow.GetTransform().localScale(), {20, 20, 20}, "arrow scale");
  for (const auto* part : {arrow.arrowHead.Get(), arrow.arrowBody.Get()}) {
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Parent(), &arrow.Owner());
    EXPECT_TRUE(part->activeInHierarchy()) << "the copy shows though its template is inactive";
  }
  // Still the starting offset; further frames lift it into the band between 2.5 and 3.
  EXPECT_FLOAT_EQ(arrow.yOffset, 2);
  EXPECT_EQ(arrow.Owner().GetScene(), &engine::Scenes::PersistentScene());
  EXPECT_EQ(nav->Owner().GetScene(), &engine::Scenes::PersistentScene());
}

TEST_F(ArrowNavTest, PointingHoversAboveThePointAndShowsHidingClearsBoth) {
  Main().Hide();
  EXPECT_FALSE(Shown(Main().arrowHead));
  EXPECT_FALSE(Shown(Main().arrowBody));
  nav->SetPoint({4, 0, -3});
  EXPECT_TRUE(Shown(Main().arrowHead));
  EXPECT_TRUE(Shown(Main().arrowBody));
  // No frame has run since SetUp, so the offset is still 2: height 0 + 2 gives 2, while x and z
  // stay those of the point.
  ExpectNear(Main().GetTransform().position(), {4, 2, -3}, "yOffset 2 above the point");
  nav->Hide();
  EXPECT_FALSE(Shown(Main().arrowHead));
  EXPECT_FALSE(Shown(Main().arrowBody));
}

TEST_F(ArrowNavTest, TheArrowBobsBetweenTwoAndAHalfAndThreeUnitsAboveItsPoint) {
  nav->SetPoint({0, 0, 0});
  // Both start outside the possible range, so the first sample replaces them.
  float low = 10, high = -10;
  Frames(60);  // the first second rises from 2 into the band
  for (int i = 0; i < 600; ++i) {
    Frames(1);
    low = std::min(low, Main().yOffset);
    high = std::max(high, Main().yOffset);
    // The point lies at height 0, so the arrow's world height must equal its offset.
    EXPECT_NEAR(Main().GetTransform().position().y, Main().yOffset, 1e-4);
  }
  EXPECT_NEAR(low, 2.5f, 0.02f);
  EXPECT_NEAR(high, 3.0f, 0.02f);
}

TEST_F(ArrowNavTest, TheArrowGrowsWithTheLearnersDistanceBeyondTheScaleDistance) {
  struct Case {
    float distance;
    float scale;
  };
  // Distance divided by the scale distance of 15, but never below 1: 30 / 15 = 2 and 45 / 15 = 3,
  // while 10 / 15 is raised to 1.
  const Case cases[] = {{30, 2}, {10, 1}, {15, 1}, {45, 3}};
  for (const Case& c : cases) {
    nav->SetPoint({0, 0, 0});
    // The learner is placed relative to the arrow itself, at the same height, so the hover offset
    // adds nothing to the distance.
    const Vector3 at = Main().GetTransform().position();
    player->GetTransform().SetPosition(at + Vector3(c.distance, 0, 0));
    Main().UpdateSize();
    ExpectNear(Main().arrowHead->GetTransform().localScale(), {c.scale, c.scale, c.scale}, "head");
    // The body's third axis takes half the factor: at distance 30 it is 2, 2, 1.
    ExpectNear(Main().arrowBody->GetTransform().localScale(), {c.scale, c.scale, c.scale * 0.5f},
               "body");
  }
}

TEST_F(ArrowNavTest, ATalkHidesTheArrowAndItsEndShowsItAgainUnlessItWasHidden) {
  nav->SetPoint({1, 0, 1});
  control->SetIsTalking(true);
  Frames(1);
  EXPECT_FALSE(Shown(Main().arrowBody));
  EXPECT_TRUE(Main().hiddenForConversation);
  control->SetIsTalking(false);
  Frames(1);
  EXPECT_TRUE(Shown(Main().arrowBody)) << "back after the conversation";
  EXPECT_FALSE(Main().hiddenForConversation);

  // Hidden on purpose during a talk: the end of the talk leaves it hidden.
  control->SetIsTalking(true);
  Frames(1);
  // The talk has already hidden the arrow and marked it to come back. This explicit Hide must
  // outweigh that mark.
  nav->Hide();
  control->SetIsTalking(false);
  Frames(1);
  EXPECT_FALSE(Shown(Main().arrowBody));
}

TEST_F(ArrowNavTest, DestroyingTheArrowsRemovesEveryArrowMade) {
  NavigationArrow* second = nav->AddArrow();
  ASSERT_EQ(nav->allArrows.size(), 2u);
  // Destroyed at once, so allArrows holds an empty reference that DestroyArrows has to step over.
  engine::Engine::DestroyImmediate(&second->Owner());
  nav->DestroyArrows();  // one is gone already
  Frames(1);
  EXPECT_EQ(nav->mainArrow.Get(), nullptr);
  EXPECT_EQ(engine::Scenes::FindObjectsOfType<NavigationArrow>(true).size(), 0u);
}

TEST_F(ArrowNavTest, TheSurvivingNavigatorRegistersWithTheHubOfEachLaterScene) {
  engine::Scenes::RegisterBuilder("Corridor", [](engine::Scene& corridor) {
    engine::SceneObject::Create(BrisdalSim::kObjectName, &corridor)->AddComponent<BrisdalSim>();
  });
  engine::Scenes::RegisterBuilder("Bridge", [](engine::Scene& bridge) {
    engine::SceneObject::Create(BrisdalSim::kObjectName, &bridge)->AddComponent<BrisdalSim>();
    engine::SceneObject::Create("OwnArrow", &bridge)->AddComponent<ArrowNav>();
  });
  nav->SetPoint({2, 0, 2});
  // A Ref reads as null once its object is destroyed, which the plain hub pointer could not show.
  const engine::Ref<BrisdalSim> galleyHub = hub;

  ASSERT_TRUE(engine::Scenes::LoadScene("Corridor"));
  Frames(1);
  ASSERT_EQ(galleyHub.Get(), nullptr) << "the galley's hub went with its scene";
  BrisdalSim* corridorHub = BrisdalSim::Instance();
  ASSERT_NE(corridorHub, nullptr);
  EXPECT_EQ(corridorHub->ArrowNav().Get(), nav);
  ASSERT_NE(nav->mainArrow.Get(), nullptr) << "the arrow survives the load";
  EXPECT_TRUE(Shown(Main().arrowBody)) << "keeps its last visibility";

  // A scene with a navigator of its own keeps that one.
  ASSERT_TRUE(engine::Scenes::LoadScene("Bridge"));
  // The frame lets the Bridge's own navigator start and register before the hub is asked.
  Frames(1);
  BrisdalSim* bridgeHub = BrisdalSim::Instance();
  ASSERT_NE(bridgeHub, nullptr);
  ASSERT_NE(bridgeHub->ArrowNav().Get(), nullptr);
  EXPECT_NE(bridgeHub->ArrowNav().Get(), nav);
}

}  // namespace
}  // namespace Core
