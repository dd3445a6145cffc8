#include "player/player_control.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "player/pointer.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using State = PlayerControl::SmoothMotion;

class PlayerControlTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject* body = engine::SceneObject::Create("Player");
    body->GetTransform().SetPosition({0, 1, 0});
    camera = engine::SceneObject::CreateChild("Camera", *body);
    camera->SetActive(false);
    control = body->AddComponent<PlayerControl>();
    engine::AudioListener::SetVolume(1);
    Pointer::SetLockMode(Pointer::kLocked);
  }
  PlayerControl* control = nullptr;
  engine::SceneObject* camera = nullptr;
};

TEST_F(PlayerControlTest, WakingStartsUnderPlayerControlWithTheCameraOn) {
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  EXPECT_TRUE(camera->activeSelf());
  EXPECT_FLOAT_EQ(control->StartPosY(), 1.0f);
  EXPECT_FALSE(control->IsTalking());
}

TEST_F(PlayerControlTest, NestedPausesChangeStateCursorAndSoundOnlyAtTheEdges) {
  control->SetState(State::NAV_MESH_CONTROLLER);
  control->Pause(true, true);
  EXPECT_EQ(control->State(), State::FREEZE);
  EXPECT_EQ(Pointer::LockMode(), Pointer::kFree);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
  control->Pause(true, false);
  control->Pause(false, false);
  EXPECT_TRUE(control->IsPaused());
  EXPECT_EQ(control->State(), State::FREEZE);
  EXPECT_EQ(Pointer::LockMode(), Pointer::kFree);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
  engine::Time::SetTimeScale(0);
  control->Pause(false, false);
  EXPECT_FALSE(control->IsPaused());
  EXPECT_EQ(control->State(), State::NAV_MESH_CONTROLLER);
  EXPECT_EQ(Pointer::LockMode(), Pointer::kLocked);  // as it was when the pause began
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(log.Contains(".Pause(pause = True, stopTime = True) ~ PauseCounter 1"));
}

TEST_F(PlayerControlTest, UnpauseWithoutAPauseStillRestoresAndAudioOnPauseKeepsTheSound) {
  control->Pause(false, false);
  EXPECT_EQ(control->PauseCounter(), 0);
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  control->audioOnPause = true;
  control->Pause(true, false);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
  engine::AudioListener::SetVolume(0.5f);
  control->Pause(false, false);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
}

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
  Frames(1);
  EXPECT_EQ(control->State(), State::FREEZE);
}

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

TEST_F(PlayerControlTest, ControllerContractFreezesAndKeepsSensitivity) {
  control->Freeze();
  EXPECT_EQ(control->State(), State::FREEZE);
  EXPECT_FALSE(control->IsFrozen());  // reports the camera lock, not the state
  control->SetLockCameraState(true);
  EXPECT_TRUE(control->IsFrozen());
  EXPECT_TRUE(log.Contains("LockCameraState: False -> True"));
  control->Unfreeze();
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  EXPECT_FLOAT_EQ(control->AxisSensitivity(), 1.0f);
  control->SetAxisSensitivity(2.5f);
  EXPECT_FLOAT_EQ(control->AxisSensitivity(), 2.5f);
}

}  // namespace
}  // namespace Core
