/*
 * Draws a random set of faulty spots, opens and closes them for clicking, and turns what stays
 * faulty into tags, relation changes and log lines. Start collects the spots,
 * SelectInspectionErrors fills a second list from them, and the later steps, except the pause,
 * work on that second list through Drawn. So Start must run before the draw, and the draw before
 * switching, activating and scoring. GenerateResults reads the state each spot has at that moment,
 * so a fault fixed earlier no longer counts.
 */
#include "game/scenarios/inspection_organizer.h"

#include <nlohmann/json.hpp>

#include "dialogs/autonome_npc_conversation.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/action_wheel.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/chapter_end_screen.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "player/player.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using O = InspectionOrganizer;
using Element = InspectionActionElement;

// Initialising this constant runs the lambda, so the type is registered without an explicit call.
// Only the scene settings are listed, not the run-time state.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<O>("InspectionOrganizer")
      .Field("isGalleyOrganizer", &O::isGalleyOrganizer)
      .Field("numberOfFireItems", &O::numberOfFireItems)
      .Field("numberOfInjuryItems", &O::numberOfInjuryItems)
      .Field("numberOfAuditErrors", &O::numberOfAuditErrors)
      .Field("numberOfDistractions", &O::numberOfDistractions)
      .Field("escalatingDialogName", &O::escalatingDialogName);
  return true;
}();

// FNV-1a: the same number for the same name in every build, unlike std::hash.
std::uint32_t NameHash(const std::string& name) {
  std::uint32_t hash = 2166136261u;
  // The unsigned type matters: a negative char would be widened with its sign and change the upper
  // bits of the hash for non-ASCII names.
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

// The wheel's direct child of that name; null, with an error line, when there is none.
engine::SceneObject* WheelChild(const std::string& name) {
  // A missing wheel skips the search and ends in the same error line as a missing option, so
  // callers have just one null case to handle.
  if (ActionWheel::Exists()) {
    for (const auto& child : ActionWheel::Instance().Owner().Children())
      if (child->Name() == name) return child.get();
  }
  engine::Debug::LogError("InspectionOrganizer: the action wheel has no option " + name);
  return nullptr;
}

}  // namespace

// Only the scene settings are taken over; lists, flags, dialog position and random state keep
// their header defaults. A new setting has to be added here too, or copies silently lose it.
InspectionOrganizer::InspectionOrganizer(const InspectionOrganizer& other)
    : engine::Component(other),
      isGalleyOrganizer(other.isGalleyOrganizer),
      numberOfFireItems(other.numberOfFireItems),
      numberOfInjuryItems(other.numberOfInjuryItems),
      numberOfAuditErrors(other.numberOfAuditErrors),
      numberOfDistractions(other.numberOfDistractions),
      escalatingDialogName(other.escalatingDialogName) {}

void InspectionOrganizer::Start() {
  // Emptying first keeps a repeated Start from listing a spot twice.
  inpsectionElements.clear();
  for (Element* element : Owner().GetComponentsInChildren<Element>(false))
    inpsectionElements.emplace_back(element);
}

InspectionOrganizer* InspectionOrganizer::FindLoaded(bool galley) {
  for (InspectionOrganizer* organizer : engine::Scenes::FindObjectsOfType<InspectionOrganizer>())
    if (organizer->isGalleyOrganizer == galley) return organizer;
  engine::Debug::LogError(std::string("InspectionOrganizer: no organizer of the ") +
                          (galley ? "galley" : "workshop") + " is loaded");
  return nullptr;
}

// Restarts the random sequence, so the same seed repeats the same draws. Setting the flag keeps
// RandomIndex from seeding over it.
void InspectionOrganizer::SeedDraw(std::uint32_t seed) {
  random_ = engine::SeededRandom(seed);
  seeded_ = true;
}

int InspectionOrganizer::RandomIndex(int size) {
  if (!seeded_) {
    // Mixing in the object name gives organizers with different names different seeds under one
    // global seed.
    SeedDraw(engine::Random::HasGlobalSeed()
                 ? engine::Random::GlobalSeed() ^ NameHash(Owner().Name())
                 : static_cast<std::uint32_t>(engine::Random::NextUInt64()));
  }
  return random_.Next(size);
}

