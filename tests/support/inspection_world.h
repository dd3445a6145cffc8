#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/autonome_npc_conversation.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/ui/button.h"
#include "game/scenarios/action_wheel.h"
#include "game/scenarios/inspection_action_element.h"
#include "game/scenarios/inspection_organizer.h"
#include "game/shell/chapter_end_screen.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "tests/support/examination_fixture.h"
#include "tests/support/story_world.h"
#include "ui/widgets/floating_text_spawner.h"

namespace testsupport {

// A timed inspection as its spots see it: StoryWorld's game scene with the action wheel (its
// options "DiscussRed" and "IgnoreGreen"), the panels "InspectText" and "ChapterEndScreen" (with
// its end screen and the injury item of the second chapter), the tag and relation tracker with
// the Captain and the CO, and a location scene holding the inspection's organizer with its
// conversation player. Spots are added below the organizer; a test starts the organizer with
// Frames(1) after adding them, as the location scene's first frame would.
class InspectionWorld : public StoryWorld {
 protected:
  using Spot = InspectionActionElement;
  using Kind = Spot::InspectionErrorType;
  using Fire = Spot::FireStates;
  using FireItem = Spot::FireErrorTypes;
  using Injury = Spot::InjuryStates;
  using Audit = Spot::AuditStates;

  static constexpr const char* kEscalating = "Escalating";

  void SetUp() override {
    StoryWorld::SetUp();
    AddActionWheel(game, *panels, kPanelSeconds, {Spot::kDiscuss, Spot::kIgnore}, options);
    inspectText = MessagePanel(WorldActionElement::kInspectPanel);
    engine::SceneObject::Create("FloatingTexts", game)->AddComponent<Core::FloatingTextSpawner>();

    tracker =
        engine::SceneObject::Create("Tracker", game)->AddComponent<TolvanScoreAndTagTracker>();
    for (const char* officer : {"Captain", "CO"})
      tracker->charactersAndRealtions.push_back({Registry().GetC(officer)->Character, 0});
    endScreen =
        AddPanel(InspectionOrganizer::kChapterEndPanel)->Owner().AddComponent<ChapterEndScreen>();
    endScreen->endScreen2.push_back(
        {ChapterEndScreen::kFitterInjuredTag, "Injury_Key", {}, false, 0});

    location = &engine::Scenes::CreateScene("Galley");
    NewInspection();
  }

  // A fresh organizer with its conversation player (no spots yet) in the location scene; the
  // earlier one and its spots stay where they are, forgotten. A table test runs each case on one.
  void NewInspection() {
    engine::SceneObject* organizerObject =
        engine::SceneObject::Create("Organizer" + std::to_string(inspections++), location);
    conversation = organizerObject->AddComponent<Core::Dialogs::AutonomeNpcConversation>();
    organizer = organizerObject->AddComponent<InspectionOrganizer>();
    organizer->escalatingDialogName = kEscalating;
    spots.clear();
  }

  // A fault spot below the organizer, set up in its correct states: a mesh renderer with a
  // glowing material, an inspect position and a trigger with a collider; with `withCorrect` a
  // correct version beside it.
  Spot* AddSpot(const std::string& name, Kind kind, FireItem item = FireItem::none,
                Audit audit = Audit::none, bool withCorrect = false) {
    engine::SceneObject* object = engine::SceneObject::CreateChild(name, organizer->Owner());
    auto material = std::make_shared<engine::Material>(name + "Glow", "Standard");
    material->SetEmissionColor(Glow());
    object->AddComponent<engine::MeshRenderer>()->SetMaterials({material});
    engine::SceneObject::CreateChild(WorldActionElement::kInspectChild, *object)
        ->GetTransform()
        .SetPosition({static_cast<float>(spots.size()) * 2, 1.6f, 4});
    engine::SceneObject* triggerObject =
        engine::SceneObject::CreateChild(name + "Trigger", *object);
    triggerObject->AddComponent<engine::BoxCollider>();
    triggerObject->AddComponent<WorldActionTrigger>();
    auto* spot = object->AddComponent<Spot>();
    spot->errorType = kind;
    spot->fireErrorType = item;
    if (kind == Kind::fire) spot->fireState = Fire::fireCorrect;
    if (kind == Kind::injury) spot->injuryState = Injury::injuryCorrect;
    spot->auditState =
        kind == Kind::auditError && audit == Audit::none ? Audit::auditCorrect : audit;
    spot->dialogName = std::to_string(spots.size() + 10) + "_" + name;
    spot->actionTitle = name + " title";
    spot->inspectString = name + " explanation";
    if (withCorrect) {
      spot->correctSceneObject =
          engine::SceneObject::CreateChild(name + "Correct", organizer->Owner());
      spot->disableSceneObjectOnDeactivate = true;
    }
    spots.push_back(spot);
    return spot;
  }
  static engine::Color Glow() { return engine::Color(0.9f, 0.2f, 0.1f, 1); }
  static engine::Color GlowOf(Spot& spot) {
    return spot.Owner().GetComponent<engine::MeshRenderer>()->materials().front()->emissionColor();
  }

