#pragma once

#include <algorithm>
#include <any>
#include <map>
#include <string>
#include <vector>

#include "dialogs/autonome_npc_conversation.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/image_effects.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "game/scenarios/action_wheel.h"
#include "game/scenarios/sc_bridge_storm.h"
#include "game/scenarios/universal_timer.h"
#include "game/scenarios/world_action_element.h"
#include "game/scenarios/world_button.h"
#include "tests/support/nav_floor.h"
#include "tests/support/story_world.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/multi_state_panel.h"
#include "ui/widgets/floating_text_spawner.h"

namespace testsupport {

inline constexpr const char* kStormOptions[] = {"Talk", "Answer", "Call", "Ignore"};

// The bridge in the storm: the bosun, the lookout and the Captain with navigation agents on a
// floor, the six elements (the lookout, the cook's telephone and the fisherman's radio ring), the
// action wheel with its options, the panels the script and the elements write to, the countdown
// with its two-position panel, the channel six light, the driver's bad weather and chatter, the
// learner's camera with its screen overlay, and the two outcome scenarios as recording ones.
class StormWorld : public StoryWorld {
 protected:
  using Storm = ScPartOneBridgeStress;

  void SetUp() override {
    moreCast = {"Lookout"};
    StoryWorld::SetUp();
    UseTexts({"StressOnBridgeInstructions", "answer_phone", "call_captain", "answer_fisherman"});
    UseSounds({"thunderStorm", "singleThunder", "timerreset", "timerfade", "timerpenalty",
               "doorClose", "doorOpen", "crashsound"});
    for (const char* dialog : {"40_StormBosun", "41_StormLookout", "42_StormPhoneCook",
                               "43_StormPhoneCaptain", "44_StormFisherman", "45_StormUHFCaptain"})
      UseDialog(dialog);
    UseRemarks();
    instructions = MessagePanel("FadeTextPanelInGame");
    MessagePanel(WorldActionElement::kInspectPanel);
    engine::SceneObject::Create("FloatingTexts", game)->AddComponent<Core::FloatingTextSpawner>();
    engine::SceneObject& wheel = AddPanel("ActionWheel")->Owner();
    wheel.AddComponent<ActionWheel>();
    for (const char* name : kStormOptions) {
      engine::SceneObject* option = engine::SceneObject::CreateChild(name, wheel);
      options[name] = option->AddComponent<engine::ui::Button>();
      option->SetActive(false);
    }

    // The learner's own camera, where the lightning shows.
    engine::SceneObject* eyes = engine::SceneObject::CreateChild("Camera", player->Owner());
    eyes->GetTransform().SetLocalPosition({0, 1.7f, 0});
    overlay = eyes->AddComponent<engine::ScreenOverlay>();
    overlay->SetEnabled(false);

    testsupport::AddWalkableFloor("BridgeFloor", 40);
    ASSERT_TRUE(testsupport::BakeNavMesh());
    for (const char* who : {"Bosun", "Lookout", "Captain"}) {
      CharacterGetter::TolvanCharacter* record = Registry().GetC(who);
      record->Character->Owner().AddComponent<engine::NavMeshAgent>();
      record->Animator->locomotion.enabled = true;
      if (!record->WorldButton)
        record->WorldButton = WorldButtonObject("TalkButton", record->Character->Owner(), true)
                                  ->GetComponent<WorldButton>();
    }

    weather = engine::SceneObject::Create("BadWeather", game);
    weather->SetActive(false);
    master->badWeather = engine::Ref<engine::SceneObject>(weather);
    chatter = engine::SceneObject::Create("Chatter", game)
                  ->AddComponent<Core::Dialogs::AutonomeNpcConversation>();
    master->autonomeNpcConversation = engine::Ref<Core::Dialogs::AutonomeNpcConversation>(chatter);

    storm =
        Stage<Storm>(ScenarioType::BridgeStress, {Cast::Bosun, Cast::Lookout, Cast::Captain},
                     {"PlayerStart", "BosunStartWalk", "BosunStop", "BosunExit", "BosunMoveAside",
                      "LookoutToPlayer", "LookoutStart", "CaptainStart", "CaptainStop"},
                     {"LookAtCaptain", "LookOnStranding"}, {"Phone", "VHF", "UHF"});
    storm->belongsToChapter = Chapters::SignOn;
    storm->lookAtsObject = Container(storm->Owner(), "LookAts", {"FrontOfShip"});
    storm->GetNavNode("BosunExit")->GetTransform().SetPosition({12, 0, 3});
    storm->Init();
    door = engine::SceneObject::Create("Door", game);
    storm->door = engine::Ref<engine::SceneObject>(door);
    channelSix = engine::SceneObject::Create("ChannelSix", game);
    channelSix->SetActive(false);
    storm->channelSixObject = engine::Ref<engine::SceneObject>(channelSix);
    storm->universalTimer = engine::Ref<UniversalTimer>(MakeCountdown());

    storm->bosun = MakeElement("BosunElement", "40_StormBosun", "Talk", false);
    storm->lookOut = MakeElement("LookoutElement", "41_StormLookout", "Talk", true);
    storm->phoneCook = MakeElement("PhoneCook", "42_StormPhoneCook", "Answer", true);
    storm->phoneCaptain = MakeElement("PhoneCaptain", "43_StormPhoneCaptain", "Call", false);
    storm->vhf = MakeElement("VHF", "44_StormFisherman", "Answer", true);
    storm->uhf = MakeElement("UHF", "45_StormUHFCaptain", "Call", false);

    success = AddScenario(ScenarioType::SuccessScreen, SceneNames::None);
    success->showBlackOutOnStart = false;
    grounded = AddScenario(ScenarioType::ScenarioGrounded, SceneNames::None);
    grounded->showBlackOutOnStart = false;
    // The storm hides the game panel as it hands over; the screens that follow keep it hidden.
    success->showGamePlayPanelOnStart = grounded->showGamePlayPanelOnStart = false;
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }

