/*
 * Plays the elements through a small world: a running scenario with its cast, the action wheel,
 * the button organizer, the inspect panel and a dialog manager on a scripted view. A test opens an
 * element with its button pair, chooses by invoking a wheel button's click, steps frames past the
 * dialog delay and then checks flags, volumes, panels and the scenario's record. SetUp builds in
 * order of need: the wheel's buttons exist before the elements that offer them, and the scenario
 * runs before an element is opened.
 */
#include "game/scenarios/world_action_element.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "app/settings.h"
#include "characters/lipsync_manager.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "foundation/texts.h"
#include "game/scenarios/action_wheel.h"
#include "game/scenarios/button_organizer.h"
#include "game/scenarios/world_button.h"
#include "game/shell/panel_message_receiver.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/dialog_runner_doubles.h"
#include "tests/support/examination_fixture.h"
#include "tests/support/scenario_world.h"
#include "ui/widgets/floating_text_spawner.h"

namespace {

using Core::MessageSystem::Message;
using Core::Utilities::Texts;

// These must be the names that SetUp gives to the wheel: a lookup in `options` with an unknown
// name would insert a null button, which Shown then dereferences.
constexpr const char* kOptions[] = {"Call", "Talk", "Answer", "Pry", "Discuss", "Ignore"};

// The smallest dialog that can run here: one root node spoken by the bosun, with one English
// phrase and no answer from the learner.
std::string OneLineDialog(const std::string& name) {
  return "<Dialog id=\"1\"><Name>" + name +
         "</Name><Roots><DialogNode id=\"1\" player=\"false\">"
         "<NPC name=\"Bosun\" gender=\"Male\"/><LanguageSpecifications>"
         "<LanguageSpecification language=\"english\"><Phrase>Bridge, bosun here.</Phrase>"
         "</LanguageSpecification></LanguageSpecifications></DialogNode></Roots></Dialog>";
}

// The bridge during the storm as the elements see it: a running scenario with the bosun, the
// action wheel with every option, the panel "InspectText" with its receiver, the learner with
// the cinematic camera, the dialog runner on a scripted view, and three elements offered through
// world buttons: a ringing telephone, a calling radio and a coffee machine without a sound.
class WorldActionElementTest : public testsupport::ScenarioWorld {
 protected:
  void SetUp() override {
    ScenarioWorld::SetUp();
    Texts::Reset();
    // The three texts cover the three ways of splitting: two colons, one colon and none.
    Texts::Initialize("english",
                      "<Texts><Text k=\"Phone_Inspect\"><english>Telephone:It keeps ringing:"
                      "dropped</english></Text><Text k=\"Radio_Inspect\"><english>VHF radio:"
                      "A fisherman calls</english></Text><Text k=\"Coffee_Inspect\"><english>"
                      "Coffee for the watch</english></Text></Texts>");
    engine::SceneObject* hubObject = engine::SceneObject::Create("BrisdalSim", game);
    hubObject->AddComponent<Core::Settings>();
    hubObject->AddComponent<Core::BrisdalSim>()->SetDialogLanguage("english");
    engine::SceneObject::Create("Carrier", game)->AddComponent<Core::DataCarrier>();
    dialogs =
        engine::SceneObject::Create("Dialogs", game)->AddComponent<Core::Dialogs::DialogManager>();
    dialogs->SetDialogPanel(&view);
    // The cache is static and would carry dialogs from one test into the next, so it is emptied
    // here and again in TearDown.
    Core::Dialogs::DialogCache::AllDialogs.clear();
    for (const char* name : {"1_PhoneCall", "2_RadioCall"}) {
      auto parsed = Core::Dialogs::Models::DialogXml::Parse(OneLineDialog(name), "test");
      ASSERT_TRUE(parsed) << parsed.Error();
      Core::Dialogs::DialogCache::AllDialogs.push_back(*parsed);
    }
    Core::Dialogs::DialogCache::ResolveDialogs();

    testsupport::AddLearnerWithCinematicCamera(game, camera, cinematic);

    // The wheel and the inspect text.
    testsupport::AddActionWheel(game, *panels, kPanelSeconds,
                                {"Call", "Talk", "Answer", "Pry", "Discuss", "Ignore"}, options);
    inspect =
        AddPanel(WorldActionElement::kInspectPanel)->Owner().AddComponent<PanelMessageReceiver>();
    organizer = engine::SceneObject::Create("Buttons", game)->AddComponent<ButtonOrganizer>();
    engine::SceneObject::Create("FloatingTexts", game)->AddComponent<Core::FloatingTextSpawner>();

    for (auto& person : cast) {
      // Records are looked up by archetype when the cast is turned to the camera, so each person
      // gets one, equal to the object's name.
      person->GetComponent<Core::Character>()->SetArchetype(person->Name());
      person->AddComponent<Core::LipsyncManager>();
    }
    Registry();
    scenario = AddScenario(ScenarioType::BridgeStress, SceneNames::None, {Cast::Bosun});
    master->scenarios.emplace_back(scenario);
    // Without a running scenario the choices would be dropped: no dialog would start and "Ignore"
    // would bring no story event.
    scenario->StartScenario();

    // The two sounds have different volumes, so a check can tell whose volume was restored. The
    // coffee machine's -1 stands for no sound source.
    phone = AddElement("Telephone", "Phone_Inspect", "1_PhoneCall", 0.8f, {"Answer", "Ignore"});
    radio = AddElement("VHF", "Radio_Inspect", "2_RadioCall", 0.6f, {"Call", "Pry", "Ignore"});
    coffee = AddElement("CoffeeMachine", "Coffee_Inspect", "", -1, {"Talk", "Ignore"});
    // Its text has no colon, so these strings must survive Start. They are set before the frame in
    // which Start runs.
    coffee->actionTitle = "Coffee machine";
    coffee->inspectString = "Set in the editor";
    Frames(1);  // start steps
  }