// Resolves the references anew on each call and drops those that give null, so callers can use the
// pointers unchecked. The drawn order is kept.
std::vector<Element*> InspectionOrganizer::Drawn() const {
  std::vector<Element*> drawn;
  for (const auto& ref : selectedInpsectionElements)
    if (Element* element = ref.Get()) drawn.push_back(element);
  return drawn;
}

// Resets every spot to correct before drawing; the drawn ones turn faulty only in
// SwitchObjectsForSelected. Results are appended to the selected list, so it expects one call per
// inspection.
void InspectionOrganizer::SelectInspectionErrors() {
  wheelItem1 = WheelChild(Element::kDiscuss);
  wheelItem2 = WheelChild(Element::kIgnore);
  for (const auto& ref : inpsectionElements)
    if (Element* element = ref.Get()) element->SetState(false);
  // This order is also the order of the selected list and of the random numbers used, so
  // rearranging it changes what a given seed draws.
  const std::pair<ErrorType, int> kinds[] = {{ErrorType::fire, numberOfFireItems},
                                             {ErrorType::injury, numberOfInjuryItems},
                                             {ErrorType::auditError, numberOfAuditErrors},
                                             {ErrorType::distraction, numberOfDistractions}};
  for (const auto& [kind, count] : kinds) {
    for (const auto& ref : GetRandomItemsByType(count, kind)) {
      Element* element = ref.Get();
      if (!element) continue;
      // An option that was not found is left out here; WheelChild has already logged it.
      for (const auto& item : {wheelItem1, wheelItem2})
        if (item) element->wheelItems.push_back(item);
      selectedInpsectionElements.push_back(ref);
    }
  }
}

// Starts from all spots of the kind and removes random ones until `count` remain. Removal keeps
// the order, and no random number is used when there are too few spots to thin.
std::vector<engine::Ref<Element>> InspectionOrganizer::GetRandomItemsByType(int count,
                                                                            ErrorType errorType) {
  std::vector<engine::Ref<Element>> result;
  for (const auto& ref : inpsectionElements)
    if (ref && ref->ErrorType() == errorType) result.push_back(ref);
  int removals = 0;
  // The cast keeps the comparison signed. With a count of -1 the size stays greater even at 0, so
  // the empty check is what ends the loop.
  while (static_cast<int>(result.size()) > count && !result.empty()) {
    result.erase(result.begin() + RandomIndex(static_cast<int>(result.size())));
    // Counts before comparing, so the 101st removal is the last: 105 spots with a count of 0 leave
    // 4.
    if (++removals > kMostRemovals) break;
  }
  return result;
}

void InspectionOrganizer::SwitchObjectsForSelected() {
  for (Element* element : Drawn()) element->SetState(true);
}

void InspectionOrganizer::ActivateTriggersSelectedElements() {
  for (Element* element : Drawn())
    if (!element->IsDone()) element->EnableClick(true);
}

void InspectionOrganizer::DeActivateTriggersSelectedElements() {
  for (Element* element : Drawn()) element->EnableClick(false);
}

void InspectionOrganizer::PauseAndCount() {
  // Covers the undrawn spots as well, in case one was made clickable by other means.
  for (const auto& ref : inpsectionElements)
    if (Element* element = ref.Get()) element->EnableClick(false);
}

void InspectionOrganizer::UnPauseAndCheckIfFinished() {
  for (Element* element : Drawn()) {
    // One open fault reopens all undone spots, distractions included. If only distractions are
    // left, nothing is reopened and the inspection is finished.
    if (element->ErrorType() != ErrorType::distraction && !element->IsDone()) {
      ActivateTriggersSelectedElements();
      return;
    }
  }
  allAreFinished = true;
}

