// The actions of the behaviour kernels. Each task reads its parameters from the kernel document
// and acts through its state's agent; the model and the XML mapping live in ai_kernel.cpp.

#include <algorithm>
#include <any>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "characters/ai_agent.h"
#include "characters/ai_kernel.h"
#include "characters/ai_mouse_pointer.h"
#include "characters/character.h"
#include "characters/character_icons.h"
#include "characters/mindsets.h"
#include "dialogs/storyline.h"
#include "engine/core/debug.h"
#include "engine/core/named_message.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/texts.h"
#include "player/cursor_data.h"
#include "player/pointer.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"
#include "ui/widgets/combat_text_spawner.h"
#include "ui/widgets/floating_text_spawner.h"
#include "ui/widgets/map_base.h"

namespace Core {
namespace {

using MessageSystem::Message;

BrisdalSim* Hub() { return BrisdalSim::Exists() ? BrisdalSim::Instance() : nullptr; }

MessageSystem::MessageBus& Bus() { return DataCarrier::Instance().MessageBus(); }

engine::SceneObject* AgentObject(const AIAgent* agent) {
  return agent != nullptr && agent->HasOwner() ? &agent->Owner() : nullptr;
}

// The character that the task acts on; a task on an agent without one says so and does nothing.
Character* CharacterOf(const AISequenceItem& task, const char* taskName) {
  engine::SceneObject* object = AgentObject(task.Agent);
  Character* character = object != nullptr ? object->GetComponent<Character>() : nullptr;
  if (character == nullptr)
    engine::Debug::LogWarning(std::string(taskName) + ": the agent has no Character", object);
  return character;
}

MapBase* MiniMap() {
  BrisdalSim* hub = Hub();
  return hub != nullptr ? hub->MiniMap().Get() : nullptr;
}

std::string Localized(const std::string& token) {
  return Utilities::Texts::Instance().GetText(token);
}

// "true"/"false" in any letter case.
bool ReadsAsFlag(const std::string& text, bool& out) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "true" || lower == "false") {
    out = lower == "true";
    return true;
  }
  return false;
}

// A decimal number written the invariant way ("2.5", "-4", "+1e3"), blanks around it allowed.
bool ReadsAsNumber(const std::string& text, float& out) {
  std::string_view view(text);
  while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front())))
    view.remove_prefix(1);
  while (!view.empty() && std::isspace(static_cast<unsigned char>(view.back())))
    view.remove_suffix(1);
  if (view.size() > 1 && view.front() == '+' && view[1] != '-') view.remove_prefix(1);
  if (view.empty()) return false;
  float value = 0;
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  if (error != std::errc() || end != view.data() + view.size()) return false;
  out = value;
  return true;
}

engine::Color CombatTextColor(const std::string& name) {
  if (name == "grey") return {0.5f, 0.5f, 0.5f, 1};
  if (name == "blue") return {0, 0, 1, 1};
  if (name == "red") return {1, 0, 0, 1};
  if (name == "green") return {0, 1, 0, 1};
  if (name == "white") return {1, 1, 1, 1};
  return {0, 0, 0, 1};
}

}  // namespace

// ---- Tags and minimap --------------------------------------------------------------------------

Status AITaskAddTag::Tick() {
  if (Character* character = CharacterOf(*this, "AITaskAddTag")) character->AddOverwritingTag(Tag);
  return Status::Success;
}

Status AITaskRemoveTag::Tick() {
  if (Character* character = CharacterOf(*this, "AITaskRemoveTag")) character->RemoveTag(Tag);
  return Status::Success;
}

Status AITaskAddToMinimap::Tick() {
  MapBase* map = MiniMap();
  if (map == nullptr) return Status::Success;
  if (Character* character = CharacterOf(*this, "AITaskAddToMinimap")) map->AddCharacter(character);
  return Status::Success;
}

Status AITaskRemoveFromMinimap::Tick() {
  MapBase* map = MiniMap();
  if (map == nullptr) return Status::Success;
  if (Character* character = CharacterOf(*this, "AITaskRemoveFromMinimap"))
    map->RemoveCharacter(character);
  return Status::Success;
}

// ---- Callback ----------------------------------------------------------------------------------

