// What the events of a behaviour kernel watch. An active event opens its event state beside the
// task it accompanies; the kernel asks every watched event once per tick.

#include <algorithm>
#include <set>

#include "app/brisdal_sim.h"
#include "app/log.h"
#include "characters/ai_agent.h"
#include "characters/ai_kernel.h"
#include "characters/character.h"
#include "dialogs/storyline.h"
#include "engine/core/debug.h"
#include "engine/core/named_message.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "player/player.h"

namespace Core {
namespace {

// Whether the learner stands closer to the agent's object than `distance` (straight line); 0
// means anywhere. Without a learner nobody is close.
bool PlayerWithin(const AIAgent* agent, float distance) {
  if (distance == 0) return true;
  Player* player = Player::Instance();
  if (player == nullptr || agent == nullptr || !agent->HasOwner()) return false;
  const engine::Vector3 offset =
      player->Owner().GetTransform().position() - agent->Owner().GetTransform().position();
  return glm::dot(offset, offset) < distance * distance;
}

// A firing of a mouse event waits until the learner comes within reach.
bool FiredWithin(AIEventCustomEvent& event, float distance) {
  if (!event.eventFired || !PlayerWithin(event.Agent, distance)) return false;
  event.eventFired = false;
  return true;
}

// Callback names that no component answers, each said once per process.
void ReportUnknownMessage(const std::string& method) {
  static std::set<std::string> reported;
  if (!reported.insert(method).second) return;
  engine::Debug::LogWarning(Extension::Log::MethodWarning(
      "Core.AIEventCallback", "CheckIsActive",
      "no component answers the message '" + method + "'; the event stays inactive"));
}

}  // namespace

// ---- Custom events -----------------------------------------------------------------------------

AIEventCustomEvent::~AIEventCustomEvent() {
  if (Agent != nullptr) Agent->RemoveEventListeners(this);
}

void AIEventCustomEvent::Enter() {
  eventFired = false;
  if (Agent == nullptr) return;
  // Entered again without leaving: one listener is enough.
  Agent->RemoveEventListeners(this);
  Agent->AddEventListener(
      EventName, [this](const std::string& name) { EventFired(name); }, this);
}

void AIEventCustomEvent::Exit() {
  if (Agent != nullptr) Agent->RemoveEventListener(EventName, this);
}

void AIEventCustomEvent::EventFired(const std::string&) { eventFired = true; }

bool AIEventCustomEvent::CheckIsActive() { return FiredWithin(*this, 0); }

bool AIEventMouseEnter::CheckIsActive() { return FiredWithin(*this, InteractionDistance); }
bool AIEventMouseLeave::CheckIsActive() { return FiredWithin(*this, InteractionDistance); }
bool AIEventMouseDown::CheckIsActive() { return FiredWithin(*this, InteractionDistance); }
bool AIEventMouseUp::CheckIsActive() { return FiredWithin(*this, InteractionDistance); }

// ---- Checks of the world -----------------------------------------------------------------------

bool AIEventIsMouseOver::CheckIsActive() {
  return Agent != nullptr && Agent->IsMouseOver && PlayerWithin(Agent, InteractionDistance);
}

bool AIEventHasTag::CheckIsActive() {
  Character* character =
      Agent != nullptr && Agent->HasOwner() ? Agent->Owner().GetComponent<Character>() : nullptr;
  return character != nullptr && character->HasTag(Tag);
}

bool AIEventPlayerCanInteract::CheckIsActive() {
  Player* player = Player::Instance();
  return player != nullptr && player->CanInteract();
}

bool AIEventPlayerInConversation::CheckIsActive() {
  Player* player = Player::Instance();
  return player != nullptr && player->IsTalking();
}

bool AIEventPlayerHasTag::CheckIsActive() {
  Player* player = Player::Instance();
  return player != nullptr && player->HasTag(Tag);
}

bool AIEventProperty::CheckIsActive() {
  return AIConditionProperty::Holds(Agent, PropertyType, Condition);
}

bool AIEventCallback::CheckIsActive() {
  if (Method.empty() || Target.empty()) return false;
  engine::SceneObject* receiver = nullptr;
  if (Target == "NPC") {
    if (Agent != nullptr && Agent->HasOwner()) receiver = &Agent->Owner();
  } else if (Target == "Storyline") {
    BrisdalSim* hub = BrisdalSim::Instance();
    if (hub != nullptr && hub->Storyline()) receiver = &hub->Storyline()->Owner();
  }
  if (receiver == nullptr) return false;
  // Kernels may come from a hosted document: only names a component type declares are sent.
  if (!engine::NamedMessages::IsKnown(Method)) {
    ReportUnknownMessage(Method);
    return false;
  }
  CallbackResult result;
  engine::NamedMessages::Broadcast(*receiver, Method, engine::Value(&result));
  return result.IsTrue;
}

// ---- Containers --------------------------------------------------------------------------------

void AIEventContainer::Enter() {
  for (const auto& event : Events) event->Enter();
}

void AIEventContainer::Exit() {
  for (const auto& event : Events) event->Exit();
}

bool AIEventAnd::CheckIsActive() {
  return std::all_of(Events.begin(), Events.end(),
                     [](const auto& event) { return event->IsActive(); });
}

bool AIEventOr::CheckIsActive() {
  return std::any_of(Events.begin(), Events.end(),
                     [](const auto& event) { return event->IsActive(); });
}

}  // namespace Core
