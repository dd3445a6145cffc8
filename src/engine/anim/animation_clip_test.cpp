/*
 * Exercises clip loading and playback through the public interface: refused JSON, the derived
 * length, assets found by path, playing over frames, and the fields of a scene file. Refusals are
 * checked twice, by the returned value and by counting log messages, so the wording of those
 * messages is part of what is tested.
 */
#include "engine/anim/animation_clip.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// Clip() parses strictly, so its text must be valid JSON and only the content may be malformed.
// The source name "test" is what the counted error message contains.
class AnimationClipTest : public testsupport::EngineTest {
 protected:
  std::shared_ptr<const AnimationClip> Clip(const char* json) {
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(json), "test");
    return clip ? std::make_shared<const AnimationClip>(*clip) : nullptr;
  }
};

TEST_F(AnimationClipTest, MalformedClipsAreRefusedWithAnError) {
  for (const char* json : {
           R"([1, 2])",
           R"({"position": [[0, 1]]})",
           R"({"position": {"x": [[0]]}})",
           R"({"position": {"x": [[0, "a"]]}})",
           R"({"rotation": {"y": [[0, 1, 2]]}})",
           R"({"position": {"x": 3}})",
           R"({"length": -1})",
           R"({"length": "long"})",
       }) {
    SCOPED_TRACE(json);
    // Cleared for every input, so the single error counted below belongs to this one.
    log.Clear();
    EXPECT_EQ(Clip(json), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Animation clip test refused"), 1);
  }
}

TEST_F(AnimationClipTest, TheLengthIsTheLastKeyUnlessGiven) {
  // The latest key of all axes decides: x ends at 3 but z at 5.
  EXPECT_FLOAT_EQ(Clip(R"({"position": {"x": [[0, 0], [3, 1]], "z": [[5, 2]]}})")->length, 5.0f);
  EXPECT_FLOAT_EQ(Clip(R"({"length": 2, "position": {"x": [[0, 0], [3, 1]]}})")->length, 2.0f);
}

TEST_F(AnimationClipTest, TheGalleyPanAssetLoads) {
  auto pan = AnimationClip::Load("camera/GalleyPan");
  ASSERT_NE(pan, nullptr);
  EXPECT_FLOAT_EQ(pan->length, 8.0f);
  EXPECT_EQ(AnimationClip::Load("camera/NoSuchPan"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "Animation clip camera/NoSuchPan not found"), 1);
}

TEST_F(AnimationClipTest, APlayedClipRunsForItsLengthInScaledTimeAndHoldsItsEnd) {
  SceneObject* object = SceneObject::Create("Shot");
  object->GetTransform().SetPosition(Vector3(0, 7, 0));
  auto* player = object->AddComponent<AnimationPlayer>();
  // Only x is keyed: the other axes and the rotation stay as they are.
  ASSERT_TRUE(player->AddClip(Clip(R"({"position": {"x": [[0, 0], [1, 10]]}})"), "anim"));
  // The clip has to be added first. The refused "other" below must leave "anim" as the default,
  // since Play() is called without a name.
  ASSERT_TRUE(player->SetDefaultClip("anim"));
  EXPECT_FALSE(player->SetDefaultClip("other"));
  EXPECT_FALSE(player->AddClip(nullptr, "none"));

  Time::SetTimeScale(0.5f);
  ASSERT_TRUE(player->Play());
  EXPECT_TRUE(player->isPlaying());
  Frames(60);  // one real second is half a second of the clip
  EXPECT_TRUE(player->isPlaying());
  // Halfway along the straight line from 0 to 10. One frame moves x by 10 * 0.5 / 60, about 0.083,
  // so the tolerance covers two frames.
  EXPECT_NEAR(object->GetTransform().position().x, 5.0f, 0.2f);
  EXPECT_FLOAT_EQ(object->GetTransform().position().y, 7.0f);
  // One frame more than the exact 60, so that rounding in the summed time cannot leave the clip
  // just short of its end.
  Frames(61);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FLOAT_EQ(object->GetTransform().position().x, 10.0f);
  // The time scale is static state, so it is put back for whatever runs next.
  Time::SetTimeScale(1.0f);

  EXPECT_FALSE(player->Play("missing"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "no clip named missing"), 1);
}

TEST_F(AnimationClipTest, ASceneFileAddsClipAssetsUnderTheirNames) {
  Scene& scene = Scenes::CreateScene("Clips");
  // The build is expected to succeed although some fields are bad: those are reported in the log,
  // and the objects are still made.
  ASSERT_TRUE(SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "Shot", "components": [{"type": "Engine.AnimationPlayer", "fields": {
         "clips": {"Pan": "camera/GalleyPan", "Lost": "camera/NoSuchPan"},
         "defaultClip": "Pan"}}]},
      {"name": "Broken", "components": [{"type": "Engine.AnimationPlayer", "fields": {
         "clips": ["camera/GalleyPan"], "defaultClip": "Pan"}}]}]})"),
                               "clips.json"));
  auto* shot = Scenes::Find("Shot")->GetComponent<AnimationPlayer>();
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(shot->HasClip("Pan"));
  EXPECT_FALSE(shot->HasClip("Lost"));
  EXPECT_EQ(log.Count(LogLevel::Error, "camera/NoSuchPan not found"), 1);
  EXPECT_EQ(shot->defaultClip(), "Pan");
  EXPECT_TRUE(shot->Play());
  // A list instead of names, then a default that is not there: both are errors.
  EXPECT_EQ(log.Count(LogLevel::Error, "field 'clips' of AnimationPlayer on 'Broken'"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "field 'defaultClip' of AnimationPlayer on 'Broken'"), 1);
}

}  // namespace
}  // namespace engine