Status AITaskCallback::Tick() {
  if (Target.empty() || Method.empty()) return Status::Failed;
  engine::SceneObject* receiver = nullptr;
  engine::Value argument;
  if (Target == "NPC") {
    receiver = AgentObject(Agent);
  } else if (Target == "Storyline") {
    Storyline* storyline = Storyline::HubStoryline();
    receiver = storyline != nullptr ? &storyline->Owner() : nullptr;
    argument = engine::Value(Agent);
  } else {
    engine::Debug::LogWarning("AITaskCallback: unknown target '" + Target + "'",
                              AgentObject(Agent));
    return Status::Success;
  }
  if (!engine::NamedMessages::IsKnown(Method)) {
    engine::Debug::LogWarning(
        "AITaskCallback: no component answers '" + Method + "'; nothing was called",
        AgentObject(Agent));
    return Status::Success;
  }
  if (receiver != nullptr) engine::NamedMessages::Broadcast(*receiver, Method, argument);
  return Status::Success;
}

// ---- Cursor images -----------------------------------------------------------------------------

Status AITaskChangeMousePointer::Tick() {
  if (engine::SpritePtr image = AIMousePointer::GetMousePointer(MousePointer)) {
    Pointer::PushCursor(CursorData::FromSprite(std::move(image)));
  } else {
    engine::Debug::LogWarning("Couldn't find cursor sprite " + MousePointer, AgentObject(Agent));
    Pointer::ResetCursor();
  }
  return Status::Success;
}

Status AITaskPushMousePointer::Tick() {
  if (engine::SpritePtr image = AIMousePointer::GetMousePointer(MousePointer))
    AIMousePointer::PushMousePointer(OwnerState, std::move(image));
  return Status::Success;
}

Status AITaskPopMousePointer::Tick() {
  if (engine::SpritePtr image = AIMousePointer::GetMousePointer(MousePointer))
    AIMousePointer::PopMousePointer(OwnerState, image);
  return Status::Success;
}

// ---- Events and movement -----------------------------------------------------------------------

Status AITaskFireEvent::Tick() {
  if (Agent != nullptr) Agent->FireEvent(EventName);
  return Status::Success;
}

void AITaskIdle::Enter() {
  if (Agent != nullptr) Agent->StopMoving();
}

// ---- Properties, moods and scores --------------------------------------------------------------

Status AITaskManipulateProperty::Tick() {
  if (Agent == nullptr) return Status::Success;
  PropertyBag& bag = Agent->Properties();
  float value = 0;
  if (ReadsAsNumber(Value, value)) {
    if (Operator == "+") {
      bag.ModifyProperty(Property, value);
    } else if (Operator == "-") {
      bag.ModifyProperty(Property, -value);
    } else if (Operator == "*") {
      bag.SetProperty(Property, bag.GetFloat(Property) * value);
    } else if (Operator == "/") {
      // A quotient by 0 would store an infinity or NaN that every later step carries on; the
      // property keeps its value and the kernel's author is told.
      if (value == 0) {
        engine::Debug::LogWarning("AITaskManipulateProperty: division of '" + Property +
                                      "' by 0 ignored; the property keeps its value",
                                  AgentObject(Agent));
      } else {
        bag.SetProperty(Property, bag.GetFloat(Property) / value);
      }
    }
  } else if (Operator == "+") {
    bag.ModifyProperty(Property, Value);
  }
  return Status::Success;
}

Status AITaskModifyMindset::Tick() {
  std::string tag;
  if (Mindset == "Mood") {
    // Stored kernels write "Up" and "Down"; every other value has always counted as down, so it
    // still does, with a warning that points at the likely typing error.
    tag = Value == "Up" ? "mood_up" : "mood_down";
    if (Value != "Up" && Value != "Down")
      engine::Debug::LogWarning(
          "AITaskModifyMindset: mood value '" + Value + "' is neither Up nor Down; taken as Down",
          AgentObject(Agent));
  }
  Character* character = CharacterOf(*this, "AITaskModifyMindset");
  Core::Mindsets* mindsets = character != nullptr ? character->Mindsets() : nullptr;
  if (mindsets != nullptr) mindsets->ProcessDialogTag(tag);
  return Status::Success;
}

