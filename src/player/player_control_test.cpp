/*
 * Drives the learner's control state machine through its public calls and simulated frames, then
 * checks the state, cursor, sound, log and body pose that result. The first group uses a bare body
 * with a camera child to cover waking, pausing, give-back, footsteps and the floor hold. The
 * second builds a walkable floor with an agent and covers clicks, walks, camera rays and the walk
 * marker. Pointer mode, volume, time scale and settings are reached through static calls rather
 * than through the control, so tests set a known value first or put back what they changed.
 */
#include "player/player_control.h"

#include <gtest/gtest.h>

#include "app/brisdal_sim.h"
#include "app/settings.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/smoothing.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "player/nav_point_icon.h"
#include "player/pointer.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using State = PlayerControl::SmoothMotion;

// A body without an agent or floor, enough for everything except walking. Each starting value
// differs from what the control should produce, so a check cannot pass merely because nothing
// happened.
class PlayerControlTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject* body = engine::SceneObject::Create("Player");
    body->GetTransform().SetPosition({0, 1, 0});
    camera = engine::SceneObject::CreateChild("Camera", *body);
    // Camera and listener are switched off before the control is added, because waking happens
    // inside AddComponent: the waking test runs no frame and already finds both on. The body's
    // height must also be set by then, since it becomes StartPosY.
    camera->SetActive(false);
    listener = camera->AddComponent<engine::AudioListener>();
    listener->SetEnabled(false);
    control = body->AddComponent<PlayerControl>();
    engine::AudioListener::SetVolume(1);
    // Locked is the opposite of what a pause sets, so a restored cursor can be told from one that
    // simply stayed free.
    Pointer::SetLockMode(Pointer::kLocked);
  }
  PlayerControl* control = nullptr;
  engine::SceneObject* camera = nullptr;
  engine::AudioListener* listener = nullptr;
};

TEST_F(PlayerControlTest, WakingStartsUnderPlayerControlWithTheCameraOn) {
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  EXPECT_TRUE(camera->activeSelf());
  EXPECT_EQ(camera->tag(), "MainCamera");
  EXPECT_TRUE(listener->enabled()) << "the learner hears from the camera";
  EXPECT_FLOAT_EQ(control->StartPosY(), 1.0f);
  EXPECT_FALSE(control->IsTalking());
}

TEST_F(PlayerControlTest, NestedPausesChangeStateCursorAndSoundOnlyAtTheEdges) {
  // A walk rather than the default state, so the last unpause has to bring back the saved state
  // and cannot pass by falling back to PLAYER_CONTROLLER.
  control->SetState(State::NAV_MESH_CONTROLLER);
  control->Pause(true, true);
  EXPECT_EQ(control->State(), State::FREEZE);
  EXPECT_EQ(Pointer::LockMode(), Pointer::kFree);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
  // The count goes 1, 2, 1 here. Only the steps from 0 to 1 and from 1 to 0 may touch state,
  // cursor and sound, so an inner panel that closes leaves the outer one's pause whole.
  control->Pause(true, false);
  control->Pause(false, false);
  EXPECT_TRUE(control->IsPaused());
  EXPECT_EQ(control->State(), State::FREEZE);
  EXPECT_EQ(Pointer::LockMode(), Pointer::kFree);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
  // The test stops time itself, as Pause only logs its stopTime argument. The last unpause must
  // still set the scale to 1.
  engine::Time::SetTimeScale(0);
  control->Pause(false, false);
  EXPECT_FALSE(control->IsPaused());
  EXPECT_EQ(control->State(), State::NAV_MESH_CONTROLLER);
  EXPECT_EQ(Pointer::LockMode(), Pointer::kLocked);  // as it was when the pause began
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(log.Contains(".Pause(pause = True, stopTime = True) ~ PauseCounter 1"));
}

// The count must stay at 0 and not drop to -1, or the next pause would only bring it back to 0 and
// IsPaused would stay false. The value 0.5 is neither muted nor full, so a stray mute or reset
// would show.
TEST_F(PlayerControlTest, UnpauseWithoutAPauseLeavesAConversationsFreezeAndTheTimeScale) {
  control->SetState(State::FREEZE);
  engine::Time::SetTimeScale(0.5f);
  engine::AudioListener::SetVolume(0.5f);
  control->Pause(false, false);
  EXPECT_EQ(control->PauseCounter(), 0);
  EXPECT_EQ(control->State(), State::FREEZE);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.5f);
  EXPECT_EQ(Pointer::LockMode(), Pointer::kLocked);
  engine::Time::SetTimeScale(1);
}