  void TearDown() override {
    // The manager points at a view that belongs to this fixture, so the pointer is taken back
    // before the world goes.
    dialogs->SetDialogPanel(nullptr);
    Core::Dialogs::DialogCache::AllDialogs.clear();
    ScenarioWorld::TearDown();
  }

  // An element with an inspect position and, for a volume of 0 or more, a looping sound; it is
  // offered through a world button of its own.
  WorldActionElement* AddElement(const std::string& name, const std::string& key,
                                 const std::string& dialog, float volume,
                                 const std::vector<const char*>& offered) {
    engine::SceneObject* object = engine::SceneObject::Create(name, game);
    // Bears the name that Start searches for when no inspect position was set.
    engine::SceneObject* at = engine::SceneObject::CreateChild("InspectTrans", *object);
    // Spreads the positions by creation order: x is 3 for the telephone, 7 for the radio and 11
    // for the coffee machine, so the camera's place tells which element was opened.
    at->GetTransform().SetPosition({static_cast<float>(elements.size() * 4 + 3), 1.5f, 2});
    if (volume >= 0) {
      auto* source = object->AddComponent<engine::AudioSource>();
      source->SetClip(engine::AudioClip::Create(name + "Ring", 44100, 1, 44100));
      // A looping sound does not run out by itself, so Playing turns false only when something
      // stops it.
      source->SetLoop(true);
      source->SetVolume(volume);
    }
    auto* element = object->AddComponent<WorldActionElement>();
    element->localizedTitleAndInspect = key;
    element->dialogName = dialog;
    // Looks the buttons up by name, so the wheel must have been built before.
    for (const char* option : offered) element->wheelItems.emplace_back(&options[option]->Owner());
    engine::SceneObject* corner = engine::SceneObject::Create(name + "Corner", game);
    engine::SceneObject* button = engine::SceneObject::CreateChild("_" + name, *object);
    auto* world = button->AddComponent<WorldButton>();
    organizer->activeButtons.push_back(std::make_shared<ButtonOrganizer::ButtonPairData>(
        "_" + name, ButtonOrganizer::ButtonType::Interact, engine::Ref<engine::SceneObject>(corner),
        engine::Ref<WorldButton>(world), engine::Ref<WorldActionElement>(element)));
    elements.push_back(element);
    return element;
  }

