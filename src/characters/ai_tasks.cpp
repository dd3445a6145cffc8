// The actions of the behaviour kernels. Each task reads its parameters from the kernel document
// and acts through its state's agent; the model and the XML mapping live in ai_kernel.cpp.

#include <algorithm>
#include <any>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "app/message_bus.h"
#include "app/message_listener.h"
#include "characters/ai_agent.h"
#include "characters/ai_constants.h"
#include "characters/ai_kernel.h"
#include "characters/ai_mouse_pointer.h"
#include "characters/character.h"
#include "characters/character_icons.h"
#include "characters/character_setup.h"
#include "characters/mindsets.h"
#include "characters/navigation_node.h"
#include "characters/queue_navigation_node.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/dialog_parser.h"
#include "dialogs/game_interaction_manager.h"
#include "dialogs/storyline.h"
#include "engine/core/debug.h"
#include "engine/core/named_message.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/text/ascii_case.h"
#include "engine/tween/tweens.h"
#include "foundation/texts.h"
#include "player/cursor_data.h"
#include "player/i_player_controller.h"
#include "player/player.h"
#include "player/player_control.h"
#include "player/player_entity.h"
#include "player/pointer.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"
#include "ui/widgets/combat_text_spawner.h"
#include "ui/widgets/floating_text_spawner.h"
#include "ui/widgets/map_base.h"

namespace Core {
namespace {

using MessageSystem::Message;

// Null when there is no hub, so callers test the pointer and go on without one.
BrisdalSim* Hub() { return BrisdalSim::Exists() ? BrisdalSim::Instance() : nullptr; }

// Does not ask whether the carrier exists. Code that can run while the scene is being torn down,
// such as UnregisterHandlers, has to ask first.
MessageSystem::MessageBus& Bus() { return DataCarrier::Instance().MessageBus(); }

// The result is also handed to the log calls as their context object, so those calls may get null
// when the agent is missing or has no owner.
engine::SceneObject* AgentObject(const AIAgent* agent) {
  return agent != nullptr && agent->HasOwner() ? &agent->Owner() : nullptr;
}

// The character that the task acts on; a task on an agent without one says so and does nothing.
Character* CharacterOf(const AISequenceItem& task, const char* taskName) {
  // A missing agent, an agent without an owner and an owner without a Character all end in the
  // same warning and a null result.
  engine::SceneObject* object = AgentObject(task.Agent);
  Character* character = object != nullptr ? object->GetComponent<Character>() : nullptr;
  if (character == nullptr)
    engine::Debug::LogWarning(std::string(taskName) + ": the agent has no Character", object);
  return character;
}

// Null both without a hub and when the hub holds no live map.
MapBase* MiniMap() {
  BrisdalSim* hub = Hub();
  return hub != nullptr ? hub->MiniMap().Get() : nullptr;
}

std::string Localized(const std::string& token) {
  return Utilities::Texts::Instance().GetText(token);
}

// A decimal number written the invariant way ("2.5", "-4", "+1e3"), blanks around it allowed.
bool ReadsAsNumber(const std::string& text, float& out) {
  std::string_view view(text);
  while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front())))
    view.remove_prefix(1);
  while (!view.empty() && std::isspace(static_cast<unsigned char>(view.back())))
    view.remove_suffix(1);
  // from_chars takes a leading minus but no plus, so one plus is dropped: "+1e3" reads as 1000.
  // For "+-4" the plus stays, which makes from_chars refuse the text instead of reading -4.
  if (view.size() > 1 && view.front() == '+' && view[1] != '-') view.remove_prefix(1);
  if (view.empty()) return false;
  float value = 0;
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  // The whole text has to be used up, so "2.5kg" is text and not 2.5. A value too large for a
  // float comes back as an error and counts as text as well.
  if (error != std::errc() || end != view.data() + view.size()) return false;
  // Written only on success; after a false result the caller's variable still holds what it held
  // before.
  out = value;
  return true;
}

// The names match exactly and in lower case. Anything else, "Red" included, gives black rather
// than an error.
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
  // The task succeeds with or without a character; the warning from CharacterOf is the only sign
  // that nothing was tagged.
  if (Character* character = CharacterOf(*this, "AITaskAddTag")) character->AddOverwritingTag(Tag);
  return Status::Success;
}