// The volume from before the pause is not remembered: 0.5 survives the pause itself, but the last
// unpause sets 1 even though this pause never muted anything.
TEST_F(PlayerControlTest, AudioOnPauseKeepsTheSoundButTheLastUnpauseSetsItFull) {
  control->audioOnPause = true;
  engine::AudioListener::SetVolume(0.5f);
  control->Pause(true, false);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.5f);
  control->Pause(false, false);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
}

TEST_F(PlayerControlTest, FootstepsComeOncePerDelayAtARandomPitch) {
  control->MakeWalkSound();  // no sound: nothing happens
  auto* audio = control->Owner().AddComponent<engine::AudioSource>();
  control->footStepAudio = audio;
  // A pitch of 2 lies outside the random range of 0.8 to 1.2, so it works as a marker: while it is
  // still 2 no step has played.
  audio->SetPitch(2.0f);
  Frames(1, 0.5f);
  control->MakeWalkSound();
  EXPECT_FLOAT_EQ(audio->pitch(), 2.0f) << "0.5 s is within the delay";
  // 0.5 + 0.2 = 0.7 s, which passes the default footstepAudioDelay of 0.65 s.
  Frames(1, 0.2f);
  control->MakeWalkSound();
  EXPECT_GE(audio->pitch(), 0.8f);
  EXPECT_LE(audio->pitch(), 1.2f);
}

// The click that ends an interaction must not also count as the learner's first input. The button
// is pressed in frame 1, held in frame 2 and released in frame 3, so control comes back in frame
// 4, the first with no button activity.
TEST_F(PlayerControlTest, GiveBackWaitsForTheLeftButtonAndFreezeCancelsIt) {
  control->SetState(State::FREEZE);
  control->GiveBackPlayerControlNextTick(State::PLAYER_CONTROLLER);
  engine::Input::SetMouseButton(0, true);
  Frames(2);  // pressed, then held
  EXPECT_EQ(control->State(), State::FREEZE);
  engine::Input::SetMouseButton(0, false);
  Frames(1);  // released this frame
  EXPECT_EQ(control->State(), State::FREEZE);
  Frames(1);
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  EXPECT_FALSE(control->ReturnToPlayerControlNextTick());

  control->GiveBackPlayerControlNextTick(State::PLAYER_CONTROLLER);
  control->SetState(State::LOOK_AT_ABOVE);  // any other state keeps it
  EXPECT_TRUE(control->ReturnToPlayerControlNextTick());
  control->SetState(State::FREEZE);
  EXPECT_FALSE(control->ReturnToPlayerControlNextTick());
  // The button is idle in this frame, so a give-back that was still pending would take effect now
  // and end the freeze.
  Frames(1);
  EXPECT_EQ(control->State(), State::FREEZE);
}

