/*
 * Puts a cinematic camera through complete shots in a small scene and checks where it stands,
 * which mode flags are set and whether the learner has control. A base fixture builds a learner
 * with eyes and a character with a hidden viewpoint, then runs one frame so that the camera
 * control has started. Tests give a shot command, read the state it sets at once, advance the
 * clock with Frames and read the state again. A derived fixture adds a one-second clip for the
 * animation tests. Frame counts are chosen against 60 frames a second, so changing a blend time
 * means changing the count beside it.
 */
#include "player/custom_camera_control.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "characters/character.h"
#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_raycaster.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "engine/tween/tweens.h"
#include "player/player_control.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::Vector3;

// The viewpoint lies well away from the eyes, at (4, 1.5, 2) against (0, 1.7, 0), so a camera that
// has not left can be told from one that has arrived.
class CustomCameraControlTest : public testsupport::EngineTest {
 protected:
  // Order matters: the eyes get their camera, listener and ray caster before the first frame,
  // because the cinematic camera is copied from them when the control starts. Adding one of them
  // later would leave the copy without it.
  void SetUp() override {
    EngineTest::SetUp();
    learner = engine::SceneObject::Create("Learner");
    control = learner->AddComponent<PlayerControl>();
    eyes = engine::SceneObject::CreateChild("Camera", *learner);
    eyes->GetTransform().SetPosition(Vector3(0, 1.7f, 0));
    eyesCamera = eyes->AddComponent<engine::Camera>();
    // Read back from the cinematic camera in the first test, to show that the lens setting is
    // copied along with the object.
    eyesCamera->SetFieldOfView(50);
    eyes->AddComponent<engine::AudioListener>();
    eyes->AddComponent<engine::PhysicsRaycaster>();
    cameras = learner->AddComponent<CustomCameraControl>();
    npc = engine::SceneObject::Create("Captain")->AddComponent<Character>();
    // The extra level puts the viewpoint two steps below the character, so a lookup limited to
    // direct children would fail these tests.
    engine::SceneObject* rig = engine::SceneObject::CreateChild("Rig", npc->Owner());
    angle = engine::SceneObject::CreateChild("CloseUp", *rig);
    angle->GetTransform().SetPosition(Vector3(4, 1.5f, 2));
    angle->SetActive(false);  // presets are found even when inactive
    // Runs the control's start. Until then GetCustomCamera returns null and Camera() below would
    // dereference it.
    Frames(1);
  }
  engine::Transform& Camera() { return *cameras->GetCustomCamera(); }
  // Measures how far a shot still has to go. From the learner's eyes it gives the root of 16 +
  // 0.04 + 4, about 4.48; on arrival it is near zero.
  float DistanceToAngle() {
    return glm::length(Camera().position() - angle->GetTransform().position());
  }

  // Plain pointers into the scene. Once a test destroys the learner, the pointers to it and to its
  // components must not be used again, and that includes the helpers above, which go through
  // cameras.
  engine::SceneObject* learner = nullptr;
  engine::SceneObject* eyes = nullptr;
  engine::SceneObject* angle = nullptr;
  engine::Camera* eyesCamera = nullptr;
  PlayerControl* control = nullptr;
  CustomCameraControl* cameras = nullptr;
  Character* npc = nullptr;
};

TEST_F(CustomCameraControlTest, StartsInactiveWithACameraOfItsOwn) {
  EXPECT_FALSE(cameras->IsCustomCameraActive());
  ASSERT_NE(cameras->GetCustomCamera(), nullptr);
  EXPECT_EQ(Camera().Owner().Name(), "CustomCamera");
  EXPECT_EQ(cameras->PlayerCamera(), &eyes->GetTransform());
  EXPECT_EQ(Camera().Owner().Parent(), nullptr) << "a copy of the eyes, detached";
  ASSERT_NE(cameras->CustomCameraComponent(), nullptr);
  EXPECT_FLOAT_EQ(cameras->CustomCameraComponent()->fieldOfView(), 50.0f);
  // Stays true here because the eyes are a child of the learner; a camera on the learner's own
  // object turns it off, as a later test shows.
  EXPECT_TRUE(cameras->toggleAudioListener);
}

