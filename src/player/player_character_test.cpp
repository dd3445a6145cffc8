#include "player/player_character.h"

#include <gtest/gtest.h>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "characters/character.h"
#include "dialogs/storyline.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::Vector3;
using MessageSystem::Message;
using MessageSystem::ObjectArray;
using Perspective = PlayerCharacter::Perspective;

// The learner at (1, 1, 2) facing +z with its camera 0.6 up, a cinematic camera on the learner,
// and the visible body with its head 1.6 up; a cook stands at (1, 0, 6).
class PlayerCharacterTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    learner = engine::SceneObject::Create("Player");
    learner->GetTransform().SetPosition({1, 1, 2});
    eye = engine::SceneObject::CreateChild("Camera", *learner);
    eye->GetTransform().SetLocalPosition({0, 0.6f, 0});
    lens = eye->AddComponent<engine::Camera>();
    lens->cullingMask = 0x7fff;
    control = learner->AddComponent<PlayerControl>();
    control->debug = false;
    player = learner->AddComponent<Player>();
    cinematic = learner->AddComponent<CustomCameraControl>();
    player->SetCustomCameraControl(cinematic);

    auto* bodyObject = engine::SceneObject::Create("Body");
    animator = bodyObject->AddComponent<engine::Animator>();
    headObject = engine::SceneObject::CreateChild("Head", *bodyObject);
    headObject->GetTransform().SetLocalPosition({0, 1.6f, 0});
    body = bodyObject->AddComponent<PlayerCharacter>();
    body->head = headObject;

    auto* group = engine::SceneObject::Create("CookSpot");
    cook = engine::SceneObject::CreateChild("Cook", *group)->AddComponent<Character>();
    cook->GetTransform().SetPosition({1, 0, 6});
    Frames(1);
  }
  static void Send(Message::Type type, MessageSystem::MessageData data) {
    DataCarrier::Instance().MessageBus().SendMessage(type, std::move(data));
    DataCarrier::Instance().MessageBus().Update();
  }
  void StartDialog(Character* partner) {
    Send(Message::Type::DIALOG_START, ObjectArray{std::any(), std::any(partner)});
  }
  // The learner's camera goes somewhere else (the cinematic camera films from outside).
  void CameraAway() { eye->GetTransform().SetPosition({5, 2, 5}); }
  void CameraIntoHead() { eye->GetTransform().SetPosition(headObject->GetTransform().position()); }
  bool BodyDrawn() const { return (lens->cullingMask & (1 << PlayerCharacter::kPlayerLayer)) != 0; }

  engine::SceneObject* learner = nullptr;
  engine::SceneObject* eye = nullptr;
  engine::Camera* lens = nullptr;
  PlayerControl* control = nullptr;
  Player* player = nullptr;
  CustomCameraControl* cinematic = nullptr;
  engine::Animator* animator = nullptr;
  engine::SceneObject* headObject = nullptr;
  PlayerCharacter* body = nullptr;
  Character* cook = nullptr;
};

TEST_F(PlayerCharacterTest, InFirstPersonTheBodyIsHiddenAndFollowsTheLearner) {
  EXPECT_EQ(body->followedBody.Get(), learner);
  EXPECT_EQ(body->allLayers, 0x7fff);
  EXPECT_FALSE(body->IsDisplaying());
  EXPECT_EQ(lens->cullingMask, body->excludePlayerLayer);
  EXPECT_FALSE(BodyDrawn());
  EXPECT_TRUE(animator->GetBool("Waiting"));
  // On the floor under the learner, a little ahead, turned as the learner is.
  learner->GetTransform().SetEulerAngles({0, 90, 0});
  Frames(1);
  const Vector3 at = body->GetTransform().position();
  EXPECT_NEAR(at.x, 1.1f, 1e-4f);
  EXPECT_NEAR(at.y, 0, 1e-4f);
  EXPECT_NEAR(at.z, 2, 1e-4f);
  EXPECT_NEAR(body->GetTransform().eulerAngles().y, 90, 0.01f);
  EXPECT_EQ(animator->GetFloat("Speed"), 0);
}