// The floor height is the 1.0 the body woke at. A drop of 0.05 is tolerated, a drop of 0.5 is
// lifted back, and in FREEZE the same drop stays because the correction belongs to player control.
TEST_F(PlayerControlTest, DeltaPositionAndFloorFollowTheBody) {
  Frames(1);
  control->GetTransform().SetPosition({0, 0.95f, 0});  // within 0.1: kept
  Frames(1);
  EXPECT_FLOAT_EQ(control->GetTransform().position().y, 0.95f);
  control->GetTransform().SetPosition({2, 0.5f, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(control->GetTransform().position().y, 1.0f);  // lifted back
  control->SetState(State::FREEZE);
  control->GetTransform().SetPosition({2, 0.5f, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(control->GetTransform().position().y, 0.5f);  // only under player control
  EXPECT_EQ(control->DeltaPosition(), engine::Vector3(0, 0, 0));
}

// The sensitivity is a stored device preference, so the first reading of 1 holds only when no
// value was saved before. The freeze checks keep two things apart: Freeze changes the state, while
// IsFrozen follows the camera lock alone.
TEST_F(PlayerControlTest, ControllerContractFreezesAndKeepsSensitivity) {
  control->Freeze();
  EXPECT_EQ(control->State(), State::FREEZE);
  EXPECT_FALSE(control->IsFrozen()) << "reports the camera lock, not the state";
  control->SetLockCameraState(true);
  EXPECT_TRUE(control->IsFrozen());
  EXPECT_TRUE(log.Contains("LockCameraState: False -> True"));
  control->Unfreeze();
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  EXPECT_FLOAT_EQ(control->AxisSensitivity(), 1.0f);
  control->SetAxisSensitivity(2.5f);
  EXPECT_FLOAT_EQ(control->AxisSensitivity(), 2.5f);
}

// The learner on a 20 x 20 floor (top at y = 0), its camera looking straight down from 1.6 m.
class ClickToWalkTest : public testsupport::EngineTest {
 protected:
  // Order matters: the floor has to exist before the mesh is built, and the camera child before
  // the control wakes. The box is centred at -0.5 and 1 high, which puts its top at y = 0.
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(800, 600);
    floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    floor->SetTag("Floor");
    auto* surface = engine::SceneObject::Create("surface")->AddComponent<engine::NavMeshSurface>();
    surface->buildOnStart = false;
    ASSERT_TRUE(surface->Build());
    body = engine::SceneObject::Create("Player");
    agent = body->AddComponent<engine::NavMeshAgent>();
    camera = engine::SceneObject::CreateChild("Camera", *body);
    camera->GetTransform().SetLocalPosition({0, 1.6f, 0});
    camera->GetTransform().SetEulerAngles({90, 0, 0});
    control = body->AddComponent<PlayerControl>();
    // A bit mask in which 1 means layer 0, where these boxes lie. The control's own default of 0
    // selects no layer, so no click would find the floor.
    control->navMeshLayerMask = 1;
    control->SetShowDebugLogs(false);
    control->onNavmeshControllerReachedDestination.Add([this] { ++arrivals; });
  }
  // The collider makes the box visible to the click ray, the source makes it count for the
  // navigation mesh. The mesh takes in a new box only at the next Build, so one added later blocks
  // clicks but not paths.
  engine::SceneObject* Box(const std::string& name, engine::Vector3 at, engine::Vector3 size) {
    engine::SceneObject* object = engine::SceneObject::Create(name);
    object->GetTransform().SetPosition(at);
    object->AddComponent<engine::BoxCollider>()->SetSize(size);
    object->AddComponent<engine::NavMeshSource>();
    return object;
  }
  // Steps frames of 0.05 s until the walk ends or the time is up. The time is only an upper limit,
  // so callers check the state afterwards to learn which of the two happened.
  void Walk(float seconds) {
    for (float t = 0; t < seconds && control->State() == State::NAV_MESH_CONTROLLER; t += 0.05f) {
      Frames(1, 0.05f);
    }
  }
  engine::SceneObject* floor = nullptr;
  engine::SceneObject* body = nullptr;
  engine::SceneObject* camera = nullptr;
  engine::NavMeshAgent* agent = nullptr;
  PlayerControl* control = nullptr;
  int arrivals = 0;
};

// From 1.6 m up with a 60 degree view the screen covers about 2.5 x 1.8 m of floor, so every point
// here hits it and a refusal can only come from a corner. On this 800 x 600 screen the corners are
// x above 725 with y below 100, and x below 190 with y below 50. The cases sit on both sides of
// each edge.
TEST_F(ClickToWalkTest, TheButtonCornersNeverWalk) {
  struct Case {
    engine::Vector2 at;
    bool walks;
  };
  const Case cases[] = {
      {{726, 99}, false}, {{725, 99}, true}, {{726, 100}, true}, {{189, 49}, false},
      {{190, 49}, true},  {{189, 50}, true}, {{400, 300}, true},
  };
  for (const Case& c : cases) {
    // A case that walked leaves the control in NAV_MESH_CONTROLLER, which would make the next
    // refusal look like a walk.
    control->SetState(State::PLAYER_CONTROLLER);
    control->WalkToScreenPosition(c.at);
    EXPECT_EQ(control->State() == State::NAV_MESH_CONTROLLER, c.walks)
        << "at " << c.at.x << ", " << c.at.y;
  }
}

TEST_F(ClickToWalkTest, OnlyTheFloorIsWalkedToUnlessTheSettingsSayEverything) {
  engine::SceneObject* crate = Box("crate", {0, 0.25f, 0}, {1, 0.5f, 1});
  crate->SetTag("ClickInteraction");
  control->WalkToScreenPosition({400, 300});
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER) << "the click belongs to the crate";
  crate->SetTag("Untagged");
  control->WalkToScreenPosition({400, 300});
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER) << "not the floor";
  // The settings object is shared through Instance(), so the flag is cleared again below, before
  // the mask check and later tests.
  Settings::Instance().UseClickWalkOnEverything = true;
  control->WalkToScreenPosition({400, 300});
  EXPECT_EQ(control->State(), State::NAV_MESH_CONTROLLER);
  Settings::Instance().UseClickWalkOnEverything = false;

  // Brings the state back to PLAYER_CONTROLLER, so the last check shows that the masked click
  // started nothing.
  control->StopNavigation();
  control->navMeshLayerMask = 1 << 5;
  control->WalkToScreenPosition({400, 300});
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER) << "no layer of the mask is hit";
}

