/*
 * Builds the five kinds of objective from compiled script data and runs each from its begin step
 * to its end. Beginning marks an objective as in progress and announces it on the session bus; the
 * talk, interact and trigger kinds then register a listener whose handler counts matching
 * messages. When the count is reached, or a caller or the time limit decides, Succeed or Fail sets
 * the status and calls the virtual End, which unregisters the listener and undoes the changes to
 * items and map. Overrides call the base step first, and the handlers ignore messages unless the
 * status is in progress.
 */
#include "scoring/mission_objective.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "characters/character.h"
#include "dialogs/storyline.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "foundation/texts.h"
#include "scoring/mission.h"
#include "scoring/mission_item.h"
#include "scoring/mission_manager.h"
#include "scoring/objective_compiler.h"
#include "ui/widgets/map_base.h"
#include "ui/widgets/map_icon.h"

namespace Core {
namespace {

using MessageSystem::Message;
using MessageSystem::MessageData;
using MessageSystem::MessageListener;
using MessageSystem::ObjectArray;

MessageSystem::MessageBus& Bus() { return DataCarrier::Instance().MessageBus(); }

// Begin times and remaining time must come from this same clock, or their difference means
// nothing.
float SceneNow() { return static_cast<float>(engine::Time::timeSinceLevelLoad()); }

// Scripts write names as "$Bucket"; items, characters and triggers are compared without the sign.
// Removes the sign wherever it stands in the text.
std::string WithoutDollars(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '$'), text.end());
  return text;
}

// An absent list contains nothing, so an absent list of excluded characters excludes nobody.
bool Contains(const std::optional<std::vector<std::string>>& list, const std::string& name) {
  return list && std::find(list->begin(), list->end(), name) != list->end();
}

// Null without a hub or without a registered manager; callers then skip the items and the map.
MissionManager* HubMissionManager() {
  BrisdalSim* hub = BrisdalSim::Instance();
  return hub ? hub->MissionManager().Get() : nullptr;
}

MapBase* HubMiniMap() {
  BrisdalSim* hub = BrisdalSim::Instance();
  return hub ? hub->MiniMap().Get() : nullptr;
}

// The character of a DIALOG_END payload (third element), or null.
Character* DialogCharacter(const MessageData& data) {
  // The pointer form of any_cast yields null on a type mismatch instead of throwing, so a payload
  // of another shape ends as "no character". The match is exact, which is why a raw pointer and a
  // Ref are tried separately.
  const auto* array = std::any_cast<ObjectArray>(&data);
  if (!array || array->size() < 3) return nullptr;
  const std::any& third = (*array)[2];
  if (const auto* raw = std::any_cast<Character*>(&third)) return *raw;
  if (const auto* ref = std::any_cast<engine::Ref<Character>>(&third)) return ref->Get();
  return nullptr;
}

// At least two digits, the sign in front: -5 reads "-05".
std::string TwoDigits(int value) {
  const int magnitude = value < 0 ? -value : value;
  return (value < 0 ? "-" : "") + std::string(magnitude < 10 ? "0" : "") +
         std::to_string(magnitude);
}

template <class T>
MessageListener ListenerOf(T* self, void (T::*method)(const MessageData&)) {
  // Needs an objective owned by a shared_ptr, as shared_from_this throws otherwise. The cast
  // restores the derived type the method belongs to. Registering and unregistering each build a
  // listener, so both must name the same object and method.
  return MessageListener::Member(std::static_pointer_cast<T>(self->shared_from_this()), method);
}

}  // namespace

// --- base

std::shared_ptr<MissionObjective> MissionObjective::Factory(Mission* mission,
                                                            const ObjectiveData& data) {
  // A missing or empty list gives an empty name instead of an error.
  auto first = [](const std::optional<std::vector<std::string>>& list) {
    return list && !list->empty() ? list->front() : std::string();
  };
  std::string type = data.Type;
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char can hold.
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::shared_ptr<MissionObjective> objective;
  if (type == "place") {
    auto place = std::make_shared<PlaceObjective>();
    place->Item = first(data.Primaries);
    place->Target = first(data.Secondaries);
    objective = place;
  } else if (type == "interactwith") {
    auto interact = std::make_shared<InteractWithObjective>();
    interact->Count = data.Count;
    interact->Item = first(data.Primaries);
    objective = interact;
  } else if (type == "pickup") {
    auto pickup = std::make_shared<PickupObjective>();
    pickup->Count = data.Count;
    pickup->Item = first(data.Primaries);
    objective = pickup;
  } else if (type == "talkto") {
    auto talk = std::make_shared<TalkToObjective>();
    talk->Count = data.Count;
    // Both lists are kept whole here, unlike the single item or trigger name of the other kinds.
    talk->Valid = data.Primaries;
    talk->Invalid = data.Secondaries;
    if (data.Meta) talk->TalkAbout = TrimMissionText(*data.Meta);
    objective = talk;
  } else if (type == "trigger") {
    auto trigger = std::make_shared<TriggerObjective>();
    trigger->Count = data.Count;
    trigger->TriggerName = first(data.Primaries);
    objective = trigger;
  } else {
    // Returns before the shared fields are set, so callers must check for null.
    engine::Debug::LogError("Mission System did not recognise objective type " + data.Type + "!");
    return nullptr;
  }
  objective->mission = mission;
  objective->Must = data.Must;
  objective->WithinSeconds = data.Seconds;
  // The script's description serves twice: as it stands it is the objective's name, used for
  // lookups and map icons, and through the text table it becomes the text for display. Without it
  // both stay unset, and the storyline is not told about the objective.
  objective->Name = data.Description;
  if (data.Description)
    objective->DescriptionFromData = Utilities::Texts::Instance().GetText(*data.Description);
  return objective;
}

