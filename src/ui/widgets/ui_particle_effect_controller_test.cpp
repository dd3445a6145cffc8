/*
 * Follows flights from start to end by stepping frames of 0.05 s and inspecting the clones that
 * hang under the controller object. The controller's rectangle is centred on the screen, so a
 * screen point less (400, 300) is the local point to expect. Delays and scatter are random, so the
 * tests check bounds wide enough for every draw, and set the scatter to 0 where an exact start
 * matters. Predefined systems are checked through their playing state alone.
 */
#include "ui/widgets/ui_particle_effect_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/particle_system.h"
#include "tests/support/ui_test_scene.h"

namespace Core {
namespace {

using testing_support::UiBuilder;

class UIParticleEffectControllerTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject& canvas = UiBuilder::Canvas().Owner();
    // Centred on the screen: local (0, 0) is screen point (400, 300).
    controllerObject = &UiBuilder::Rect("Particles", canvas, {0, 0}, {800, 600}).Owner();
    controller = controllerObject->AddComponent<UIParticleEffectController>();
    // The template sits on the canvas beside the controller, so it is never counted among the
    // controller's children.
    particle = &UiBuilder::Image("Spark", canvas, {0, 0}, {8, 8});
    particle->SetColor(engine::Color(1, 0.5f, 0, 1));
    controller->_particleTemplate = &particle->Owner();
  }
  std::vector<engine::ui::Image*> Particles() const {
    std::vector<engine::ui::Image*> out;
    // A destroyed clone can remain a child for a while, so those waiting for destruction are left
    // out.
    for (const auto& child : controllerObject->Children())
      if (!child->IsDestroyPending()) out.push_back(child->GetComponent<engine::ui::Image>());
    return out;
  }
  engine::SceneObject* controllerObject = nullptr;
  UIParticleEffectController* controller = nullptr;
  engine::ui::Image* particle = nullptr;
};

TEST_F(UIParticleEffectControllerTest, ADefaultFlightFadesInMovesFadesOutAndIsGone) {
  // The target lies 200 pixels to the right, which is (200, 0) in local coordinates.
  controller->SpawnFromTo(engine::Vector2(400, 300), engine::Vector2(600, 300));
  std::vector<engine::ui::Image*> flying = Particles();
  ASSERT_EQ(flying.size(), 5u);
  for (auto* p : flying) {
    EXPECT_EQ(p->color().a, 0);
    EXPECT_EQ(p->color().g, 0.5f);  // colour kept
    // The start is local x 0, give or take the default scatter of 16.
    EXPECT_LE(std::fabs(p->rectTransform().anchoredPosition().x), 16);
  }
  // Two thirds of the 0.3 s fade in, hence the loose bounds on either side of that.
  Frames(4, 0.05f);  // 0.2 s of fading in
  for (auto* p : Particles()) {
    EXPECT_GT(p->color().a, 0.5f);
    EXPECT_LT(p->color().a, 0.95f);
  }
  Frames(2, 0.05f);  // 0.3 s: shown, the fade out begins
  for (auto* p : Particles()) EXPECT_GT(p->color().a, 0.9f);
  Frames(3, 0.05f);  // 0.45 s: fading out while still moving
  for (auto* p : Particles()) {
    EXPECT_LT(p->color().a, 1);
    // Even a clone delayed by the full 0.2 s has moved for 0.25 s of its 0.5 s. The ease out has
    // then covered three quarters of the way, which from x = -16 to 200 is about 146.
    EXPECT_GT(p->rectTransform().anchoredPosition().x, 16);
  }
  // Seventeen frames in all, or 0.85 s.
  Frames(8, 0.05f);  // past the latest end (0.2 s delay + 0.5 s)
  EXPECT_TRUE(Particles().empty());
  // This count includes children waiting for destruction, so zero means that the clones are really
  // removed.
  EXPECT_EQ(controllerObject->ChildCount(), 0);
}

