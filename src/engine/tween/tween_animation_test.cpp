/*
 * Checks that the TweenAnimation component builds its tween from scene-file fields and obeys
 * playback calls. A test passes component JSON to Blip, which builds a scene from it and finds the
 * new object; Frames then runs the engine so that the component starts, and Step moves tween time
 * on. The object's transform, its label colour and the captured log are what the tests read back.
 */
#include "engine/tween/tween_animation.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/text_mesh.h"
#include "engine/tween/tweens.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class TweenAnimationTest : public testsupport::EngineTest {
 protected:
  // Builds one object, named `name`, with the given components.
  SceneObject& Blip(const char* components, const std::string& name = "Blip") {
    Scene& scene = Scenes::CreateScene(name);
    std::string doc =
        R"({"objects": [{"name": ")" + name + R"(", "components": )" + components + "}]}";
    // A failed build is reported but does not stop here, so the lookup below still runs and is
    // dereferenced.
    EXPECT_TRUE(SceneFile::Build(scene, nlohmann::json::parse(doc), "blip.json"));
    return *Scenes::Find(name);
  }
  // Passes dt as both the scaled and the unscaled time, so a tween advances alike on either clock.
  static void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) Tweens::Update(dt, dt);
  }
  static float ScaleX(SceneObject& o) { return o.GetTransform().localScale().x; }
};

// The scale runs linearly from 1 to 3 over 2 seconds, so one second of play moves it by 1 in
// either direction.
TEST_F(TweenAnimationTest, ASceneFileSetsItUpAndItPlaysBothWaysRestartsAndRewinds) {
  SceneObject& blip = Blip(R"([{"type": "TweenAnimation", "fields": {
      "animationType": "Scale", "endValue": [3, 3, 3], "duration": 2, "easeType": "Linear",
      "autoPlay": false}}])");
  auto* anim = blip.GetComponent<TweenAnimation>();
  ASSERT_NE(anim, nullptr);
  Frames(1, 0);
  Step(1);
  EXPECT_FLOAT_EQ(ScaleX(blip), 1) << "not played without autoPlay";

  anim->PlayForward();
  Step(1);
  EXPECT_FLOAT_EQ(ScaleX(blip), 2);
  anim->PlayBackwards();
  // Half a second back from 2 gives 1.5.
  Step(0.5f);
  EXPECT_FLOAT_EQ(ScaleX(blip), 1.5f);
  Step(1);  // back at its start: it stops there and is kept
  EXPECT_FLOAT_EQ(ScaleX(blip), 1);
  anim->PlayForward();
  Step(3);  // completed, not killed
  EXPECT_FLOAT_EQ(ScaleX(blip), 3);
  // The tween must outlive its end, or the Restart below would have nothing to act on.
  EXPECT_TRUE(anim->tween().IsActive());

  anim->Restart();
  Step(0.5f);
  EXPECT_FLOAT_EQ(ScaleX(blip), 1.5f);
  // Rewind writes the start value at once, so no step is needed before the check.
  anim->Rewind();
  EXPECT_FLOAT_EQ(ScaleX(blip), 1);
  Step(1);
  EXPECT_FLOAT_EQ(ScaleX(blip), 1) << "rewound means paused";
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// Each case is a linear run whose result can be worked out by hand. The fade is half way back in
// its second pass at 1.5 s. The turn has done 1 of 4 seconds of its second pass at 5 s, giving 90
// degrees. The delayed scale has run for 0.5 s after its 1 s wait, giving 1.5.
TEST_F(TweenAnimationTest, AutoPlayedLoopsAndTheValueKinds) {
  struct Case {
    const char* name;
    const char* components;
    float seconds;  // after the first frame
    Vector3 position, angles, scale;
    // Compared only when the object has a TextMesh; the other cases just fill the slot.
    float labelAlpha;
  } cases[] = {
      {"endless yoyo colour fade on a label",
       R"([{"type": "TextMesh", "fields": {"text": "here"}},
           {"type": "TweenAnimation", "fields": {"animationType": "Fade", "endValue": 0,
            "duration": 1, "easeType": "Linear", "loops": -1, "loopType": "Yoyo"}}])",
       1.5f,
       {0, 0, 0},
       {0, 0, 0},
       {1, 1, 1},
       0.5f},
      {"relative move",
       R"([{"type": "TweenAnimation", "fields": {"animationType": "LocalMove",
            "endValue": [2, 0, 0], "isRelative": true, "duration": 1, "easeType": "Linear"}}])",
       0.5f,
       {1, 0, 0},
       {0, 0, 0},
       {1, 1, 1},
       1},
      {"turn beyond 360 on a curve",
       R"([{"type": "TweenAnimation", "fields": {
            "animationType": "LocalRotate", "rotateMode": "FastBeyond360", "endValue": [0, 360, 0],
            "duration": 4, "easeCurve": [[0, 0, 1, 1], [1, 1, 1, 1]], "loops": -1}}])",
       5,
       {0, 0, 0},
       {0, 90, 0},
       {1, 1, 1},
       1},
      {"delayed uniform scale",
       R"([{"type": "TweenAnimation", "fields": {"endValue": 2,
            "delay": 1, "duration": 1, "easeType": "Linear"}}])",
       1.5f,
       {0, 0, 0},
       {0, 0, 0},
       {1.5f, 1.5f, 1.5f},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& blip = Blip(c.components, c.name);
    Frames(1, 0);  // starts the component, which plays its tween
    Step(c.seconds);
    const Transform& t = blip.GetTransform();
    EXPECT_NEAR(glm::distance(t.localPosition(), c.position), 0, 1e-4f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    float dot = std::abs(glm::dot(t.localRotation(), QuaternionFromEuler(c.angles)));
    EXPECT_NEAR(dot, 1, 1e-5f);
    EXPECT_NEAR(glm::distance(t.localScale(), c.scale), 0, 1e-4f);
    if (auto* label = blip.GetComponent<TextMesh>()) {
      EXPECT_NEAR(label->color().a, c.labelAlpha, 1e-4f);
    }
  }
}

// One component has three bad fields and each gives its own error; the other is valid but has
// nothing to colour.
TEST_F(TweenAnimationTest, BadFieldsAndAMissingColourTargetAreLoggedNotFatal) {
  SceneObject& blip = Blip(R"([{"type": "TweenAnimation", "fields": {
      "animationType": "Wobble", "easeType": "Sideways", "endValue": "big"}},
      {"type": "TweenAnimation", "add": true, "fields": {"animationType": "Color"}}])");
  EXPECT_EQ(log.Count(LogLevel::Error, "unknown animationType"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "unknown ease"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "endValue"), 1);
  Frames(1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "no graphic, text-mesh label or renderer"), 1);
  auto anims = blip.GetComponents<TweenAnimation>();
  // Stops the test on a wrong count, since the next lines index the second element.
  ASSERT_EQ(anims.size(), 2u);
  anims[1]->Restart();  // no tween: nothing happens
  EXPECT_FALSE(anims[1]->tween().IsActive());
}

}  // namespace
}  // namespace engine