Status AITaskRemoveTag::Tick() {
  if (Character* character = CharacterOf(*this, "AITaskRemoveTag")) character->RemoveTag(Tag);
  return Status::Success;
}

Status AITaskAddToMinimap::Tick() {
  // The map is looked up before the character, so a scene without a minimap passes quietly and
  // logs nothing about a missing Character.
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
  // Only an empty target or method fails the task. An unknown target or an unknown method name is
  // logged and still counts as Success.
  if (Target.empty() || Method.empty()) return Status::Failed;
  engine::SceneObject* receiver = nullptr;
  engine::Value argument;
  if (Target == "NPC") {
    // The argument keeps its default here, so a component on the NPC gets a value that is none.
    receiver = AgentObject(Agent);
  } else if (Target == "Storyline") {
    Storyline* storyline = Storyline::HubStoryline();
    receiver = storyline != nullptr ? &storyline->Owner() : nullptr;
    // The storyline is shared by the characters, so it is given the agent as the argument and can
    // tell who called.
    argument = engine::Value(Agent);
  } else {
    engine::Debug::LogWarning("AITaskCallback: unknown target '" + Target + "'",
                              AgentObject(Agent));
    return Status::Success;
  }
  // Asked before anything is broadcast, so a mistyped name in the kernel document shows up in the
  // log. It tells that some component type answers the name, not that the receiver has such a
  // component.
  if (!engine::NamedMessages::IsKnown(Method)) {
    engine::Debug::LogWarning(
        "AITaskCallback: no component answers '" + Method + "'; nothing was called",
        AgentObject(Agent));
    return Status::Success;
  }
  // The receiver is still null when no storyline exists, and then the call is dropped without a
  // warning. The broadcast reaches the receiver's children too.
  if (receiver != nullptr) engine::NamedMessages::Broadcast(*receiver, Method, argument);
  return Status::Success;
}

// ---- Cursor images -----------------------------------------------------------------------------

Status AITaskChangeMousePointer::Tick() {
  // Pushes straight onto the pointer without noting the state, so AITaskPopMousePointer cannot
  // take this image back. An unknown name resets the cursor, whereas the push and pop tasks below
  // ignore one.
  if (engine::SpritePtr image = AIMousePointer::GetMousePointer(MousePointer)) {
    Pointer::PushCursor(CursorData::FromSprite(std::move(image)));
  } else {
    engine::Debug::LogWarning("Couldn't find cursor sprite " + MousePointer, AgentObject(Agent));
    Pointer::ResetCursor();
  }
  return Status::Success;
}

Status AITaskPushMousePointer::Tick() {
  // The entry is filed under the owning state, which keeps two states that push the same image
  // apart.
  if (engine::SpritePtr image = AIMousePointer::GetMousePointer(MousePointer))
    AIMousePointer::PushMousePointer(OwnerState, std::move(image));
  return Status::Success;
}

Status AITaskPopMousePointer::Tick() {
  // The image is looked up by name again rather than remembered from the push. It finds the entry
  // only if the storyline still gives the same sprite object for that name and the popping task
  // belongs to the pushing state.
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
  // Stopping is an order given once on entry; nothing here repeats it while the state goes on.
  if (Agent != nullptr) Agent->StopMoving();
}

// ---- Properties, moods and scores --------------------------------------------------------------