TEST_F(PlayerCharacterTest, AConversationShowsTheBodyUntilTheCameraIsBackInItsHead) {
  StartDialog(cook);
  EXPECT_EQ(body->State, Perspective::ThirdPerson);
  // Facing the cook.
  EXPECT_NEAR(glm::dot(body->GetTransform().forward(), Vector3(0, 0, 1)), 1, 0.05f);
  CameraAway();
  Frames(1);
  EXPECT_TRUE(BodyDrawn());
  EXPECT_EQ(animator->GetFloat("Speed"), 0);

  // While the cinematic camera runs the body stays visible, wherever the camera is.
  cinematic->SetIsCustomCameraActive(true);
  CameraIntoHead();
  Frames(1);
  EXPECT_TRUE(BodyDrawn());
  cinematic->SetIsCustomCameraActive(false);

  // The camera in the head hides the body but the conversation still runs: still third person.
  Frames(1);
  EXPECT_FALSE(BodyDrawn());
  EXPECT_EQ(body->State, Perspective::ThirdPerson);

  // The end steps the body back; first person only once the camera is back in the head.
  CameraAway();
  const Vector3 before = body->GetTransform().position();
  Send(Message::Type::DIALOG_END, {});
  EXPECT_NEAR(glm::distance(body->GetTransform().position(), before), 0.1f, 1e-4f);
  Frames(3);
  EXPECT_EQ(body->State, Perspective::ThirdPerson);
  EXPECT_TRUE(BodyDrawn());
  CameraIntoHead();
  Frames(1);
  EXPECT_EQ(body->State, Perspective::FirstPerson);
  EXPECT_FALSE(body->endingConversation);
  EXPECT_FALSE(BodyDrawn());
}

TEST_F(PlayerCharacterTest, WallsHiddenForTheViewComeBackOnReturn) {
  auto* wall = engine::SceneObject::Create("Wall");
  wall->GetTransform().SetPosition({1, 1.5f, 4});
  wall->AddComponent<engine::BoxCollider>()->SetSize({4, 3, 0.2f});
  wall->AddComponent<engine::Renderer>();
  auto* glassless = engine::SceneObject::Create("Frame");
  glassless->GetTransform().SetPosition({1, 1.5f, -1});
  glassless->AddComponent<engine::BoxCollider>()->SetSize({4, 3, 0.2f});
  Frames(1);
  const struct {
    Vector3 direction;
    float distance;
  } rays[] = {{{0, 0, 1}, 0.4f}, {{0, 0, -1}, 5}, {{0, 0, 1}, 5}};
  for (const auto& ray : rays) body->CheckForWall({1, 1.5f, 2}, ray.direction, ray.distance);
  ASSERT_EQ(body->walls.size(), 1u) << "too short a ray and an object without a renderer count not";
  EXPECT_FALSE(wall->activeSelf());

  StartDialog(cook);
  Send(Message::Type::DIALOG_END, {});
  CameraIntoHead();
  Frames(1);
  EXPECT_TRUE(wall->activeSelf());
  EXPECT_TRUE(body->walls.empty());
}

TEST_F(PlayerCharacterTest, DialogStartPayloadsThatCarryNoPartnerOrNoArray) {
  // No partner: third person, still facing where it did.
  const Vector3 facing = body->GetTransform().forward();
  StartDialog(nullptr);
  EXPECT_EQ(body->State, Perspective::ThirdPerson);
  EXPECT_EQ(body->GetTransform().forward(), facing);

  // Not an object array: an error, nothing changes, and the pump goes on to later messages.
  body->State = Perspective::FirstPerson;
  testsupport::LogCapture log;
  int later = 0;
  DataCarrier::Instance().MessageBus().Register(
      Message::Type::DIALOG_END, [&later](const MessageSystem::MessageData&) { ++later; });
  DataCarrier::Instance().MessageBus().SendMessage(Message::Type::DIALOG_START, std::any(42));
  DataCarrier::Instance().MessageBus().SendMessage(Message::Type::DIALOG_END, {});
  EXPECT_NO_THROW(DataCarrier::Instance().MessageBus().Update());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "object array"), 1);
  EXPECT_EQ(body->State, Perspective::FirstPerson);
  EXPECT_EQ(later, 1);
}

TEST_F(PlayerCharacterTest, TalkPosNextToThePartnerDecidesWhereTheBodyFaces) {
  auto* spot = engine::SceneObject::CreateChild("TalkPos", *cook->Owner().Parent());
  spot->GetTransform().SetPosition({4, 3, 2});
  spot->GetTransform().SetEulerAngles({0, 90, 0});
  StartDialog(cook);
  // Looks at (4 + 1, own height, 2): straight along +x from (1, 0, 2).
  EXPECT_NEAR(glm::dot(body->GetTransform().forward(), Vector3(1, 0, 0)), 1, 1e-3f);
}

TEST_F(PlayerCharacterTest, TalkingWhileTheStorylinesFocusIsTheBody) {
  auto* storyline = engine::SceneObject::Create("Story")->AddComponent<Storyline>();
  Frames(1);
  ASSERT_EQ(Storyline::HubStoryline(), storyline);
  storyline->DialogFocus = body;
  Frames(1);
  // No phrase is playing.
  EXPECT_FALSE(animator->GetBool("Talking"));
  // Looking: the focus is the body itself, so its partner's head; without a partner, ahead.
  storyline->TalkingTo = cook;
  cook->head = engine::SceneObject::CreateChild("CookHead", cook->Owner());
  animator->RunIKPass();
  EXPECT_GT(body->ActualLookAt().z, 0);
}

}  // namespace
}  // namespace Core