// Overrides call this first, so the status is already in progress when their listener is
// registered. The storyline hears of objectives with a non-empty description; the bus message goes
// out for the others too.
void MissionObjective::Begin() {
  beginTime_ = SceneNow();
  Status = ObjectiveStatus::InProgress;
  Bus().SendMessage(Message::Type::MISSION_OBJECTIVE_BEGIN, shared_from_this());
  if (HasDescription()) {
    if (Storyline* storyline = Storyline::HubStoryline()) storyline->MissionObjectiveBegin(*this);
  }
}

void MissionObjective::End() {
  Bus().SendMessage(Message::Type::MISSION_OBJECTIVE_END, shared_from_this());
  if (HasDescription()) {
    if (Storyline* storyline = Storyline::HubStoryline()) storyline->MissionObjectiveEnd(*this);
  }
}

// The storyline is updated before the limit is tested. A limit of 0 means none, and the status
// test keeps an objective that has ended from failing afterwards.
void MissionObjective::Update() {
  if (HasDescription()) {
    if (Storyline* storyline = Storyline::HubStoryline()) storyline->MissionObjectiveUpdate(*this);
  }
  if (Status == ObjectiveStatus::InProgress && WithinSeconds != 0 && RemainingSeconds() < 0) {
    Fail();
  }
}

// Changes the given copy in place and hands it back. The copy constructor brought the running
// state along, so mission, status and begin time are cleared while name, texts and limit stay.
std::shared_ptr<MissionObjective> MissionObjective::Fresh(std::shared_ptr<MissionObjective> copy) {
  copy->mission = nullptr;
  copy->Status = ObjectiveStatus::None;
  copy->beginTime_ = 0;
  return copy;
}

void MissionObjective::Succeed() {
  // Set before End, so that the storyline and the overrides called from there already see the
  // outcome.
  Status = ObjectiveStatus::Success;
  End();
}

void MissionObjective::Fail() {
  Status = ObjectiveStatus::Failed;
  End();
}

// Cuts toward zero: with a limit of 10, both 9.5 and 10.5 seconds after the beginning give 0, and
// 11 seconds give -1, the first value that Update treats as expired.
int MissionObjective::RemainingSeconds() const {
  return static_cast<int>(
      std::trunc(static_cast<float>(WithinSeconds) - (SceneNow() - beginTime_)));
}

// The blank is added even when the post description is empty; the counted text relies on it to set
// off its bracket.
std::string MissionObjective::Description() const {
  return (DescriptionFromData ? *DescriptionFromData : KindName()) + " " + GetPostDescription();
}

std::string MissionObjective::StatusMark() const {
  switch (Status) {
    case ObjectiveStatus::Success:
      return "\u2611";
    case ObjectiveStatus::Failed:
      return "\u2612";
    // Not begun and in progress share the empty box.
    default:
      return "\u2610";
  }
}

// Empty without a limit. With 125 seconds left it gives " - 02:05", from 125 / 60 = 2 and 125 % 60
// = 5.
std::string MissionObjective::TimePart() const {
  if (WithinSeconds == 0) return {};
  const int remaining = RemainingSeconds();
  return " - " + TwoDigits(remaining / 60) + ":" + TwoDigits(remaining % 60);
}

std::string MissionObjective::GetObjectiveText() const {
  return StatusMark() + " " + Description() + TimePart();
}

// --- counted

void CountedMissionObjective::SetCurrentCount(int value) {
  // From 2 to 2 sends nothing, while 0 over 0 does send, so setting the count to 0 at the
  // beginning still gives displays an update.
  if (currentCount_ != 0 && value == currentCount_) return;
  currentCount_ = value;
  Bus().SendMessage(Message::Type::MISSION_OBJECTIVE_UPDATE, shared_from_this());
}