  // Opens an element as its world button does: with the pair of its button.
  void Open(WorldActionElement* element) {
    for (const auto& pair : organizer->activeButtons) {
      if (pair->WorldActionElement.Get() == element) return element->ShowOptions(pair);
    }
    // Acting removes the element's pair, so a decided element is opened without one, as from a
    // trigger.
    element->ShowOptions(nullptr);
  }
  bool Offered(WorldActionElement* element) const {
    for (const auto& pair : organizer->activeButtons)
      if (pair->WorldActionElement.Get() == element) return true;
    return false;
  }
  // Invokes the click directly, which reaches the callback that ShowOptions gave to the wheel.
  void Choose(const char* option) { options[option]->onClick.Invoke(); }
  bool Shown(const char* option) { return options[option]->Owner().activeSelf(); }
  // Needs an element with a sound; the coffee machine has no source to read.
  static float Volume(WorldActionElement* element) { return element->GetAudioSource()->volume(); }
  static bool Playing(WorldActionElement* element) {
    return element->GetAudioSource()->isPlaying();
  }
  void EndDialog(const std::string& name) {
    // Sends the message by hand, without a dialog having run. The element's handler ignores the
    // payload, so the name need not match its own dialog.
    Core::DataCarrier::Instance().MessageBus().SendMessage(
        Message::Type::DIALOG_END, std::any(std::vector<std::any>{name, {}, {}}));
    Frames(2);
  }
  bool Covered() { return panels->GetPanel("MovieBoarders")->IsShownOrInShowTransision(); }
  static int FloatingTexts(const std::string& text) { return testsupport::FloatingTextCount(text); }