// Which of the two cameras, listeners and pointer ray casters are on.
struct Switches {
  bool camera, listener, raycaster;
  // Lets EXPECT_EQ compare the three switches in one step, so a camera switched without its
  // listener or ray caster fails the check.
  friend bool operator==(const Switches&, const Switches&) = default;
};
// The object must carry all three components, as the results are dereferenced unchecked. The eyes
// and their copy do.
Switches SwitchesOf(engine::SceneObject& object) {
  return {object.GetComponent<engine::Camera>()->enabled(),
          object.GetComponent<engine::AudioListener>()->enabled(),
          object.GetComponent<engine::PhysicsRaycaster>()->enabled()};
}

TEST_F(CustomCameraControlTest, CamerasSwitchWithTheirListenersAndRayCasters) {
  engine::SceneObject& shot = Camera().Owner();
  const Switches on{true, true, true};
  const Switches off{false, false, false};
  EXPECT_EQ(SwitchesOf(shot), off);
  EXPECT_EQ(SwitchesOf(*eyes), on);
  cameras->EnableCustomCamera();
  EXPECT_EQ(SwitchesOf(shot), on);
  EXPECT_EQ(SwitchesOf(*eyes), off);
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::FREEZE);
  cameras->DisableCustomCamera();
  EXPECT_EQ(SwitchesOf(shot), off);
  EXPECT_EQ(SwitchesOf(*eyes), on);
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::PLAYER_CONTROLLER);
}

TEST_F(CustomCameraControlTest, ACameraOnTheLearnersOwnObjectGetsACopyBesideItsListener) {
  engine::SceneObject* body = engine::SceneObject::Create("Body");
  auto* bodyCamera = body->AddComponent<engine::Camera>();
  bodyCamera->SetFieldOfView(40);
  auto* ears = body->AddComponent<engine::AudioListener>();
  auto* own = body->AddComponent<CustomCameraControl>();
  Frames(1);
  ASSERT_NE(own->CustomCameraComponent(), nullptr);
  EXPECT_NE(&own->CustomCameraComponent()->Owner(), body);
  EXPECT_EQ(own->GetCustomCamera()->Owner().Name(), "CustomCamera");
  EXPECT_FLOAT_EQ(own->CustomCameraComponent()->fieldOfView(), 40.0f);
  // With the flag off, enabling the cinematic camera leaves the listeners alone; otherwise the
  // body's listener would go off with its camera.
  EXPECT_FALSE(own->toggleAudioListener);
  own->EnableCustomCamera();
  EXPECT_FALSE(bodyCamera->enabled());
  EXPECT_TRUE(ears->enabled()) << "the only listener stays on";
}

TEST_F(CustomCameraControlTest, MoveBetweenCutsToTheStartEvenOnAnActiveCamera) {
  engine::SceneObject* start = engine::SceneObject::Create("Start");
  start->GetTransform().SetPosition(Vector3(-5, 2, 0));
  for (bool active : {false, true}) {
    SCOPED_TRACE(active);
    if (active) {
      // Parks the active camera on the blend's destination. A blend that began from the current
      // pose would start at (4, 1.5, 2) and not at (-5, 2, 0), so the check on the start position
      // would fail.
      ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, 0.0f, false));
    }
    cameras->MoveBetween(start->GetTransform(), angle->GetTransform(), 1.0f, false, true);
    EXPECT_TRUE(cameras->IsCustomCameraActive());
    // Exact equality holds because the cut takes effect within the call and no frame has advanced
    // the blend yet.
    EXPECT_EQ(Camera().position(), start->GetTransform().position());
    EXPECT_TRUE(cameras->InPanningMode());
    // 70 frames are about 1.17 seconds, just past the one-second blend.
    Frames(70);
    EXPECT_LT(DistanceToAngle(), 1e-4f);
    cameras->MoveToPlayer(0);
  }
}