Status AITaskManipulateProperty::Tick() {
  if (Agent == nullptr) return Status::Success;
  // This is the agent's own bag. AITaskSetProperty below can reach another one through its
  // property type.
  PropertyBag& bag = Agent->Properties();
  float value = 0;
  // The value decides which kind of property is touched. A number works on the decimal stored
  // under the name, other text only on the string stored there. An operator that is not listed
  // changes nothing.
  if (ReadsAsNumber(Value, value)) {
    if (Operator == "+") {
      bag.ModifyProperty(Property, value);
    } else if (Operator == "-") {
      // Subtracting is adding the negated number: 6 with "-" and "2" becomes 4.
      bag.ModifyProperty(Property, -value);
    } else if (Operator == "*") {
      // There is no scaling call on the bag, so the product is computed here and stored: 6 with
      // "*" and "0.5" becomes 3.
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
    // For text, "+" appends: "ab" with "cd" becomes "abcd". The other operators have no meaning
    // for text and leave it alone.
    bag.ModifyProperty(Property, Value);
  }
  return Status::Success;
}

Status AITaskModifyMindset::Tick() {
  // Stays empty for a mindset other than "Mood". It is still handed to ProcessDialogTag below,
  // where it does not move the mood.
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
  // Null both for a missing character, which has been logged by then, and for a character without
  // mindsets, which is passed over silently.
  Core::Mindsets* mindsets = character != nullptr ? character->Mindsets() : nullptr;
  if (mindsets != nullptr) mindsets->ProcessDialogTag(tag);
  return Status::Success;
}

Status AITaskModifyScore::Tick() {
  Character* character = CharacterOf(*this, "AITaskModifyScore");
  // The origin is the fallback: the score is sent even when the task has no character to take a
  // position from.
  engine::Vector3 at(0, 0, 0);
  if (character != nullptr) {
    engine::SceneObject* head = character->head.Get();
    // The head is preferred so that the score starts from there; a character without one gives the
    // position of its object.
    at = (head != nullptr ? head : &character->Owner())->GetTransform().position();
  }
  // Listeners must cast the payload to exactly std::shared_ptr<ScoreModificator>, since a std::any
  // yields only the type that was put in.
  Bus().SendMessage(Message::Type::SCORE,
                    MessageSystem::MessageData(std::make_shared<ScoreModificator>(
                        Score::GetScoreForName(ScoreName), Value, at)));
  if (ShowCombatText) {
    const std::string text = Localized(ScoreName);
    // One spawner shows the text, never both. The floating one goes first and the combat one is
    // the fallback.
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
  float number = 0;
  // The order of the attempts sets the stored type: "TRUE" becomes a flag, "2.5" a decimal and "on
  // duty" stays text. A property must be read back through the getter of the type it was stored
  // as.
  if (const std::optional<bool> flag = engine::ReadFlag(Value)) {
    Agent->SetProperty(PropertyType, Property, *flag);
  } else if (ReadsAsNumber(Value, number)) {
    Agent->SetProperty(PropertyType, Property, number);
  } else {
    Agent->SetProperty(PropertyType, Property, Value);
  }
  return Status::Success;
}

// ---- Messages and the scene object -------------------------------------------------------------

Status AITaskSendMessage::Tick() {
  // Left unset on purpose until a name matches: the last branch returns before it could be read.
  Message::Type type;
  if (MessageName == "Eye Contact") {
    type = Message::Type::NPC_EYE_CONTACT;
  } else if (MessageName == "Exit") {
    type = Message::Type::NAVIGATION_EXIT;
  } else {
    // Names are compared exactly, so "eye contact" sends nothing and still counts as Success.
    return Status::Success;
  }
  Character* character = CharacterOf(*this, "AITaskSendMessage");
  // Sent even when no character was found. The payload then holds a null Character*, which a
  // listener has to check after the cast.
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
    // The type's name comes from the registry instead of being written out, so the message follows
    // a renamed type.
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
    // The 0 is the value that goes with the text: unlike a score change, this message has no
    // amount.
    FloatingTextSpawner::Instance().SpawnTextAt(text, 0, TextSpawnLocation::AboveCurrentNpc, color,
                                                false);
  } else {
    CombatTextSpawner::Instance().SpawnTextAt(text, 0, TextSpawnLocation::AboveCurrentNpc, color);
  }
  return Status::Success;
}

Status AITaskShowInfo::Tick() {
  // The text is translated only once a storyline is there to show it; the warning quotes the
  // untranslated token, which is what the kernel document contains.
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
  // Taken anew on every entry, so a state that is entered again waits its full time again.
  StartTime = static_cast<float>(engine::Time::time());
  drawnWaitTime_ = WaitTime;
  if (WaitTimeVariance > 0) {
    // With a wait of 2 and a variance of 0.5 the draw lies between 1.5 and 2.5. With a wait of 0
    // and a variance of 1 it lies between 0.1 and 1, because a draw of exactly 0 would mean
    // waiting without end. When the variance exceeds the wait, the range starts below zero and the
    // absolute value folds it back: a wait of 1 with a variance of 3 draws from -2 to 4, and -2
    // becomes 2.
    const float lower = WaitTime > 0 ? WaitTime - WaitTimeVariance : WaitTime + 0.1f;
    // Drawn around the configured wait every time: storing the draw back would let the wait
    // wander further from the document's value with every pass through the state.
    drawnWaitTime_ = std::abs(engine::Random::Range(lower, WaitTime + WaitTimeVariance));
  }
}

Status AITaskWait::Tick() {
  // Exactly 0 means a wait that never finishes by itself; the state then has to be left for some
  // other reason.
  if (drawnWaitTime_ == 0) return Status::InProgress;
  return engine::Time::time() - StartTime >= static_cast<double>(drawnWaitTime_)
             ? Status::Success
             : Status::InProgress;
}

// ---- Dialogs, events, timers and looks through the agent ---------------------------------------

void AITaskEnableDialog::Enter() {
  if (Agent != nullptr) Agent->EnableDialog(DialogName);
}

void AITaskDisableDialog::Enter() {
  if (Agent != nullptr) Agent->DisableDialog();
}

Status AITaskFireGlobalEvent::Tick() {
  if (Agent != nullptr) Agent->FireGlobalEvent(EventName);
  return Status::Success;
}

Status AITaskStartEventTimer::Tick() {
  if (Agent != nullptr) Agent->StartEventTimer(EventName, Time);
  return Status::Success;
}

Status AITaskStopEventTimer::Tick() {
  if (Agent != nullptr) Agent->StopEventTimer(EventName);
  return Status::Success;
}

Status AITaskStartLookAt::Tick() {
  // The target is fixed to the learner; the task has no parameter for looking at anything else.
  if (Agent != nullptr) Agent->StartLookAt("player");
  return Status::Success;
}

Status AITaskStopLookAt::Tick() {
  if (Agent != nullptr) Agent->StopLookAt();
  return Status::Success;
}

// ---- Conversations -----------------------------------------------------------------------------

namespace {

// The conversation's character in a DIALOG_END or DIALOG_PAUSE payload (its third item).
Character* PayloadCharacter(const MessageSystem::MessageData& data) {
  // The pointer form of any_cast gives null for a payload of another type where the reference form
  // would throw. A message of an unexpected shape therefore just has no character.
  const auto* items = std::any_cast<MessageSystem::ObjectArray>(&data);
  if (items == nullptr || items->size() < 3) return nullptr;
  // The item must hold exactly a Character*. The cast yields a pointer to that pointer, so a null
  // here means a wrong type, while a null character inside is passed on by the next line.
  const auto* character = std::any_cast<Character*>(&(*items)[2]);
  return character != nullptr ? *character : nullptr;
}

bool ConversationRunsWith(const Character* character) {
  // Asked first because this also runs from Exit, which may come when there is no manager.
  if (!Dialogs::DialogManager::Exists()) return false;
  const Dialogs::DialogManager& manager = Dialogs::DialogManager::Instance();
  const Dialogs::DialogParser* parser = manager.Parser();
  // A running conversation is not enough: the parser's current NPC has to be this very object. A
  // null character never counts, not even while the parser has no NPC either.
  return manager.IsInDialog() && parser != nullptr && character != nullptr &&
         parser->CurrentNpc.Get() == character;
}

}  // namespace

AITaskStartDialog::AITaskStartDialog() = default;

// The listeners capture this, so they must not stay registered after the task is gone.
AITaskStartDialog::~AITaskStartDialog() { UnregisterHandlers(); }

void AITaskStartDialog::UnregisterHandlers() {
  // The bus drops listeners at its next pump; until then the lapsed owner check keeps a task
  // that is gone from being called.
  if (endListener_ && DataCarrier::Exists()) {
    Bus().UnRegister(Message::Type::DIALOG_END, *endListener_);
    Bus().UnRegister(Message::Type::DIALOG_PAUSE, *pauseListener_);
  }
  // Freed only after UnRegister, which takes them by reference.
  endListener_.reset();
  pauseListener_.reset();
}

void AITaskStartDialog::Enter() {
  Pointer::ResetCursor();
  // The same task object is entered again and again, so what the last conversation left is cleared
  // before anything can return early.
  conversationFinished_ = false;
  startedConversation_ = false;
  // Locked before the conversation is looked for and released in Exit, so even a run that finds
  // nothing to say needs its Exit.
  if (Agent != nullptr) Agent->LockToCurrentPlayer(true);
  // The other conversation is paused and not ended. Its character keeps its dialog frame, and a
  // later run of this task for that character can go on from there.
  if (PauseExistingDialog && Dialogs::DialogManager::Exists() &&
      Dialogs::DialogManager::Instance().IsInDialog())
    Dialogs::DialogManager::Instance().PauseDialog();
  // Fresh listeners for every entry: the removal of the last entry's ones waits for the next
  // pump and must not take these along.
  UnregisterHandlers();
  // A weak pointer, so the listeners do not keep the task's life token alive. It lapses with the
  // task, and the bus then skips the call.
  const std::weak_ptr<int> alive = life_;
  endListener_ = std::make_unique<MessageSystem::MessageListener>(
      MessageSystem::MessageListener([this](const MessageSystem::MessageData& data) {
        DialogEndHandler(data);
      }).WithOwner(alive));
  pauseListener_ = std::make_unique<MessageSystem::MessageListener>(
      MessageSystem::MessageListener([this](const MessageSystem::MessageData& data) {
        DialogPauseHandler(data);
      }).WithOwner(alive));
  // Registered before the conversation starts, so that an end or pause sent while it starts up is
  // heard too.
  Bus().Register(Message::Type::DIALOG_END, *endListener_);
  Bus().Register(Message::Type::DIALOG_PAUSE, *pauseListener_);
  Character* character = CharacterOf(*this, "AITaskStartDialog");
  // Kept for the handlers and for Exit, which run later and must compare with the character of
  // this entry. It is read through Get, since the character may be destroyed during the talk.
  talkingCharacter_ = character;
  Player* player = Agent != nullptr ? Agent->CurrentPlayer() : nullptr;
  // The agent's own player goes first; the global one fills in when the agent has none.
  if (player == nullptr) player = Player::Instance();
  if (character == nullptr) {
    // Finished at once, or Tick would wait for a message that no conversation sends. The listeners
    // stay registered until Exit.
    conversationFinished_ = true;
    return;
  }
  bool answered = false;
  // A frame left from a pause means that this character has an unfinished conversation, which is
  // resumed at its branch. Without a frame a new dialog is asked for below.
  if (const auto& frame = character->CurrentDialogFrame) {
    answered = Dialogs::DialogManager::Instance().StartDialog(frame->Branch, player, character,
                                                              Dialogs::DialogManager::Filter::None);
  } else {
    BrisdalSim* hub = Hub();
    GameInteractionManager* selection =
        hub != nullptr ? hub->GameInteractionManager().get() : nullptr;
    if (selection == nullptr) {
      engine::Debug::LogWarning("AITaskStartDialog: no dialog selection to start a conversation",
                                AgentObject(Agent));
    } else {
      // The filter accepts every candidate, so this task adds no condition of its own. The
      // storyline can still refuse, and then no conversation runs.
      answered = selection->RequestInteractionFor(character->Setup(), player,
                                                  [](IInteractable*) { return true; });
    }
  }
  // Only a conversation that runs with this character will ever send its DIALOG_END. When the
  // selection found no dialog for it, waiting would hold the learner's lock for good.
  startedConversation_ = answered && ConversationRunsWith(character);
  if (!startedConversation_) {
    // Warned about only when the request was answered but no conversation runs. A request that
    // came back false finishes the task without this message.
    if (answered)
      engine::Debug::LogWarning(
          "AITaskStartDialog: no conversation started for " + character->Owner().Name(),
          AgentObject(Agent));
    conversationFinished_ = true;
  }
}

Status AITaskStartDialog::Tick() {
  // The flag is set by Enter or, later, by DialogEndHandler when the bus delivers the message, so
  // the end is seen at the first Tick after that delivery.
  return conversationFinished_ ? Status::Success : Status::InProgress;
}

void AITaskStartDialog::DialogEndHandler(const MessageSystem::MessageData& data) {
  Character* ended = PayloadCharacter(data);
  Character* talking = talkingCharacter_.Get();
  // An end without a character, or one that comes after the talking character was destroyed,
  // cannot be matched and is ignored. This also protects the log line below, which reads both
  // names.
  if (ended == nullptr || talking == nullptr) return;
  engine::Debug::Log("DIALOG END HANDLER in AITaskStartDIalog " + talking->Owner().Name() + " " +
                     ended->GetName());
  // The character itself, not its name: two cooks of one name are two conversations.
  if (ended != talking) return;
  engine::Debug::Log("Actually Finish Conversation");
  conversationFinished_ = true;
}

void AITaskStartDialog::DialogPauseHandler(const MessageSystem::MessageData& data) {
  Character* paused = PayloadCharacter(data);
  if (paused == nullptr || paused != talkingCharacter_.Get()) return;
  // A pause only raises an event on the agent and leaves the task unfinished. Whether the state is
  // left is up to what listens for "PauseDialog".
  if (Agent != nullptr) Agent->FireEvent("PauseDialog");
}

void AITaskStartDialog::Exit() {
  Pointer::ResetCursor();
  if (Agent != nullptr) Agent->LockToCurrentPlayer(false);
  // Taken off whether or not a conversation was started by this run.
  if (Character* talking = talkingCharacter_.Get()) talking->RemoveTag("Talking");
  // The learner's conversation flag belongs to whoever started the conversation running now:
  // clear it only for this task's own one, and not while another has taken over.
  const bool otherConversation = Dialogs::DialogManager::Exists() &&
                                 Dialogs::DialogManager::Instance().IsInDialog() &&
                                 !ConversationRunsWith(talkingCharacter_.Get());
  // Example: the cook's talk was started here, and the captain's is running by now. Clearing the
  // flag would make the learner count as silent in the middle of the captain's talk, so it is left
  // set. When the cook's own talk is still running as the state is left, the flag is cleared.
  if (startedConversation_ && !otherConversation) {
    if (Player* player = Player::Instance()) {
      if (PlayerControl* control = player->CameraControl()) control->SetIsTalking(false);
    }
  }
  // Cleared after its last use above, so a second Exit without an Enter does not touch the
  // learner's flag.
  startedConversation_ = false;
  UnregisterHandlers();
}

// ---- Navigation --------------------------------------------------------------------------------

Status AITaskSetNavigationTarget::Tick() {
  // A missing agent and an alias that the graph does not know both give Failed. The task only sets
  // the target; the walk itself is started by AITaskMoveToTarget.
  return Agent != nullptr && Agent->SetNavigationTarget(NavigationNode, Align) ? Status::Success
                                                                               : Status::Failed;
}

// ---- Walking -----------------------------------------------------------------------------------

namespace {

// Drops the height, so slopes and steps do not count in comparisons of direction.
engine::Vector3 Flat(const engine::Vector3& v) { return {v.x, 0, v.z}; }


// Null for a character that moves without one; the callers then fall back on a fixed distance or
// skip the last precise step.
engine::NavMeshAgent* NavigationAgentOf(const AIAgent* agent) {
  engine::SceneObject* object = AgentObject(agent);
  return object != nullptr ? object->GetComponent<engine::NavMeshAgent>() : nullptr;
}

// The angle between two facings in the ground plane, in degrees (0 for a facing straight up or
// down, which has no ground direction).
float GroundFacingAngle(const engine::Vector3& a, const engine::Vector3& b) {
  const engine::Vector3 fa = Flat(a), fb = Flat(b);
  // Normalising a vector of length 0 would give NaN, and a comparison with NaN is false, so such a
  // facing is caught before the division.
  if (glm::length(fa) < 1e-6f || glm::length(fb) < 1e-6f) return 0;
  // Rounding can leave the dot product of two equal directions slightly above 1, where acos gives
  // NaN. Yaws of 359 and 1 degrees come out as 2 degrees, not 358.
  const float cosine = glm::clamp(glm::dot(glm::normalize(fa), glm::normalize(fb)), -1.0f, 1.0f);
  return glm::degrees(std::acos(cosine));
}

}  // namespace

void AITaskMoveToTarget::Enter() {
  if (Agent == nullptr) return;
  // The target is remembered as node, point and object, because an event state may give the agent
  // another target before this walk is resumed.
  rememberedNode_ = Agent->CurrentNavigationNode();
  rememberedPoint_ = Agent->CurrentNavigationVector;
  engine::Transform* target = Agent->CurrentNavigationTransform();
  // Held as a reference to the object instead of a bare transform pointer. If the object is
  // destroyed on the way, the walk goes on to the remembered point.
  rememberedObject_ = target != nullptr ? &target->Owner() : nullptr;
  const engine::NavMeshAgent* navigation = NavigationAgentOf(Agent);
  const float shortest = navigation != nullptr
                             ? navigation->stoppingDistance + 0.05f
                             : AIConstants::NavigationShortestStoppingDistanceAllowed;
  // The navigation agent halts by itself at its stopping distance. With 2 set there, a drawn
  // distance of 1 would never be reached, so at least 2.05 is used. The 0.05 leaves room for a
  // halt slightly too early.
  stopDistance_ = std::max(engine::Random::Range(MinStopDistance, MaxStopDistance), shortest);
  Agent->MoveToNavigationTarget();
}

Status AITaskMoveToTarget::Tick() {
  engine::SceneObject* self = AgentObject(Agent);
  if (self == nullptr) return Status::Failed;
  engine::SceneObject* object = rememberedObject_.Get();
  // A target object is followed at its present position, while a node or a plain point stays where
  // it was on entry.
  const engine::Vector3 target =
      object != nullptr ? object->GetTransform().position() : rememberedPoint_;
  if (object != nullptr && PlayerEntity::Reference() == &object->GetTransform()) {
    // Re-planned only when the learner moved: a path a frame would cost for nothing.
    const IPlayerController* controller = PlayerEntity::Controller();
    if (controller != nullptr && controller->DeltaPosition() != engine::Vector3(0, 0, 0))
      Agent->MoveToNavigationTarget();
  }
  const engine::Vector3 at = self->GetTransform().position();
  // Heights do not count. With a stopping distance of 2.05 and a target at x = 10, standing at 7.9
  // is 2.1 away and still walking, and standing at 7.96 is 2.04 away and arrived.
  if (engine::GroundDistance(at, target) > stopDistance_) return Status::InProgress;
  // Reached once per walk, since the task returns Success below. That keeps the count at one visit
  // for each arrival.
  if (Core::NavigationNode* node = rememberedNode_.Get()) {
    node->SetCollisionCount(node->CollisionCount() + 1);
    node->AddAgent(Agent);
  }
  // Closes the gap that the stopping distance leaves. The tween runs on for a tenth of a second
  // after the task has succeeded.
  if (Precise && NavigationAgentOf(Agent) != nullptr) {
    // The tween outlives this call and perhaps the task and the character, so its functions hold a
    // checked reference to the object and not this.
    const engine::Ref<engine::SceneObject> ref(self);
    // Keeps the character's own height, so it slides along the ground and does not sink or rise to
    // the target's pivot.
    const engine::Vector3 end(target.x, at.y, target.z);
    engine::Tweens::To<engine::Vector3>(
        [ref, at] { return ref.Get() != nullptr ? ref.Get()->GetTransform().position() : at; },
        [ref](engine::Vector3 v) {
          if (engine::SceneObject* o = ref.Get()) o->GetTransform().SetPosition(v);
        },
        end, 0.1f);
  }
  return Status::Success;
}

void AITaskMoveToTarget::Resume() {
  if (Agent == nullptr) return;
  // The event states may have sent the agent elsewhere: its target becomes this walk's again.
  if (Core::NavigationNode* node = rememberedNode_.Get()) {
    Agent->SetTargetNavigationNode(node);
  } else {
    // The point is set first and the object put on top, so that a target destroyed in the meantime
    // still leaves a place to walk to. The stop distance drawn in Enter stays in force.
    Agent->SetNavigationTarget(rememberedPoint_);
    if (engine::SceneObject* object = rememberedObject_.Get())
      Agent->SetCurrentNavigationTransform(&object->GetTransform());
  }
  Agent->MoveToNavigationTarget();
}

// ---- Queues ------------------------------------------------------------------------------------

void AITaskEnterQueueAtNode::Enter() {
  // Cleared first, because each early return below leaves the task in this state and Tick reads it
  // as a failure.
  queue_ = nullptr;
  nodeFound_ = false;
  if (Agent == nullptr) return;
  if (!Agent->SetNavigationTarget(NavigationNode, false)) return;
  // A known alias is not enough, since the node has to be a queue. By now the agent's target has
  // been changed to the node even if the cast fails.
  auto* queue = dynamic_cast<QueueNavigationNode*>(Agent->CurrentNavigationNode());
  if (queue == nullptr) return;
  nodeFound_ = true;
  queue_ = queue;
  // Counted at the node only once it stands in its slot.
  queue->RemoveAgent(Agent);
  // Replaces the node itself as the target by the slot that the queue gives this agent.
  Agent->SetNavigationTarget(queue->GetNextQueuePositionFor(Agent));
  Agent->MoveToNavigationTarget();
  // Sent when the agent sets out for the queue, not when it stands in its slot.
  Bus().SendMessage(Message::Type::NPC_CHECKOUTQUEUE_ENTERED,
                    MessageSystem::MessageData(CharacterOf(*this, "AITaskEnterQueueAtNode")));
}

Status AITaskEnterQueueAtNode::Tick() {
  QueueNavigationNode* queue = queue_.Get();
  // Also fails when the queue node is destroyed while the agent is waiting, because the reference
  // then gives null.
  if (!nodeFound_ || queue == nullptr) {
    engine::Debug::Log("EnterQueueAtNode failed because node does not exist: " + NavigationNode,
                       AgentObject(Agent));
    return Status::Failed;
  }
  const double now = engine::Time::time();
  // The queue is looked at no more than about twice a second; the calls in between only report
  // that the task goes on.
  if (now - lastCheck_ <= 0.5) return Status::InProgress;
  lastCheck_ = now;
  // Used without a null check: nodeFound_ becomes true only after Enter has seen an agent.
  engine::SceneObject& self = Agent->Owner();
  const engine::Vector3 at = self.GetTransform().position();
  // Asked for afresh at every check, because the slot moves up when an agent ahead leaves.
  const engine::Vector3 slot = queue->GetNextQueuePositionFor(Agent);
  const engine::Transform& node = queue->Owner().GetTransform();
  // The slot is taken at the agent's own height, so only the distance in the ground plane counts.
  // Within 0.4 the agent is treated as standing in its slot.
  if (glm::length(engine::Vector3(slot.x, at.y, slot.z) - at) < 0.4f) {
    // This branch is reached at every check while the agent waits, so it must not be added a
    // second time.
    if (!queue->HasAgent(Agent)) queue->AddAgent(Agent);
    Agent->StopMoving();
    // Compared as facings in the ground plane: Euler triples of one facing differ where the yaw
    // passes through 0/360 or the other angles flip.
    if (queue->PosMatchesLastPos(slot) &&
        GroundFacingAngle(self.GetTransform().forward(), node.forward()) < 3.0f) {
      queue->SetAgentInFront(Agent);
      return Status::Success;
    }
  } else {
    // Aimed directly rather than through SetNavigationTargetAndDir, which would unregister the
    // agent from the queue node and so lose its place when it moves up a slot.
    Agent->CurrentNavigationVector = engine::Vector3(slot.x, node.position().y, slot.z);
    Agent->CurrentNavigationDirection = node.forward();
    Agent->SetCurrentNavigationTransform(nullptr);
    Agent->alignWithTarget = false;
    Agent->MoveToNavigationTarget();
  }
  return Status::InProgress;
}

void AITaskEnterQueueAtNode::Resume() {
  // Only the order to walk is repeated. If an event state left another target behind, the next
  // check in Tick aims at the slot again.
  if (Agent != nullptr) Agent->MoveToNavigationTarget();
}

void AITaskExitQueueFromNode::Enter() {
  if (Agent == nullptr) return;
  // Used to find the node by its alias, which also makes it the agent's target. No order to walk
  // follows, so the agent stands still until another task moves it.
  if (!Agent->SetNavigationTarget(NavigationNode, false)) {
    engine::Debug::LogWarning("AITaskExitQueueFromNode: Failed to find node", AgentObject(Agent));
    return;
  }
  auto* queue = dynamic_cast<QueueNavigationNode*>(Agent->CurrentNavigationNode());
  // A node that is no queue is passed over in silence, and no exit message is sent.
  if (queue == nullptr) return;
  // Gives up the place before the message goes out. The agents behind find their new slots at
  // their own next check.
  queue->RemoveAgent(Agent);
  Bus().SendMessage(Message::Type::NPC_CHECKOUTQUEUE_EXITED,
                    MessageSystem::MessageData(CharacterOf(*this, "AITaskExitQueueFromNode")));
}

}  // namespace Core