TEST_F(ClickToWalkTest, AWalkEndsAtTheStoppingDistanceAndRaisesTheArrivalOnce) {
  control->WalkToDestination({4, 0, 0}, false, true);
  Walk(10);
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  // Multiplying by (1, 0, 1) drops the height, since arrival is judged horizontally. The extra
  // 0.05 allows for a small overshoot of the stopping distance.
  EXPECT_LE(glm::distance(body->GetTransform().position() * engine::Vector3(1, 0, 1),
                          engine::Vector3(4, 0, 0)),
            0.5f + 0.05f);
  EXPECT_EQ(arrivals, 1);
  EXPECT_TRUE(agent->isStopped());

  // A plain walk does not arm the event again; one with a direction does.
  control->WalkToDestination({-4, 0, 0}, false, false);
  Walk(10);
  EXPECT_EQ(arrivals, 1);
  control->WalkToDestinationWithDirection({0, 0, 4}, {0, 90, 0}, false, 0.5f, false);
  // The previous arrival stopped the agent, so a new walk has to release it or the body would
  // never move.
  EXPECT_FALSE(agent->isStopped());
  Walk(15);
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  EXPECT_EQ(arrivals, 2);
  EXPECT_NEAR(engine::DeltaAngle(body->GetTransform().eulerAngles().y, 90), 0, 1.0f);
}

// With shouldHandleArrival set and no end rotation, reaching the destination does not finish the
// walk: the state stays and no event is raised. Something else must end it, here a drag, which
// goes through the normal ending and raises the event then.
TEST_F(ClickToWalkTest, AWalkThatHandlesArrivalWithoutAnEndRotationStaysOpen) {
  control->WalkToDestination({2, 0, 0}, true, false);
  Walk(5);
  EXPECT_EQ(control->State(), State::NAV_MESH_CONTROLLER);
  EXPECT_TRUE(control->IsNavmeshControllerAtDestination());
  EXPECT_EQ(arrivals, 0);
  control->TouchMove(0, {1, 1}, {1, 0});
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  EXPECT_EQ(arrivals, 1);
}

// The camera starts out looking straight down and the cook's head is at camera height, so both the
// body's yaw and the camera's pitch have to turn. A dot product above 0.99 means within about 8
// degrees. The ban on breaking off lasts for this one walk.
TEST_F(ClickToWalkTest, AWalkToALookTargetEndsFacingIt) {
  engine::SceneObject* cook = engine::SceneObject::Create("cook");
  cook->GetTransform().SetPosition({3, 1.6f, -3});
  control->WalkToDestinationAndLookAtTransform({3, 0, 0}, &cook->GetTransform(), 0.5f, false);
  EXPECT_FALSE(control->CanUserAbortNavigation());
  Walk(15);
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  EXPECT_TRUE(control->CanUserAbortNavigation());
  EXPECT_FLOAT_EQ(control->NavigationStoppingDistance(), 0.5f);
  const engine::Vector3 toCook =
      cook->GetTransform().position() - camera->GetTransform().position();
  EXPECT_GT(glm::dot(glm::normalize(toCook), camera->GetTransform().forward()), 0.99f);
}

TEST_F(ClickToWalkTest, ATapWalksOnlyWithClickToWalkOnAndTheLearnerInControl) {
  control->TouchTap(0, {400, 300});
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  control->enableNavMeshNavigation = true;
  control->SetState(State::FREEZE);
  control->TouchTap(0, {400, 300});
  EXPECT_EQ(control->State(), State::FREEZE);
  control->SetState(State::PLAYER_CONTROLLER);
  control->TouchTap(0, {400, 300});
  EXPECT_EQ(control->State(), State::NAV_MESH_CONTROLLER);
}