TEST_F(UIParticleEffectControllerTest, BurstsStayWithinTheRadiusCappedAtFifty) {
  // One radius below the cap of 50 and one above it, so both sides of the minimum are covered.
  for (float radius : {20.0f, 200.0f}) {
    SCOPED_TRACE(radius);
    controller->_defaultRandomOffset = 0;  // start on the centre exactly
    controller->SpawnExplosion(&particle->Owner(), engine::Vector2(400, 300), radius);
    EXPECT_EQ(Particles().size(), 15u);
    // The small margin allows for rounding in the conversion from screen to local points.
    const float bound = std::min(radius, 50.0f) + 1e-3f;
    // Twelve frames make 0.6 s, the longest burst flight: 0.2 s of delay and 0.4 s of movement.
    for (int frame = 0; frame < 12; ++frame) {
      for (auto* p : Particles()) {
        EXPECT_LE(std::fabs(p->rectTransform().anchoredPosition().x), bound);
        EXPECT_LE(std::fabs(p->rectTransform().anchoredPosition().y), bound);
      }
      Frames(1, 0.05f);
    }
    EXPECT_TRUE(Particles().empty());
  }
}

TEST_F(UIParticleEffectControllerTest, NothingFliesWithoutATemplateOrParticles) {
  testsupport::LogCapture log;
  controller->SpawnFromTo({400, 300}, {0, 0}, nullptr, 5, 0.5f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "template"), 1);
  // A count of zero never enters the spawning loop and is not an error.
  controller->SpawnFromTo({400, 300}, {0, 0}, &particle->Owner(), 0, 0.5f);
  EXPECT_EQ(controllerObject->ChildCount(), 0);
  // A template without a graphic cannot fly: the clone is not left behind.
  engine::SceneObject* bare = engine::SceneObject::Create("Bare");
  controller->SpawnFromTo({400, 300}, {0, 0}, bare, 3, 0.5f);
  // Destruction is deferred, so a frame must pass before the children are counted.
  Frames(1);
  EXPECT_EQ(controllerObject->ChildCount(), 0);
}

TEST_F(UIParticleEffectControllerTest, FlightsBetweenRectanglesStartAtTheirCentres) {
  controller->_defaultRandomOffset = 0;
  // Siblings of the controller, which itself sits at (0, 0), so their positions read the same in
  // its rectangle.
  auto& from = UiBuilder::Rect("From", *controllerObject->Parent(), {-100, 50});
  auto& to = UiBuilder::Rect("To", *controllerObject->Parent(), {200, -50});
  controller->_origin = &from;
  controller->_targetDestination = &to;
  controller->Test();
  // Checked before any frame runs, while the clones are still at their start.
  for (auto* p : Particles())
    EXPECT_EQ(p->rectTransform().anchoredPosition(), engine::Vector2(-100, 50));
  Frames(20, 0.05f);
  EXPECT_TRUE(Particles().empty());
}

TEST_F(UIParticleEffectControllerTest, PredefinedSystemsPlayByName) {
  engine::ParticleSystem* systems[2];
  const char* names[] = {"Confetti", "Sparks"};
  for (int i = 0; i < 2; ++i) {
    engine::SceneObject* o = engine::SceneObject::Create(names[i]);
    systems[i] = o->AddComponent<engine::ParticleSystem>();
    // Off, so that a system found playing can only have been started by the controller.
    systems[i]->playOnAwake = false;
    controller->predefinedParticles.emplace_back(systems[i]);
  }
  controller->predefinedParticles.emplace_back();  // a missing entry is skipped
  controller->SpawnPredefined("Nothing");
  EXPECT_FALSE(systems[0]->isPlaying());
  EXPECT_FALSE(systems[1]->isPlaying());
  controller->SpawnPredefined("Sparks");
  EXPECT_FALSE(systems[0]->isPlaying());
  EXPECT_TRUE(systems[1]->isPlaying());
}

}  // namespace
}  // namespace Core
