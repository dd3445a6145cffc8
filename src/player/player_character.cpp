/*
 * Keeps the learner's visible body in step with the learner and decides when it is drawn, all
 * steered by State. Start hooks two dialog handlers into the message bus and a gaze callback into
 * the animator, and OnDestroy unhooks them. The handlers set the perspective, turn or shift the
 * body and raise or clear endingConversation; Update acts on that the next time it runs.
 * CheckForWall hides objects and remembers them in walls until Update switches back to first
 * person.
 */
#include "player/player_character.h"

#include <any>

#include "app/data_carrier.h"
#include "app/log.h"
#include "app/message_bus.h"
#include "characters/character.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/storyline.h"
#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/math/smoothing.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/player_control.h"

namespace Core {
namespace {

using engine::Vector3;
using Extension::Log;
using MessageSystem::Message;
using MessageSystem::MessageListener;

constexpr float kLookWeight = 0.5f;
constexpr float kLookSmoothTime = 0.35f;
constexpr float kLookAhead = 5;
constexpr float kFollowOffset = 0.1f;  // the body stands this far ahead of the learner
constexpr float kStepBack = 0.1f;
constexpr float kMinWallDistance = 0.5f;

const bool kRegistered = [] {
  auto builder = engine::TypeRegistry::Register<PlayerCharacter>("Core.PlayerCharacter");
  Model::SceneFields(builder).Field("excludePlayerLayer", &PlayerCharacter::excludePlayerLayer);
  return true;
}();

MessageSystem::MessageBus& Bus() { return DataCarrier::Instance().MessageBus(); }

}  // namespace

// Walks from the player to its control, its camera transform and that object's lens, and gives
// null as soon as one link is absent, so callers test the result instead of storing it.
engine::Camera* PlayerCharacter::FirstPersonCamera() {
  Player* player = Player::Instance();
  PlayerControl* control = player ? player->CameraControl() : nullptr;
  engine::Transform* camera = control ? control->PlayerCamera() : nullptr;
  return camera ? camera->Owner().GetComponent<engine::Camera>() : nullptr;
}

void PlayerCharacter::Start() {
  Bus().Register(Message::Type::DIALOG_START,
                 MessageListener::Member(this, &PlayerCharacter::DialogStartHandler));
  Bus().Register(Message::Type::DIALOG_END,
                 MessageListener::Member(this, &PlayerCharacter::DialogEndHandler));
  busRegistered_ = true;
  Player* player = Player::Instance();
  if (player) {
    followedBody = &player->Owner();
    controller_ = player->Owner().GetComponent<engine::CharacterController>();
  }
  // The mask must be read before Display(false) overwrites it, since Display(true) later restores
  // this value. Without a camera allLayers keeps -1, which has every layer bit set.
  if (engine::Camera* camera = FirstPersonCamera()) allLayers = camera->cullingMask;
  Display(false);
  walls.clear();
  animator_ = Owner().GetComponent<engine::Animator>();
  if (engine::Animator* animator = animator_.Get()) {
    animator->SetBool("Waiting", true);
    // The callback captures this, so the returned id is kept for OnDestroy to remove it before the
    // object goes.
    ikListener_ = animator->AddIKPassListener([this](int layer) { HeadLook(layer); });
  }
}

void PlayerCharacter::OnDestroy() {
  if (engine::Animator* animator = animator_.Get(); animator && ikListener_ >= 0)
    animator->RemoveIKPassListener(ikListener_);
  // busRegistered_ covers destruction before Start has run, and the Exists test avoids asking for
  // the carrier when it is already gone.
  if (busRegistered_ && DataCarrier::Exists()) {
    Bus().UnRegister(Message::Type::DIALOG_START,
                     MessageListener::Member(this, &PlayerCharacter::DialogStartHandler));
    Bus().UnRegister(Message::Type::DIALOG_END,
                     MessageListener::Member(this, &PlayerCharacter::DialogEndHandler));
  }
  busRegistered_ = false;
}

void PlayerCharacter::Display(bool display) {
  // isDisplaying_ starts as true, so the Display(false) in Start passes this test and writes the
  // mask; later calls write it only on a change.
  if (display == isDisplaying_) return;
  isDisplaying_ = display;
  if (engine::Camera* camera = FirstPersonCamera())
    camera->cullingMask = display ? allLayers : excludePlayerLayer;
}

void PlayerCharacter::CheckForWall(const Vector3& from, const Vector3& direction, float distance) {
  if (distance < kMinWallDistance) return;
  engine::RaycastHit hit;
  // Only the nearest hit counts: if that object has no renderer, the search ends there and nothing
  // behind it is hidden.
  if (!engine::Physics::Raycast(from, direction, hit, distance) || !hit.collider) return;
  engine::SceneObject& object = hit.collider->Owner();
  if (!object.GetComponent<engine::Renderer>()) return;
  walls.emplace_back(&object);
  object.SetActive(false);
}

void PlayerCharacter::Update() {
  engine::Animator* animator = animator_.Get();
  engine::SceneObject* followed = followedBody.Get();
  if (State == Perspective::ThirdPerson) {
    // In third person the body no longer follows the learner, so it must not play a walk.
    if (animator) animator->SetFloat("Speed", 0);
    Player* player = Player::Instance();
    const CustomCameraControl* cinematic = player ? player->CustomCameraControl() : nullptr;
    PlayerControl* control = player ? player->CameraControl() : nullptr;
    const engine::Transform* camera = control ? control->PlayerCamera() : nullptr;
    const engine::SceneObject* headObject = head.Get();
    // True only with no custom camera active and the camera strictly nearer than 0.5 to the head.
    // A camera at (1, 1.6, 2) and a head at (1, 1.6, 2.1) are 0.1 apart, so it holds. Without a
    // head or a camera it is false and the body stays shown.
    const bool cameraInHead =
        !(cinematic && cinematic->IsCustomCameraActive()) && camera && headObject &&
        glm::distance(headObject->GetTransform().position(), camera->position()) < kHeadDistance;
    if (cameraInHead) {
      Display(false);
      // A camera that enters the head in mid-conversation only hides the body; the perspective
      // changes once DialogEndHandler has raised this flag.
      if (endingConversation) {
        State = Perspective::FirstPerson;
        endingConversation = false;
        for (const auto& wall : walls)
          if (engine::SceneObject* object = wall.Get()) object->SetActive(true);
        walls.clear();
      }
    } else {
      Display(true);
    }
  } else {
    Display(false);
    if (followed) {
      const engine::Transform& learner = followed->GetTransform();
      const Vector3 at = learner.position();
      engine::Transform& body = Owner().GetTransform();
      // Height is set to 0 rather than copied: a learner at (1, 1, 2) facing +z puts the body at
      // (1, 0, 2.1).
      body.SetPosition(Vector3(at.x, 0, at.z) + learner.forward() * kFollowOffset);
      body.SetRotation(learner.rotation());
    }
    if (animator) {
      const engine::CharacterController* controller = controller_.Get();
      animator->SetFloat("Speed", controller ? glm::length(controller->velocity()) : 0.f);
    }
  }
  if (animator) {
    // Runs in both perspectives: the mouth moves only while this body is the dialog focus and a
    // phrase is playing.
    const Storyline* storyline = Storyline::HubStoryline();
    const bool focused = storyline && storyline->DialogFocus.Get() == this;
    animator->SetBool("Talking", focused && AudioManager::Exists() &&
                                     AudioManager::Instance().IsPlayingDialogPhrase());
  }
}

// When this body is the focus it looks at its conversation partner, otherwise at the focus. If
// that person or their head is absent, the target is a point 5 ahead of the own head: (1, 1.6, 2)
// facing +z gives (1, 1.6, 7).
Vector3 PlayerCharacter::LookTarget() const {
  const Storyline* storyline = Storyline::HubStoryline();
  const Model* focus = storyline ? storyline->DialogFocus.Get() : nullptr;
  const Model* person = focus == this && storyline ? storyline->TalkingTo.Get() : focus;
  if (focus && person && person->head.Get()) return person->head.Get()->GetTransform().position();
  const engine::SceneObject* ownHead = head.Get();
  const Vector3 from = ownHead ? ownHead->GetTransform().position() : GetTransform().position();
  return from + GetTransform().forward() * kLookAhead;
}

void PlayerCharacter::HeadLook(int /*layer*/) {
  engine::Animator* animator = animator_.Get();
  if (!animator) return;
  animator->SetLookAtWeight(kLookWeight);
  const Vector3 target = LookTarget();
  const float dt = engine::Time::deltaTime();
  // Each axis has its own velocity, which must survive between calls for the motion to stay
  // smooth. The gaze starts from (0, 0, 0) and glides to its first target.
  actualLookAt_.x =
      engine::SmoothDamp(actualLookAt_.x, target.x, lookVelocity_.x, kLookSmoothTime, dt);
  actualLookAt_.y =
      engine::SmoothDamp(actualLookAt_.y, target.y, lookVelocity_.y, kLookSmoothTime, dt);
  actualLookAt_.z =
      engine::SmoothDamp(actualLookAt_.z, target.z, lookVelocity_.z, kLookSmoothTime, dt);
  animator->SetLookAtPosition(actualLookAt_);
}

void PlayerCharacter::DialogStartHandler(const MessageSystem::MessageData& payload) {
  // A malformed payload is a sender's fault; it must not throw out of the bus pump and lose the
  // other listeners' messages.
  const auto* items = std::any_cast<MessageSystem::ObjectArray>(&payload);
  if (!items) {
    engine::Debug::LogError(
        Log::MethodError(this, "DialogStartHandler", "the payload is not an object array"), this);
    return;
  }
  // A conversation that starts before the camera has returned from the last one cancels that
  // return.
  endingConversation = false;
  State = Perspective::ThirdPerson;
  // The partner is element 1 and must be stored as exactly Character*, because any_cast does not
  // convert; another pointer type counts as no partner. The perspective has changed by then either
  // way.
  const Character* const* partner =
      items->size() > 1 ? std::any_cast<Character*>(&(*items)[1]) : nullptr;
  if (!partner || !*partner) return;
  engine::Transform& body = Owner().GetTransform();
  body.LookAt((*partner)->GetTransform().position());
  const engine::SceneObject* parent = (*partner)->Owner().Parent();
  const engine::SceneObject* talkPos = parent ? parent->FindChild("TalkPos") : nullptr;
  if (!talkPos) return;
  const engine::Transform& pos = talkPos->GetTransform();
  // Uses the marker's x and z but the body's own height. A marker at (2, 1, 5) facing +z turns a
  // body at height 0 towards (2, 0, 6).
  body.LookAt(Vector3(pos.position().x, body.position().y, pos.position().z) + pos.forward());
}

void PlayerCharacter::DialogEndHandler(const MessageSystem::MessageData& /*payload*/) {
  endingConversation = true;
  engine::Transform& body = Owner().GetTransform();
  // Update leaves the position alone in third person, so the step lasts until first person
  // resumes: (1, 0, 2.1) facing +z becomes (1, 0, 2).
  body.SetPosition(body.position() - body.forward() * kStepBack);
}

}  // namespace Core