  Core::Dialogs::DialogManager* dialogs = nullptr;
  testsupport::ScriptedDialogPanel view;
  Core::CustomCameraControl* camera = nullptr;
  engine::SceneObject* cinematic = nullptr;
  std::map<std::string, engine::ui::Button*> options;
  PanelMessageReceiver* inspect = nullptr;
  ButtonOrganizer* organizer = nullptr;
  testsupport::RecordingScenario* scenario = nullptr;
  std::vector<WorldActionElement*> elements;
  WorldActionElement* phone = nullptr;
  WorldActionElement* radio = nullptr;
  WorldActionElement* coffee = nullptr;
};

TEST(WorldActionElementSubTag, TheTextAfterTheLastColonOrTheWholeTag) {
  struct Case {
    const char* tag;
    const char* sub;
  };
  // A tag that ends in a colon gives an empty text and not the whole tag.
  for (const Case& c : {Case{"addgametag:keypoint_vhf", "keypoint_vhf"}, Case{"a:b:c", "c"},
                        Case{"plain", "plain"}, Case{"ends:", ""}, Case{"", ""}}) {
    EXPECT_EQ(WorldActionElement::GetSubTag(c.tag), c.sub) << c.tag;
  }
}

TEST_F(WorldActionElementTest, TheTitleTextSplitsIntoTitleAndExplanationAtItsColons) {
  struct Case {
    WorldActionElement* element;
    const char* title;
    const char* explanation;
  };
  for (const Case& c :
       {Case{phone, "Telephone", "It keeps ringing"}, Case{radio, "VHF radio", "A fisherman calls"},
        Case{coffee, "Coffee machine", "Set in the editor"}}) {
    EXPECT_EQ(c.element->actionTitle, c.title) << c.element->Owner().Name();
    EXPECT_EQ(c.element->inspectString, c.explanation) << c.element->Owner().Name();
  }
}

TEST_F(WorldActionElementTest, OpeningShowsItsOptionsTitleAndCameraAndTurnsTheOthersDown) {
  phone->ToggleAudio(true);
  radio->ToggleAudio(true);
  Open(radio);
  EXPECT_TRUE(radio->IsRunning());
  EXPECT_FALSE(radio->IsDone());
  EXPECT_TRUE(Covered()) << "the movie view is on";
  for (const char* option : kOptions) {
    const std::string name = option;
    // The radio offers Call, Pry and Ignore; the wheel's other three buttons must stay hidden.
    EXPECT_EQ(Shown(option), name == "Call" || name == "Pry" || name == "Ignore") << name;
  }
  EXPECT_EQ(inspect->Title(), "VHF radio");
  EXPECT_EQ(inspect->Body(), "A fisherman calls");
  EXPECT_TRUE(panels->GetPanel(WorldActionElement::kInspectPanel)->IsShownOrInShowTransision());
  EXPECT_FLOAT_EQ(Volume(phone), 0.1f) << "the other offered element is turned down";
  EXPECT_FLOAT_EQ(Volume(radio), 0.6f) << "the opened one keeps its own volume";

  Frames(200);  // the 3 s glide
  const engine::Vector3 at = cinematic->GetTransform().position();
  // The radio was the second element created: 1 * 4 + 3 = 7.
  EXPECT_NEAR(at.x, 7.0f, 1e-3f);
  EXPECT_NEAR(at.y, 1.5f, 1e-3f);
}

TEST_F(WorldActionElementTest, IgnoringBringsTheSoundsBackAndHandsTheStoryBack) {
  phone->ToggleAudio(true);
  radio->ToggleAudio(true);
  Open(phone);
  EXPECT_FLOAT_EQ(Volume(radio), 0.1f);
  // Starting the scenario may already have recorded something, so the check counts from here.
  const std::size_t before = scenario->performed.size();
  Choose("Ignore");
  EXPECT_FLOAT_EQ(Volume(radio), 0.6f);
  // The telephone was the opened element and was not turned down, so its volume is the one it
  // began with.
  EXPECT_FLOAT_EQ(Volume(phone), 0.8f);
  EXPECT_EQ(scenario->performed.size(), before + 1) << "the scenario's next story event ran";
  EXPECT_FALSE(phone->IsRunning());
  EXPECT_FALSE(phone->IsDone());
  EXPECT_FALSE(Covered());
  EXPECT_TRUE(Playing(phone)) << "ignoring lets it ring on";
  EXPECT_TRUE(Offered(phone));
  for (const char* option : kOptions) EXPECT_FALSE(Shown(option)) << option;

  Open(phone);
  EXPECT_TRUE(phone->IsRunning()) << "an ignored element opens again";
  EXPECT_TRUE(Shown("Answer"));
}

TEST_F(WorldActionElementTest, ActingStartsTheDialogHalfASecondLaterAndReportsOnlyPryAndDiscuss) {
  struct Case {
    const char* option;
    bool reported;
  };
  for (const Case& c : {Case{"Call", false}, Case{"Pry", true}}) {
    SCOPED_TRACE(c.option);
    // Acting decides an element for good, so each case gets a fresh one. The fixture's radio
    // stands by as the other sound whose volume is watched.
    WorldActionElement* element = AddElement(std::string("Radio") + c.option, "Radio_Inspect",
                                             "2_RadioCall", 0.5f, {"Call", "Pry", "Ignore"});
    // Lets Start run, which stores the volume and finds the inspect position.
    Frames(1);
    element->ToggleAudio(true);
    radio->ToggleAudio(true);
    Open(element);
    EXPECT_FLOAT_EQ(Volume(radio), 0.1f);
    // Emptied so that the comparison below sees just what this choice reports.
    scenario->performed.clear();
    Choose(c.option);
    EXPECT_TRUE(element->IsDone());
    EXPECT_TRUE(element->IsRunning()) << "running until its dialog ends";
    EXPECT_FALSE(Playing(element)) << "acting ends its own sound";
    EXPECT_FALSE(Offered(element)) << "its button pair is removed";
    // For Pry the record must be exactly that one name. For Call the comparison must come out
    // false, since nothing is reported.
    EXPECT_EQ(scenario->performed == std::vector<std::string>{c.option}, c.reported);
    Frames(27);  // 0.45 s
    EXPECT_FALSE(dialogs->IsInDialog());
    // 27 + 6 = 33 frames are 0.55 s, just past the delay of 0.5 s.
    Frames(6);
    EXPECT_TRUE(dialogs->IsInDialog());
    EXPECT_FLOAT_EQ(Volume(radio), 0.1f) << "the others stay down during the dialog";
    // Ends the dialog through the manager, so the element hears of it on the real path and not
    // from a message sent by the test.
    dialogs->EndDialog();
    Frames(2);
    EXPECT_FALSE(element->IsRunning());
    EXPECT_FLOAT_EQ(Volume(radio), 0.6f) << "and sound again once it has ended";
  }
}

TEST_F(WorldActionElementTest, ThePhoneFilterHoldsFromTheDialogStartToTheFirstDialogEnd) {
  phone->usePhoneFilter = true;
  Open(phone);
  Choose("Answer");
  // About 0.67 s, enough for the delayed step to set the filter and start the dialog.
  Frames(40);
  EXPECT_TRUE(Core::AudioManager::Instance().UsePhoneFilterforNpc());
  EndDialog("SomeChatter");  // any dialog's end ends the element's run
  EXPECT_FALSE(phone->IsRunning());
  EXPECT_FALSE(Core::AudioManager::Instance().UsePhoneFilterforNpc());
}

TEST_F(WorldActionElementTest, ADoneElementOpenedAgainSaysAlreadyDecided) {
  Open(coffee);
  Choose("Talk");
  // Falls within the half second before the dialog: the element is done and still running, so it
  // stays silent.
  Open(coffee);
  EXPECT_EQ(FloatingTexts(WorldActionElement::kAlreadyDecided), 0) << "still running: nothing more";
  EXPECT_FALSE(Shown("Talk"));
  // Ends the run two frames after the choice, before the delayed step is due.
  EndDialog("CoffeeTalk");
  ASSERT_FALSE(coffee->IsRunning());

  Open(coffee);
  EXPECT_EQ(FloatingTexts(WorldActionElement::kAlreadyDecided), 1);
  EXPECT_FALSE(coffee->IsRunning());
  EXPECT_FALSE(Shown("Talk")) << "no wheel for a decided element";
  // ShowOptions returns for a done element before it reaches the organizer.
  EXPECT_FLOAT_EQ(Volume(radio), 0.6f) << "a decided element turns no other sound down";
}

TEST_F(WorldActionElementTest, ASoundAlreadyPlayingIsNotRestartedNorLipSyncedTwice) {
  radio->lipsyncAudioToCharacter = Cast::Bosun;
  radio->ToggleAudio(true);
  auto* lipsync = cast[2]->GetComponent<Core::LipsyncManager>();
  EXPECT_EQ(lipsync->CurrentAudioSource(), radio->GetAudioSource());
  Frames(30);
  const float played = radio->GetAudioSource()->time();
  EXPECT_GT(played, 0.0f);
  // Gives the bosun another source, so that a second lip-sync from the radio would show as a
  // change.
  lipsync->StartLipsync(phone->GetAudioSource());  // the bosun answers the phone meanwhile
  radio->ToggleAudio(true);
  EXPECT_FLOAT_EQ(radio->GetAudioSource()->time(), played) << "not restarted";
  EXPECT_EQ(lipsync->CurrentAudioSource(), phone->GetAudioSource()) << "no second lip-sync";
  radio->ToggleAudio(false);
  EXPECT_FALSE(Playing(radio));
}

TEST_F(WorldActionElementTest, AnElementWithoutASoundIgnoresTheSoundSwitches) {
  EXPECT_EQ(coffee->GetAudioSource(), nullptr);
  // Without a source both switches return early; the test passes if nothing is dereferenced.
  coffee->ToggleAudio(true);
  coffee->ToggleVolume(true);
  coffee->ToggleAudio(false);
  Open(phone);  // turns the coffee machine down with the others
  Choose("Ignore");
  EXPECT_FALSE(phone->IsRunning());
}

// Buttons and wheels outlive scenarios: a choice made while none runs must not reach one.
TEST_F(WorldActionElementTest, ChoicesWhileNoScenarioRunsAreDroppedWithAWarning) {
  Open(radio);
  // Ended after opening and before choosing, so the wheel's callback finds no scenario.
  scenario->EndScenario();
  Choose("Pry");
  // This warning comes from reporting the action and differs in wording from the element's own.
  EXPECT_TRUE(log.Contains("No scenario runs; the action Pry is dropped"));
  // The delayed step still runs. It finds no scenario, starts no dialog and ends the run itself,
  // since no DIALOG_END would come.
  Frames(40);
  EXPECT_FALSE(dialogs->IsInDialog()) << "no scenario, no partners to talk with";
  EXPECT_FALSE(radio->IsRunning()) << "a dialog that cannot start ends the run";
  // The click had already marked it done, and a failed start does not take that back.
  EXPECT_TRUE(radio->IsDone());

  Open(phone);
  // Only the story event is dropped; the movie view and the run are still ended.
  Choose("Ignore");
  EXPECT_TRUE(log.Contains("no scenario runs; the next story event dropped"));
  EXPECT_FALSE(phone->IsRunning());
  EXPECT_FALSE(Covered());
}

}  // namespace