TEST_F(CustomCameraControlTest, TrackingKeepsTheSubjectInViewWhileFollowing) {
  engine::SceneObject* subject = engine::SceneObject::Create("Subject");
  subject->GetTransform().SetPosition(Vector3(4, 1.5f, 8));
  // Without a follow running, tracking aims nothing.
  cameras->TrackTransform(subject->GetTransform(), 0.2f);
  Frames(30);
  EXPECT_FALSE(cameras->IsCustomCameraActive());
  // The camera still has the pose it was copied with, so tracking alone has neither moved it nor
  // switched it on.
  EXPECT_EQ(Camera().position(), eyes->GetTransform().position());

  // Kept from before the shot, to prove later that aiming turns the camera and leaves the
  // viewpoint's own transform as it was.
  const engine::Quaternion angleRotation = angle->GetTransform().rotation();
  cameras->MoveToAndTrackTransform(angle->GetTransform(), subject->GetTransform(), 0.2f, true);
  EXPECT_TRUE(cameras->IsCustomCameraActive());
  EXPECT_TRUE(cameras->InFollowMode());
  EXPECT_TRUE(cameras->InTrackingMode());
  EXPECT_NEAR(Camera().position().y, 1.7f, 1e-4f) << "starts at the learner's eyes";
  // Four seconds are twenty times the smooth time of 0.2. A follow eases towards its target
  // without a fixed end, so it gets this long and a looser tolerance than a blend.
  Frames(240);
  EXPECT_LT(DistanceToAngle(), 0.01f);
  const Vector3 toSubject =
      glm::normalize(subject->GetTransform().position() - Camera().position());
  // A dot product of 0.999 allows the aim to be off by about 2.6 degrees.
  EXPECT_GT(glm::dot(Camera().forward(), toSubject), 0.999f);
  EXPECT_EQ(angle->GetTransform().rotation(), angleRotation) << "the viewpoint is not turned";
  // A subject that moves stays in view.
  subject->GetTransform().SetPosition(Vector3(-4, 1.5f, -6));
  // Seen from the viewpoint, the subject has gone from straight along +z to the direction (-8, 0,
  // -8), a turn of 135 degrees, so an aim fixed at the start of the shot could not pass.
  Frames(240);
  const Vector3 toMoved = glm::normalize(subject->GetTransform().position() - Camera().position());
  EXPECT_GT(glm::dot(Camera().forward(), toMoved), 0.999f);
  // A plain follow ends tracking.
  cameras->MoveToAndSmoothFollow(angle->GetTransform(), 0.2f, true);
  EXPECT_FALSE(cameras->InTrackingMode());
}

TEST_F(CustomCameraControlTest, AFollowWithoutResetKeepsTheMomentumOfTheLastOne) {
  engine::SceneObject* next = engine::SceneObject::Create("Next");
  next->GetTransform().SetPosition(Vector3(4, 1.5f, 12));
  struct Case {
    bool resetVelocity;
    bool keepsMoving;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.resetVelocity);
    // Brings both passes back to the learner's eyes with the camera off, so they build up the same
    // speed before the switch.
    cameras->MoveToPlayer(0);
    ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, 0.5f, true));
    Frames(10);  // under way towards the angle
    const Vector3 before = Camera().position();
    // The next viewpoint lies straight on: the camera's own speed carries it on or not.
    cameras->MoveToAndSmoothFollow(next->GetTransform(), 0.5f, c.resetVelocity);
    // One millisecond is too short for a follow starting from rest to get going. The limit of 1e-3
    // units in that time equals one unit a second, which separates a camera that kept its speed
    // from one that was stopped.
    Frames(1, 0.001f);
    const float moved = glm::length(Camera().position() - before);
    EXPECT_EQ(moved > 1e-3f, c.keepsMoving) << moved;
  }
}

TEST_F(CustomCameraControlTest, AFollowAtItsTargetSurvivesAFrameWithoutTime) {
  ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, 0.1f, true));
  Frames(240);
  ASSERT_LT(DistanceToAngle(), 1e-3f);
  // At the target, a velocity worked out by dividing distance by frame time would be zero over
  // zero. The NaN would then persist through later steps, so the viewpoint is moved afterwards to
  // show that the follow still works.
  Frames(1, 0.0f);
  angle->GetTransform().SetPosition(Vector3(-3, 1.5f, 2));
  Frames(240);
  EXPECT_LT(DistanceToAngle(), 0.01f) << "no velocity went bad on the empty frame";
}