Status AITaskModifyScore::Tick() {
  Character* character = CharacterOf(*this, "AITaskModifyScore");
  engine::Vector3 at(0, 0, 0);
  if (character != nullptr) {
    engine::SceneObject* head = character->head.Get();
    at = (head != nullptr ? head : &character->Owner())->GetTransform().position();
  }
  Bus().SendMessage(Message::Type::SCORE,
                    MessageSystem::MessageData(std::make_shared<ScoreModificator>(
                        Score::GetScoreForName(ScoreName), Value, at)));
  if (ShowCombatText) {
    const std::string text = Localized(ScoreName);
    if (FloatingTextSpawner::Exists()) {
      FloatingTextSpawner::Instance().SpawnText(text, Value, false);
    } else {
      CombatTextSpawner::Instance().SpawnText(text, Value);
    }
  }
  return Status::Success;
}

Status AITaskSetProperty::Tick() {
  if (Agent == nullptr) return Status::Success;
  bool flag = false;
  float number = 0;
  if (ReadsAsFlag(Value, flag)) {
    Agent->SetProperty(PropertyType, Property, flag);
  } else if (ReadsAsNumber(Value, number)) {
    Agent->SetProperty(PropertyType, Property, number);
  } else {
    Agent->SetProperty(PropertyType, Property, Value);
  }
  return Status::Success;
}

// ---- Messages and the scene object -------------------------------------------------------------

Status AITaskSendMessage::Tick() {
  Message::Type type;
  if (MessageName == "Eye Contact") {
    type = Message::Type::NPC_EYE_CONTACT;
  } else if (MessageName == "Exit") {
    type = Message::Type::NAVIGATION_EXIT;
  } else {
    return Status::Success;
  }
  Character* character = CharacterOf(*this, "AITaskSendMessage");
  Bus().SendMessage(type, MessageSystem::MessageData(character));
  return Status::Success;
}

Status AITaskSetActive::Tick() {
  if (engine::SceneObject* object = AgentObject(Agent)) object->SetActive(IsActive);
  return Status::Success;
}

void AITaskSetCharacterIcon::Enter() {
  engine::SceneObject* object = AgentObject(Agent);
  CharacterIcons* icons =
      object != nullptr ? object->GetComponentInChildren<CharacterIcons>(true) : nullptr;
  if (icons == nullptr) {
    engine::Debug::LogError("Cannot set icon because it does not have a " +
                                engine::TypeRegistry::FullName(typeid(CharacterIcons)) +
                                " component attached",
                            object);
    return;
  }
  icons->ShowIcon(Icon, Show);
}

// ---- Texts -------------------------------------------------------------------------------------

Status AITaskShowCombatText::Tick() {
  const std::string text = Localized(Text);
  const engine::Color color = CombatTextColor(Color);
  if (FloatingTextSpawner::Exists()) {
    FloatingTextSpawner::Instance().SpawnTextAt(text, 0, TextSpawnLocation::AboveCurrentNpc, color,
                                                false);
  } else {
    CombatTextSpawner::Instance().SpawnTextAt(text, 0, TextSpawnLocation::AboveCurrentNpc, color);
  }
  return Status::Success;
}

Status AITaskShowInfo::Tick() {
  if (Storyline* storyline = Storyline::HubStoryline()) {
    storyline->ShowFeedback(Localized(Text));
  } else {
    engine::Debug::LogWarning("AITaskShowInfo: no storyline to show '" + Text + "'",
                              AgentObject(Agent));
  }
  return Status::Success;
}

void AITaskTODO::Enter() { engine::Debug::Log("TODO: " + Message, AgentObject(Agent)); }

// ---- Waiting -----------------------------------------------------------------------------------

void AITaskWait::Enter() {
  StartTime = static_cast<float>(engine::Time::time());
  drawnWaitTime_ = WaitTime;
  if (WaitTimeVariance > 0) {
    const float lower = WaitTime > 0 ? WaitTime - WaitTimeVariance : WaitTime + 0.1f;
    // Drawn around the configured wait every time: storing the draw back would let the wait
    // wander further from the document's value with every pass through the state.
    drawnWaitTime_ = std::abs(engine::Random::Range(lower, WaitTime + WaitTimeVariance));
  }
}

Status AITaskWait::Tick() {
  if (drawnWaitTime_ == 0) return Status::InProgress;
  return engine::Time::time() - StartTime >= static_cast<double>(drawnWaitTime_)
             ? Status::Success
             : Status::InProgress;
}

}  // namespace Core