bool InspectionOrganizer::PlayEscalatingDialog() {
  auto* conversation = Owner().GetComponent<Core::Dialogs::AutonomeNpcConversation>();
  if (!conversation) {
    engine::Debug::LogError(
        Owner().Name() + ": no conversation plays the escalating dialog " + escalatingDialogName,
        this);
    return false;
  }
  ScenarioBase* scenario =
      ScenarioMaster::Exists() ? ScenarioMaster::Instance().GetCurrentScenario() : nullptr;
  if (!scenario) {
    engine::Debug::LogError(Owner().Name() + ": no scenario runs; the escalating dialog " +
                                escalatingDialogName + " is not played",
                            this);
    return false;
  }
  conversation->PlayFromStart(escalatingDialogName, WorldActionElement::ScenarioCast(*scenario),
                              false, escalationDialogIterator, true, true, false, false, false);
  // Advances only after a node was started, so a call that failed above leaves the same node for
  // the next one.
  ++escalationDialogIterator;
  return true;
}

void InspectionOrganizer::GenerateResults() {
  const std::vector<Element*> drawn = Drawn();
  if (isGalleyOrganizer)
    GalleyResults(drawn);
  else
    WorkshopResults(drawn);
}

void InspectionOrganizer::GalleyResults(const std::vector<Element*>& drawn) {
  if (fanCleaned) {
    TolvanScoreAndTagTracker::Instance().SetGameTag(kFanFixed);
  } else {
    bool burningItem = false;
    bool door = false;
    for (Element* element : drawn) {
      if (element->FireState() != Element::FireStates::fireError) continue;
      const auto type = element->FireErrorType();
      burningItem = burningItem || type == Element::FireErrorTypes::fireDetector ||
                    type == Element::FireErrorTypes::fireExtinguisher;
      door = door || type == Element::FireErrorTypes::fireDoor;
    }
    // A door alone gives smoke; it makes things worse only together with a detector or
    // extinguisher, when the tag becomes kShipIsBurning.
    const char* tag = !burningItem ? kGalleySmoke : door ? kShipIsBurning : kGalleyBurning;
    if (Core::Player* player = Core::Player::Instance()) {
      player->AddOverwritingTag(tag);
    } else {
      engine::Debug::LogError(Owner().Name() + ": no learner to take the tag " + tag, this);
    }
    engine::Debug::LogError(tag, this);
  }
  for (Element* element : drawn) {
    const auto state = element->AuditState();
    if (state == Element::AuditStates::auditError ||
        state == Element::AuditStates::auditErrorTagDriven)
      engine::Debug::LogError(element->Owner().Name(), this);
  }
}

void InspectionOrganizer::WorkshopResults(const std::vector<Element*>& drawn) {
  const Element* firstInjury = nullptr;
  for (Element* element : drawn) {
    if (element->InjuryState() == Element::InjuryStates::injuryError) {
      firstInjury = element;
      break;
    }
  }
  TolvanScoreAndTagTracker& tracker = TolvanScoreAndTagTracker::Instance();
  // The game tag doubles as a guard: two open injuries cost each officer 20 once, not 40, and a
  // tag set earlier prevents any further loss.
  if (firstInjury && !tracker.HasGameTag(kFitterInjured)) {
    tracker.SetGameTag(kFitterInjured);
    tracker.ChangeCharacterRelationBy("Captain", kInjuryRelationChange);
    tracker.ChangeCharacterRelationBy("CO", kInjuryRelationChange);
    auto& panels = Core::Gui::PanelSupervision::PanelSupervisor::Instance();
    Core::Gui::PanelSupervision::ISupervisedPanel* panel = panels.GetPanel(kChapterEndPanel);
    ChapterEndScreen* screen =
        panel ? panel->SceneObject().GetComponent<ChapterEndScreen>() : nullptr;
    // A missing panel and a panel without the screen component both end in the error line; the tag
    // and relation changes above stand either way.
    if (screen) {
      screen->SetFitterInjuryString(firstInjury->LocalizedInjuryText());
    } else {
      engine::Debug::LogError(
          std::string("InspectionOrganizer: no ") + kChapterEndPanel + " to show the injury text",
          this);
    }
  }
  for (Element* element : drawn)
    if (element->AuditState() == Element::AuditStates::auditError)
      engine::Debug::LogError(element->Owner().Name(), this);
}