  // The inspection scenario with the Captain and the CO, started through the driver, and one
  // frame. It names
  // the galley as its location, so the driver keeps the location scene built here loaded (a
  // scenario of another location would unload it, organizer and spots included).
  RecordingScenario* RunInspection(ScenarioType type = ScenarioType::SaftyInspectionGalley) {
    scenario = AddScenario(type, SceneNames::Galley, {Cast::Captain, Cast::CO});
    scenario->showBlackOutOnStart = false;
    master->scenarios.emplace_back(scenario);
    master->StartScenarioByType(type);
    Frames(1);  // the components added since start (the organizer collects its spots)
    return scenario;
  }

  // Each spot's one-line dialog (held until a test ends it) and the escalating dialog with the
  // nodes 0, 1 and 2 (without voices: the organizer's conversation ends a line at once).
  void UseSpotDialogs() {
    for (Spot* spot : spots) UseDialog(spot->dialogName);
    std::string nodes;
    for (int id = 0; id < 3; ++id) {
      nodes += "<DialogNode id=\"" + std::to_string(id) +
               "\" player=\"false\"><NPC name=\"Captain\" gender=\"Male\"/>"
               "<LanguageSpecifications><LanguageSpecification language=\"english\"><Phrase>"
               "Look at this " +
               std::to_string(id) +
               ".</Phrase></LanguageSpecification></LanguageSpecifications></DialogNode>";
    }
    auto parsed = Core::Dialogs::Models::DialogXml::Parse(std::string("<Dialog id=\"9\"><Name>") +
                                                              kEscalating + "</Name><Roots>" +
                                                              nodes + "</Roots></Dialog>",
                                                          "test");
    ASSERT_TRUE(parsed) << parsed.Error();
    Core::Dialogs::DialogCache::AllDialogs.push_back(*parsed);
    Core::Dialogs::DialogCache::ResolveDialogs();
  }

  // Draws every spot as faulty and makes the drawn ones clickable.
  void DrawAll() { Draw(100, 100, 100, 100); }
  // Draws with these counts per kind and makes the drawn spots clickable.
  void Draw(int fire, int injury, int audit, int distraction) {
    organizer->numberOfFireItems = fire;
    organizer->numberOfInjuryItems = injury;
    organizer->numberOfAuditErrors = audit;
    organizer->numberOfDistractions = distraction;
    organizer->SelectInspectionErrors();
    organizer->SwitchObjectsForSelected();
    organizer->ActivateTriggersSelectedElements();
  }

  static WorldActionTrigger* TriggerOf(Spot& spot) {
    return spot.Owner().GetComponentInChildren<WorldActionTrigger>(true);
  }
  static bool Clickable(Spot& spot) {
    WorldActionTrigger* trigger = TriggerOf(spot);
    return trigger && trigger->CanBeClicked();
  }
  // A click on the spot's trigger, as a press on its collider gives it.
  static void Click(Spot& spot) { TriggerOf(spot)->OnMouseDown(); }
  void Choose(const char* option) { options[option]->onClick.Invoke(); }
  bool Offered(const char* option) { return options[option]->Owner().activeSelf(); }
  // A dialog tag, delivered at the bus's next pump (one frame).
  void SendTag(const std::string& tag) {
    Core::DataCarrier::Instance().MessageBus().SendMessage(
        Core::MessageSystem::Message::Type::DIALOG_TAG, std::any(tag));
    Frames(1);
  }
  // Clicks the spot, chooses the option and, after "DiscussRed", lets its discussion start and
  // end under `endName` (its own dialog's bare name when empty).
  void Examine(Spot& spot, const char* option, const std::string& endName = "") {
    Click(spot);
    Choose(option);
    if (std::string(option) != Spot::kDiscuss) return;
    Seconds(0.6f);
    SendDialogEnd(endName.empty() ? spot.dialogName.substr(spot.dialogName.find('_') + 1)
                                  : endName);
    Frames(1);
  }

  engine::Scene* location = nullptr;
  InspectionOrganizer* organizer = nullptr;
  Core::Dialogs::AutonomeNpcConversation* conversation = nullptr;
  TolvanScoreAndTagTracker* tracker = nullptr;
  ChapterEndScreen* endScreen = nullptr;
  PanelMessageReceiver* inspectText = nullptr;
  RecordingScenario* scenario = nullptr;
  std::map<std::string, engine::ui::Button*> options;
  std::vector<Spot*> spots;
  int inspections = 0;
};

}  // namespace testsupport
