#include "player/disorder_reaction.h"

#include <glm/geometric.hpp>

#include "app/data_carrier.h"
#include "app/message.h"
#include "app/settings.h"
#include "dialogs/storyline.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "foundation/execute.h"
#include "player/player.h"
#include "player/player_control.h"

namespace Core {
namespace {

using MessageSystem::Message;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<DisorderReaction>("DisorderReaction");
  return true;
}();

float Now() { return static_cast<float>(engine::Time::time()); }

void Publish(Message::Type type, engine::SceneObject& item) {
  DataCarrier::Instance().MessageBus().SendMessage(type, &item);
}

}  // namespace

engine::Collider& DisorderReaction::EnableOrAddCollider(engine::SceneObject& object) {
  if (auto* collider = object.GetComponent<engine::Collider>()) {
    collider->SetEnabled(true);
    return *collider;
  }
  return *object.AddComponent<engine::BoxCollider>();
}

void DisorderReaction::Start() {
  // Before its item is shown the reaction keeps it out of reach, whichever of it and the spawner
  // starts first; the reaction that a showing added starts after that showing and keeps its state.
  // A reaction that starts after a cleaning of its first showing leaves the item out of reach too.
  EnableOrAddCollider(Owner()).SetEnabled(shown_ && !isClean);
  if (!shown_) isClean = true;
}

void DisorderReaction::Enable() {
  shown_ = true;
  startTime = Now();
  isClean = false;
  // One watch per showing: the watch of an earlier showing would report that one's slowness again.
  CancelSlowFixWatch();
  engine::Ref<DisorderReaction> self(this);
  slowFixWatch_ = Utilities::Execute::OnCondition(
      [self] {
        const DisorderReaction* r = self.Get();
        return r && !r->isClean && Now() > r->startTime + Settings::Instance().DisorderSlowFixTime;
      },
      [self] {
        if (DisorderReaction* r = self.Get()) Publish(Message::Type::DISORDER_FIX_SLOW, r->Owner());
      });
}

void DisorderReaction::Clean() {
  Player* player = Player::Instance();
  if (!player || !player->CanInteract() || inTalk || isClean) return;
  const PlayerControl* control = player->CameraControl();
  const engine::Vector3 learner =
      control ? control->GetTransform().position() : player->GetTransform().position();
  if (!(glm::distance(GetTransform().position(), learner) < kReach)) return;

  Storyline* storyline = Storyline::HubStoryline();
  if (s_firstDisorderClicked) {
    s_firstDisorderClicked = false;
    if (storyline) storyline->HandleFirstDisorder(GetTransform());
  }
  Publish(Message::Type::DISORDER_HIDE, Owner());
  if (storyline) storyline->HandleDisorder(GetTransform());
  if (Now() - startTime < kFastFixSeconds) Publish(Message::Type::DISORDER_FIX_FAST, Owner());

  if (auto* collider = Owner().GetComponent<engine::Collider>()) collider->SetEnabled(false);
  if (auto* renderer = Owner().GetComponent<engine::Renderer>()) renderer->SetEnabled(false);
  isClean = true;
  inTalk = true;
  CancelSlowFixWatch();
}

void DisorderReaction::Update() {
  if (!inTalk) return;
  const Player* player = Player::Instance();
  const PlayerControl* control = player ? player->CameraControl() : nullptr;
  if (control && control->IsTalking()) return;
  for (engine::Renderer* renderer : Owner().GetComponentsInChildren<engine::Renderer>(true))
    renderer->SetEnabled(false);
  inTalk = false;
  SetEnabled(false);
}

void DisorderReaction::OnDestroy() { CancelSlowFixWatch(); }

void DisorderReaction::CancelSlowFixWatch() {
  if (slowFixWatch_) slowFixWatch_->Cancel();
  slowFixWatch_.reset();
}

}  // namespace Core