// Count 0 asks for one hit: a count of 0 is not complete, 1 is. With Count 3 the third hit
// completes it.
bool CountedMissionObjective::HitTestComplete() const {
  return Count == 0 ? currentCount_ > 0 : currentCount_ >= Count;
}

// With one hit of three and the description "Fill bucket" the middle part reads "Fill bucket (1 /
// 3)"; the time part follows. Without a target number the bracket is left out.
std::string CountedMissionObjective::GetObjectiveText() const {
  std::string text = StatusMark() + " " + Description();
  if (Count > 0) text += "(" + std::to_string(currentCount_) + " / " + std::to_string(Count) + ")";
  return text + TimePart();
}

// --- talk to

Character* TalkToObjective::GetCharacterByName(const std::string& name) const {
  // The word falls through to the archetype search when the mission has no giver yet.
  if (name == "MissionGiver" && mission && mission->MissionGiver.Get()) {
    return mission->MissionGiver.Get();
  }
  Storyline* storyline = Storyline::HubStoryline();
  const Storyline::CharacterList* characters = storyline ? storyline->GetCharacters() : nullptr;
  if (!characters) return nullptr;
  for (const auto& ref : *characters) {
    // A Ref may have lost its character, so each is tested before use.
    Character* character = ref.Get();
    if (character && character->Archetype() == name) return character;
  }
  return nullptr;
}

void TalkToObjective::Begin() {
  MissionObjective::Begin();
  SetCurrentCount(0);
  if (Valid) {
    // The names are cleaned in place because DialogEndHandler later compares this same list with
    // archetypes. It has to happen before the lookups below.
    for (std::string& name : *Valid) name = TrimMissionText(WithoutDollars(name));
    MissionManager* manager = HubMissionManager();
    for (const std::string& name : *Valid) {
      Character* character = GetCharacterByName(name);
      if (!character) {
        engine::Debug::LogError("TalkObjective did not find '" + name + "'");
        // One unknown name is logged and skipped; the remaining characters are still prepared.
        continue;
      }
      // The first character found becomes the giver of a mission without one. With the list
      // "Cook", "MissionGiver" the second name therefore resolves to the cook as well.
      if (mission && !mission->MissionGiver.Get()) mission->MissionGiver = character;
      if (Storyline* storyline = Storyline::HubStoryline()) {
        storyline->ActivateDialogForCharacter(character);
      }
      for (const char* tag : {"before_mission", "HadTalk", "wait"}) character->RemoveTag(tag);
      character->AddOverwritingTag("in_mission");
      character->AddOverwritingTag("WantToTalk");
      if (TalkAbout && !TalkAbout->empty()) character->EnableDialog(TrimMissionText(*TalkAbout));
      MapBase* map = HubMiniMap();
      // An icon needs the scene setting, a started mission and a map; the tags and dialog above
      // are set regardless.
      if (manager && manager->addTalkToObjectivesToMap && mission && mission->IsStarted() && map) {
        auto icon = std::make_shared<MapIcon>();
        icon->Name = Name.value_or("");
        icon->Character = character;
        icon->IconTexture = map->altenativeMapIcon;
        // Tracking the owner's transform lets the icon follow a character that moves.
        if (character->HasOwner()) icon->TrackTransform = &character->Owner();
        map->AddIcon(icon);
      }
    }
  }
  if (Invalid) {
    for (std::string& name : *Invalid) name = WithoutDollars(name);
  }
  Bus().Register(Message::Type::DIALOG_END, ListenerOf(this, &TalkToObjective::DialogEndHandler));
}

void TalkToObjective::DialogEndHandler(const MessageData& data) {
  // Unregistration takes effect at the next pump; a finished objective counts no more.
  if (Status != ObjectiveStatus::InProgress) return;
  Character* character = DialogCharacter(data);
  if (!character) return;
  const std::string archetype = character->Archetype();
  // Without a list of wanted characters any conversation counts, except with those listed as
  // invalid. The invalid list is not consulted once there are wanted ones.
  if (!Valid || Valid->empty()) {
    if (!Contains(Invalid, archetype)) SetCurrentCount(CurrentCount() + 1);
  } else if (Contains(Valid, archetype) || Contains(Valid, "MissionGiver")) {
    if (Character* found = GetCharacterByName(archetype)) {
      // Undoes the marks set at the beginning, so the character stops asking to talk, and tags it
      // as past the mission.
      found->RemoveTag("in_mission");
      found->RemoveTag("WantToTalk");
      found->DisableDialog();
      found->AddOverwritingTag("after_mission");
    }
    SetCurrentCount(CurrentCount() + 1);
  } else {
    // A conversation with somebody else leaves the count untouched.
    return;
  }
  if (HitTestComplete()) {
    engine::Debug::Log("Succeed: " + std::to_string(CurrentCount()) + "/" + std::to_string(Count));
    Succeed();
  }
}