TEST_F(ClickToWalkTest, TheCamerasOwnLensGivesTheRayAndABareTransformAPinhole) {
  // The point must lie off centre, because the ray through the middle of the screen is the same
  // for every field of view. The pinhole ray is taken before the lens is added, as afterwards the
  // lens answers.
  const engine::Vector2 corner{700, 500};
  const PlayerControl::Ray pinhole =
      PlayerControl::ScreenPointToRay(camera->GetTransform(), corner);
  auto* lens = camera->AddComponent<engine::Camera>();
  lens->SetFieldOfView(100);
  engine::Vector3 origin, direction;
  lens->ScreenPointToRay(corner, origin, direction);
  const PlayerControl::Ray ray = PlayerControl::ScreenPointToRay(camera->GetTransform(), corner);
  EXPECT_NEAR(glm::distance(ray.direction, glm::normalize(direction)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(ray.origin, origin), 0, 1e-4f);
  EXPECT_GT(glm::distance(ray.direction, pinhole.direction), 0.05f) << "the wider lens is used";
}

// The hub must exist before the marker starts, as the marker registers with it in its first frame
// and the control finds it through the hub.
TEST_F(ClickToWalkTest, TheHubsWalkMarkerShowsTheEndOfAMarkedWalkUntilItEnds) {
  engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
  auto* marker = engine::SceneObject::Create("marker")->AddComponent<NavPointIcon>();
  Frames(1);  // the marker registers when its scene starts
  ASSERT_EQ(BrisdalSim::Instance()->NavPointIcon().Get(), marker);

  control->WalkToDestination({4, 0, 2}, false, true);
  EXPECT_TRUE(marker->IsShown());
  EXPECT_NEAR(marker->MarkedPoint().x, 4, 0.05f);
  EXPECT_NEAR(marker->MarkedPoint().z, 2, 0.05f);
  Walk(10);
  EXPECT_FALSE(marker->IsShown()) << "the walk ended";

  // A walk that asks for no marker hides one left from before; a walk with a distance leaves it.
  marker->SetMarker(engine::Vector3(9, 0, 9));
  control->WalkToDestination({-4, 0, 0}, true, false);
  EXPECT_FALSE(marker->IsShown());
  control->WalkToDestinationWithDirection({0, 0, -4}, {0, 0, 0}, false, 0.5f, true);
  EXPECT_TRUE(marker->IsShown());
  EXPECT_NEAR(marker->MarkedPoint().z, -4, 0.05f);
  // This walk heads for z = 4 yet the marker stays at -4 from the walk before: this call neither
  // moves nor hides it. Ending the walk still hides it.
  control->WalktToDestinationWithDistance({0, 0, 4}, 1);
  EXPECT_NEAR(marker->MarkedPoint().z, -4, 0.05f);
  control->StopNavigation();
  EXPECT_FALSE(marker->IsShown());

  // A click on the floor marks where it walks to.
  control->WalkToScreenPosition({400, 300});
  EXPECT_TRUE(marker->IsShown());
}

TEST_F(ClickToWalkTest, TheMarkerStandsAtThePathsEndOnceItIsPlanned) {
  auto* marker = engine::SceneObject::Create("marker")->AddComponent<NavPointIcon>();
  // The counter spans x 1.5 to 2.5 and z -3 to 3, right across the straight line to (4, 0, 0). It
  // becomes an obstacle only because walkable is cleared before the mesh is built again.
  Box("counter", {2, 0.5f, 0}, {1, 1, 6})->GetComponent<engine::NavMeshSource>()->walkable = false;
  ASSERT_TRUE(engine::Scenes::FindObjectOfType<engine::NavMeshSurface>()->Build());
  Frames(1);
  ASSERT_TRUE(agent->SetDestination({4, 0, 0}));
  // Still being planned: the destination, not the learner's own feet.
  marker->SetMarker(*agent);
  EXPECT_NEAR(marker->MarkedPoint().x, agent->destination().x, 1e-4f);
  // Planning finishes in a frame, not in SetDestination. From here the marker takes the last path
  // corner, and more than two corners prove that the path bends around the counter.
  Frames(1);
  ASSERT_TRUE(agent->hasPath());
  ASSERT_GT(agent->pathCorners().size(), 2u) << "around the counter";
  marker->SetMarker(*agent);
  EXPECT_EQ(marker->MarkedPoint(), agent->pathCorners().back());
  EXPECT_NEAR(marker->MarkedPoint().x, 4, 0.1f);
}

}  // namespace
}  // namespace Core