TEST_F(CustomCameraControlTest, APresetFollowFramesTheCharacterAndFreezesTheLearner) {
  ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, 0.4f, true));
  EXPECT_TRUE(cameras->IsCustomCameraActive());
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::FREEZE);
  EXPECT_TRUE(cameras->InFollowMode());
  EXPECT_FALSE(cameras->InPanningMode());
  // Comparing addresses shows that the live transform is followed and not a stored pose; the move
  // at the end of the test depends on that.
  EXPECT_EQ(cameras->FollowTransform(), &angle->GetTransform());
  EXPECT_FLOAT_EQ(cameras->CameraSmoothTime(), 0.4f);
  // The shot starts from the learner's eyes and closes in on the preset.
  EXPECT_NEAR(Camera().position().y, 1.7f, 1e-4f);
  const float before = DistanceToAngle();
  Frames(10);
  const float after = DistanceToAngle();
  EXPECT_LT(after, before);
  Frames(240);
  EXPECT_LT(DistanceToAngle(), 0.01f);
  // A viewpoint that moves keeps being followed.
  angle->GetTransform().SetPosition(Vector3(-3, 1.5f, 2));
  Frames(240);
  EXPECT_LT(DistanceToAngle(), 0.01f);
}

TEST_F(CustomCameraControlTest, BlendsTakeTheirTimeAndAZeroBlendCuts) {
  struct Case {
    float blend;
    int framesToArrive;  // at 60 frames a second
  };
  // Half a second is 30 frames, and 32 leaves two to spare. The first wait of 16 frames ends
  // mid-blend, the second brings the total to 48.
  for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 32}}) {
    SCOPED_TRACE(c.blend);
    // The zero blend leaves the camera standing on the viewpoint. Without switching it off, the
    // next case would start from there instead of from the eyes, and its distance would be zero
    // from the outset.
    cameras->DisableCustomCamera();
    ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, c.blend, false));
    EXPECT_TRUE(cameras->InPanningMode());
    EXPECT_FALSE(cameras->InFollowMode());
    if (c.framesToArrive == 0) {
      EXPECT_LT(DistanceToAngle(), 1e-4f);
      continue;
    }
    EXPECT_GT(DistanceToAngle(), 1.0f);
    EXPECT_FLOAT_EQ(cameras->BlendDuration(), c.blend);
    Frames(c.framesToArrive / 2);
    EXPECT_GT(DistanceToAngle(), 1e-3f);
    Frames(c.framesToArrive);
    EXPECT_LT(DistanceToAngle(), 1e-4f);
    EXPECT_FLOAT_EQ(cameras->BlendDuration(), 0.0f);
    // A blend that does not hand back leaves the camera on.
    EXPECT_TRUE(cameras->IsCustomCameraActive());
  }
}

TEST_F(CustomCameraControlTest, HandingBackToTheLearnerEndsTheShot) {
  ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, 0.0f, false));
  cameras->MoveToPlayer(0.25f);
  // The learner stays frozen while the camera travels back; control returns only when the blend
  // ends, after 15 of the 30 frames below.
  EXPECT_TRUE(cameras->IsCustomCameraActive());
  Frames(30);
  EXPECT_FALSE(cameras->IsCustomCameraActive());
  EXPECT_FALSE(cameras->InPanningMode());
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::PLAYER_CONTROLLER);
  EXPECT_NEAR(glm::length(Camera().position() - eyes->GetTransform().position()), 0.0f, 1e-4f);
}

TEST_F(CustomCameraControlTest, AMissingPresetOrCharacterMovesNothing) {
  const Vector3 before = Camera().position();
  EXPECT_FALSE(cameras->SetCustomCamera("Wide", npc, 0.4f, true));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Child not found"), 1);
  EXPECT_FALSE(cameras->SetCustomCamera("CloseUp", nullptr, 0.4f, true));
  EXPECT_FALSE(cameras->IsCustomCameraActive());
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::PLAYER_CONTROLLER);
  EXPECT_EQ(Camera().position(), before);
}

TEST_F(CustomCameraControlTest, ABlendRunningWhenTheControlIsDestroyedStopsWhereItIs) {
  ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, 1.0f, false));
  Frames(10);
  ASSERT_GT(DistanceToAngle(), 0.1f) << "still on its way";
  // The camera is an object of its own and stays; only the blend that drove it goes.
  engine::Ref<engine::SceneObject> camera = &Camera().Owner();
  const Vector3 stoppedAt = camera->GetTransform().position();
  // The blend is 10 frames into its 60. From here on the camera is reached through the Ref, since
  // the control that Camera() asks is gone.
  engine::DestroyImmediate(learner);
  EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0);
  Frames(90);  // past the blend's end: its completion must not reach the destroyed control
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->GetTransform().position(), stoppedAt) << "nothing moves it any more";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