void TalkToObjective::End() {
  MissionObjective::End();
  Bus().UnRegister(Message::Type::DIALOG_END, ListenerOf(this, &TalkToObjective::DialogEndHandler));
  MissionManager* manager = HubMissionManager();
  if (manager && manager->addTalkToObjectivesToMap) {
    // Icons are removed by name, so the name must be the same as when they were added.
    if (MapBase* map = HubMiniMap()) map->RemoveIcon(Name.value_or(""));
  }
}

// --- interact with

void InteractWithObjective::Begin() {
  MissionObjective::Begin();
  // Cleaned before use, since both the item lookup below and the key test in TriggerHandler
  // compare exactly.
  Item = WithoutDollars(Item);
  Bus().Register(Message::Type::TRIGGER, ListenerOf(this, &InteractWithObjective::OnTrigger));
  // Registered before the manager is looked up, so triggers count even when there is none. The
  // list is emptied so that End deactivates just the items of this run.
  missionItems.clear();
  MissionManager* manager = HubMissionManager();
  if (!manager) return;
  for (MissionItem* item : manager->GetMissionItems(Item)) missionItems.emplace_back(item);
  // Several items of one name share the icon name: the map keeps the first and warns.
  MapBase* map = manager->addInteractObjectivesToMap ? HubMiniMap() : nullptr;
  for (const auto& ref : missionItems) {
    MissionItem* item = ref.Get();
    if (!item) continue;
    item->Activate();
    if (!map) continue;
    auto icon = std::make_shared<MapIcon>();
    icon->Name = Name.value_or("");
    // A fixed position taken once, moved by the item's marker offset; unlike a character's icon it
    // does not follow.
    icon->WorldPos = item->GetTransform().position() + item->missionMarkerOffset;
    if (mission && mission->IsStarted()) icon->IconTexture = map->altenativeMapIcon;
    map->AddIcon(icon);
  }
}

// Reached through OnTrigger, the method that is registered, so an override in a subclass is called
// without a registration of its own. The payload must be an array whose first element is the
// item's name as a std::string.
void InteractWithObjective::TriggerHandler(const MessageData& data) {
  if (Status != ObjectiveStatus::InProgress) return;
  const auto* array = std::any_cast<ObjectArray>(&data);
  if (!array || array->empty()) return;
  const auto* key = std::any_cast<std::string>(&array->front());
  if (!key || *key != Item) return;
  SetCurrentCount(CurrentCount() + 1);
  if (HitTestComplete()) Succeed();
}

void InteractWithObjective::End() {
  MissionObjective::End();
  MissionManager* manager = HubMissionManager();
  MapBase* map = manager && manager->addInteractObjectivesToMap ? HubMiniMap() : nullptr;
  for (const auto& ref : missionItems) {
    // An item destroyed in the meantime leaves an empty Ref and is skipped, but its icon is still
    // removed.
    if (MissionItem* item = ref.Get()) item->Deactivate();
    if (map) map->RemoveIcon(Name.value_or(""));
  }
  Bus().UnRegister(Message::Type::TRIGGER, ListenerOf(this, &InteractWithObjective::OnTrigger));
}

// --- trigger

void TriggerObjective::Begin() {
  MissionObjective::Begin();
  Bus().Register(Message::Type::MISSION_OBJECTIVE_TRIGGER,
                 ListenerOf(this, &TriggerObjective::MissionObjectiveTrigger));
}

void TriggerObjective::MissionObjectiveTrigger(const MessageData& data) {
  if (Status != ObjectiveStatus::InProgress) return;
  // The payload is the bare trigger name here, not an array as for TRIGGER. The name is compared
  // exactly, dollar signs and letter case included.
  const auto* name = std::any_cast<std::string>(&data);
  if (!name || *name != TriggerName) return;
  SetCurrentCount(CurrentCount() + 1);
  if (HitTestComplete()) Succeed();
}

// Runs inside the bus callback when the last hit succeeds; the status is already final by then, so
// a further trigger in the same pump is ignored.
void TriggerObjective::End() {
  MissionObjective::End();
  Bus().UnRegister(Message::Type::MISSION_OBJECTIVE_TRIGGER,
                   ListenerOf(this, &TriggerObjective::MissionObjectiveTrigger));
}

}  // namespace Core