  // The Captain's remarks, with the closing ones at node 14 below a root of other remarks.
  static void UseRemarks() {
    auto parsed = Core::Dialogs::Models::DialogXml::Parse(
        "<Dialog id=\"81\"><Name>Comments_Captain</Name><Roots>"
        "<DialogNode id=\"1\" player=\"false\"><NPC name=\"Captain\" gender=\"Male\"/>"
        "<LanguageSpecifications><LanguageSpecification language=\"english\"><Phrase>Reports."
        "</Phrase></LanguageSpecification></LanguageSpecifications><Children>"
        "<DialogNode id=\"14\" player=\"false\"><NPC name=\"Captain\" gender=\"Male\"/>"
        "<LanguageSpecifications><LanguageSpecification language=\"english\"><Phrase>Well "
        "done.</Phrase></LanguageSpecification></LanguageSpecifications><Meta><OverrideTime>"
        "1000000</OverrideTime></Meta></DialogNode></Children></DialogNode></Roots></Dialog>",
        "test");
    ASSERT_TRUE(parsed) << parsed.Error();
    Core::Dialogs::DialogCache::AllDialogs.push_back(*parsed);
    Core::Dialogs::DialogCache::ResolveDialogs();
  }

  // The countdown on a panel with two positions, on a canvas of its own.
  UniversalTimer* MakeCountdown() {
    auto& canvas = testing_support::UiBuilder::Canvas("TimerCanvas");
    auto& rect = testing_support::UiBuilder::Rect("TimerPanel", canvas.Owner(), {0, 0}, {100, 50});
    rect.Owner().AddComponent<engine::ui::CanvasGroup>();
    timerPanel = rect.Owner().AddComponent<Core::Gui::PanelSupervision::MultiStatePanel>();
    for (engine::Vector3 at : {engine::Vector3(0, 200, 0), engine::Vector3(300, 200, 0)}) {
      timerPanel->positions.emplace_back(Core::Gui::Animation::RectTransformData::Create(
          {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, at, engine::Quaternion(1, 0, 0, 0)));
    }
    timerPanel->Init();
    return rect.Owner().AddComponent<UniversalTimer>();
  }

  // An element whose wheel offers `act` and "Ignore"; a ringing one has a looping sound.
  engine::Ref<WorldActionElement> MakeElement(const std::string& name, const std::string& dialog,
                                              const char* act, bool rings) {
    engine::SceneObject* object = engine::SceneObject::Create(name, game);
    engine::SceneObject::CreateChild(WorldActionElement::kInspectChild, *object)
        ->GetTransform()
        .SetPosition({3, 1.5f, 6});
    if (rings) {
      auto* source = object->AddComponent<engine::AudioSource>();
      source->SetClip(engine::AudioClip::Create(name + "Ring", 44100, 1, 44100));
      source->SetLoop(true);
    }
    auto* element = object->AddComponent<WorldActionElement>();
    element->dialogName = dialog;
    element->wheelItems = {engine::Ref<engine::SceneObject>(&options[act]->Owner()),
                           engine::Ref<engine::SceneObject>(&options["Ignore"]->Owner())};
    return engine::Ref<WorldActionElement>(element);
  }

  // From the start to the moment every button is offered and the countdown runs: the storm
  // breaks 5 s after the start, the buttons come 9 to 12 s later, the countdown starts at 9 s.
  void ToTheStorm() {
    ASSERT_TRUE(Start(ScenarioType::BridgeStress));
    Seconds(5.05f);
    ASSERT_EQ(storm->CurrentStoryEvent(), Storm::kHandleStress);
    Seconds(12.05f);
  }
  // Presses the offered button of `action`: the action goes to the storm, then the wheel opens.
  void Press(const std::string& action) {
    const Pair pair = PairOf(action);
    ASSERT_NE(pair, nullptr) << action << " is not on offer";
    ButtonWorld::Press(*pair->CornerButton.Get());
    Frames(1);
  }
  void Option(const char* name) {
    ASSERT_TRUE(options[name]->Owner().activeSelf()) << name << " is not on the wheel";
    options[name]->onClick.Invoke();
    Frames(1);
  }
  // One interaction: the button, the wheel's `act`, the dialog half a second later, the tag the
  // dialog may set, and the dialog's end.
  void Interact(const std::string& action, const char* act, bool avoidsStranding) {
    Press(action);
    Option(act);
    ASSERT_TRUE(Until([&] { return dialogs->IsInDialog(); }, 60)) << action;
    if (avoidsStranding) player->AddOverwritingTag(Storm::kStrandingAvoided);
    dialogs->EndDialog();
    Frames(2);
  }
  bool Runs(RecordingScenario* scenario) const { return master->GetCurrentScenario() == scenario; }
  float TimeLeft() const { return storm->universalTimer->GetTimeLeft(); }
  bool Rings(const engine::Ref<WorldActionElement>& element) const {
    return element->GetAudioSource()->isPlaying();
  }
  void SendTag(const std::string& tag) {
    Core::DataCarrier::Instance().MessageBus().SendMessage(
        Core::MessageSystem::Message::Type::DIALOG_TAG, std::any(tag));
    Frames(1);
  }
  // Steps on until the storm hands over to the next scenario (at most 25 s).
  ScenarioBase* Outcome() {
    Until([&] { return !storm->IsRunning(); }, 60 * 25);
    return master->GetCurrentScenario();
  }
  int StartsOf(RecordingScenario* scenario) const {
    return static_cast<int>(std::count(scenario->performed.begin(), scenario->performed.end(),
                                       ScenarioBase::kFirstScenarioEvent));
  }

  Storm* storm = nullptr;
  PanelMessageReceiver* instructions = nullptr;
  std::map<std::string, engine::ui::Button*> options;
  engine::ScreenOverlay* overlay = nullptr;
  engine::SceneObject* weather = nullptr;
  engine::SceneObject* door = nullptr;
  engine::SceneObject* channelSix = nullptr;
  Core::Gui::PanelSupervision::MultiStatePanel* timerPanel = nullptr;
  Core::Dialogs::AutonomeNpcConversation* chatter = nullptr;
  RecordingScenario* success = nullptr;
  RecordingScenario* grounded = nullptr;
};

}  // namespace testsupport