// Hands back mid-way: StopTweens ends the hand-back at once; a new shot takes the camera over.
TEST_F(CustomCameraControlTest, AStoppedHandBackStillGivesControlBack) {
  ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, 0.0f, false));
  cameras->MoveToPlayer(0.5f);
  Frames(5);
  ASSERT_TRUE(cameras->IsCustomCameraActive());
  cameras->StopTweens();
  EXPECT_FALSE(cameras->IsCustomCameraActive());
  EXPECT_FALSE(cameras->InPanningMode());
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::PLAYER_CONTROLLER);
  EXPECT_TRUE(eyesCamera->enabled());

  cameras->MoveToPlayer(0);
  ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, 0.0f, false));
  cameras->MoveToPlayer(0.5f);
  Frames(5);
  // Replaces the hand-back while it is still running. Its completion has to be dropped along with
  // its movement.
  ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, 0.3f, false));
  // One second outlasts both the new 0.3 second blend and the 0.42 seconds the hand-back had left,
  // so a leftover completion would have switched the camera off by now.
  Frames(60);
  EXPECT_TRUE(cameras->IsCustomCameraActive()) << "the new shot owns the camera";
  EXPECT_LT(DistanceToAngle(), 1e-4f);
  // Stopping a blend that does not hand back leaves the camera on.
  ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, 0.3f, false));
  cameras->StopTweens();
  EXPECT_TRUE(cameras->IsCustomCameraActive());
}

TEST_F(CustomCameraControlTest, HandingBackAtOnceReturnsControlInTheSameCall) {
  ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, 0.0f, false));
  cameras->MoveToPlayer(0);
  EXPECT_FALSE(cameras->IsCustomCameraActive());
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::PLAYER_CONTROLLER);
  // No frame is run in this test: a zero blend must finish inside the call, so a caller can rely
  // on the state straight after it.
  EXPECT_EQ(Camera().position(), eyes->GetTransform().position());
}

// Adds a shot named Pan, whose x runs from 3 at the start to -3 after one second, so that the sign
// of x tells the two ends of the clip apart.
class CameraAnimationTest : public CustomCameraControlTest {
 protected:
  void SetUp() override {
    CustomCameraControlTest::SetUp();
    auto clip = engine::AnimationClip::FromJson(
        nlohmann::json::parse(R"({"length": 1, "position": {"x": [[0, 3], [1, -3]]}})"), "pan");
    ASSERT_TRUE(clip);
    cameras->animations.push_back(
        {"Pan", std::make_shared<const engine::AnimationClip>(std::move(*clip))});
  }
};

TEST_F(CameraAnimationTest, AnAnimationOnAnIdleCameraHandsBackAfterItsCallback) {
  const Vector3 before = Camera().position();
  bool activeInCallback = false;
  Vector3 poseInCallback;
  int calls = 0;
  cameras->PlayAnimation("Pan", true, [&] {
    ++calls;
    activeInCallback = cameras->IsCustomCameraActive();
    poseInCallback = Camera().position();
  });
  EXPECT_TRUE(cameras->IsCustomCameraActive());
  EXPECT_TRUE(cameras->InAnimationMode());
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::FREEZE);
  // The clip's first pose is applied within the call, so no frame shows the old viewpoint.
  EXPECT_FLOAT_EQ(Camera().position().x, 3.0f);
  Frames(30);
  EXPECT_EQ(calls, 0);
  // Makes 62 frames in all, two past the end of the clip.
  Frames(32);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(activeInCallback);
  EXPECT_FLOAT_EQ(poseInCallback.x, -3.0f) << "the callback sees the end of the shot";
  EXPECT_FALSE(cameras->InAnimationMode());
  EXPECT_FALSE(cameras->IsCustomCameraActive());
  // The pose from before the shot is put back on handing over, and only after the callback, which
  // still saw x at -3.
  EXPECT_EQ(Camera().position(), before);
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::PLAYER_CONTROLLER);
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "FINISHED PLAYING ANIM"), 1);
}

TEST_F(CameraAnimationTest, ADoneCallbackRunsOnlyForItsOwnAnimation) {
  int calls = 0;
  cameras->PlayAnimation("Pan", true, [&] { ++calls; });
  Frames(70);
  ASSERT_EQ(calls, 1);
  // Started without a callback, this animation could inherit one that is still waiting. The first
  // has already run and must have been cleared, so the count stays at 1.
  cameras->PlayAnimation("Pan", true);
  Frames(70);
  EXPECT_EQ(calls, 1) << "a scenario step must not run twice";
}

TEST_F(CameraAnimationTest, AnAnimationOnAnActiveCameraNeverHandsBackAndUnknownNamesDoNothing) {
  // Sets up a follow on a camera that is on. The animation has to end that follow, or it would
  // pull the camera back to x = 4.
  ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, 0.0f, true));
  // Asks for a hand-back, but that applies only to a camera that was off when the animation began.
  cameras->PlayAnimation("Pan", true);
  EXPECT_FALSE(cameras->InFollowMode());
  Frames(70);
  EXPECT_FALSE(cameras->InAnimationMode());
  EXPECT_TRUE(cameras->IsCustomCameraActive());
  EXPECT_FLOAT_EQ(Camera().position().x, -3.0f) << "the follow stays off";

  cameras->MoveToPlayer(0);
  // Removes the message left by the Pan shot, so the count below belongs to the unknown name
  // alone.
  log.Clear();
  cameras->PlayAnimation("NoSuchShot", true);
  EXPECT_FALSE(cameras->InAnimationMode());
  EXPECT_FALSE(cameras->IsCustomCameraActive());
  EXPECT_EQ(log.Count(engine::LogLevel::Message), 0);
}

TEST_F(CustomCameraControlTest, SceneAnimationsLoadTheirClipAssets) {
  const engine::TypeInfo* info = engine::TypeRegistry::Find(typeid(CustomCameraControl));
  ASSERT_NE(info, nullptr);
  const engine::FieldInfo* field = info->FindField("animations");
  ASSERT_NE(field, nullptr);
  // Sets the field from JSON through its registered setter. The second entry names a clip that
  // does not exist; it is kept with a null animation instead of being dropped.
  field->setter(cameras, nlohmann::json::parse(
                             R"([{"name": "GalleyPan", "animation": "camera/GalleyPan"},
                                 {"name": "Lost", "animation": "camera/NoSuchClip"}])"));
  ASSERT_EQ(cameras->animations.size(), 2u);
  ASSERT_NE(cameras->animations[0].Animation(), nullptr);
  EXPECT_EQ(cameras->animations[0].Name(), "GalleyPan");
  EXPECT_EQ(cameras->animations[1].Animation(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "camera/NoSuchClip not found"), 1);
  // A shot whose clip did not load plays nothing.
  cameras->PlayAnimation("Lost", true);
  EXPECT_FALSE(cameras->IsCustomCameraActive());
  cameras->PlayAnimation("GalleyPan", true);
  EXPECT_TRUE(cameras->InAnimationMode());
  // A single object in place of an array is refused with an error.
  field->setter(cameras, nlohmann::json::parse(R"({"name": "x"})"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "animations is not a list"), 1);
}

TEST_F(CustomCameraControlTest, DialogEffectsNeedAHighQualityToComeOn) {
  // Sits on the eyes, a child of the control's object, which is where the switch looks for the
  // effect.
  auto* effect = eyes->AddComponent<DepthOfFieldEffect>();
  effect->SetEnabled(false);
  struct Case {
    int quality;
    bool enable;
    bool startsOn;
    bool on;
  };
  // Levels 2 and 3 lie on either side of the limit for switching on. Switching off is tried at 0
  // and at 3, starting from an enabled effect, to show that it ignores the level.
  for (const Case& c : {Case{2, true, false, false}, Case{3, true, false, true},
                        Case{0, false, true, false}, Case{3, false, true, false}}) {
    SCOPED_TRACE(c.quality);
    engine::QualitySettings::SetQualityLevel(c.quality);
    effect->SetEnabled(c.startsOn);
    cameras->ToggleDialogEffects(c.enable);
    EXPECT_EQ(effect->enabled(), c.on);
  }
  // The quality level is shared state outside the fixture, so it is put back for the tests that
  // follow.
  engine::QualitySettings::Reset();
}

}  // namespace
}  // namespace Core
