#include "game/scenarios/sc_bridge_storm.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dialogs/dialog_cache.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/resources/files.h"
#include "game/scenarios/story_steps.h"
#include "game/scenarios/universal_timer.h"
#include "game/scenarios/world_action_element.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/storm_world.h"

namespace {

using Storm = ScPartOneBridgeStress;

// --- the storm as a scene file sets it up

class StormFieldsTest : public testsupport::EngineTest {
 protected:
  static constexpr const char* kSceneName = "StormFields";
  static void Load(const nlohmann::json& document) {
    engine::Scenes::RegisterBuilder(kSceneName, [document](engine::Scene& scene) {
      EXPECT_TRUE(engine::SceneFile::Build(scene, document, "storm.json"));
    });
    ASSERT_TRUE(engine::Scenes::LoadScene(kSceneName, engine::LoadSceneMode::Additive));
  }
  static engine::SceneObject* Object(const std::string& path) { return engine::Scenes::Find(path); }
  static Storm* StormAt(const std::string& path) {
    engine::SceneObject* object = Object(path);
    return object ? object->GetComponent<Storm>() : nullptr;
  }
};

constexpr const char* kStormScene = R"({"objects": [
  {"name": "Bridge", "children": [
    {"name": "Bosun", "components": [{"type": "WorldActionElement"}]},
    {"name": "Lookout", "components": [{"type": "WorldActionElement"}]},
    {"name": "PhoneCook", "components": [{"type": "WorldActionElement"}]},
    {"name": "PhoneCaptain", "components": [{"type": "WorldActionElement"}]},
    {"name": "Vhf", "components": [{"type": "WorldActionElement"}]},
    {"name": "Uhf", "components": [{"type": "WorldActionElement"}]},
    {"name": "ChannelSix", "active": false},
    {"name": "Countdown", "components": [{"type": "UniversalTimer"}]}]},
  {"name": "BridgeStress", "components": [{"type": "ScPartOneBridgeStress", "fields": {
    "scenarioType": "BridgeStress", "belongsToChapter": "SignOn", "sceneToLoad": "Bridge",
    "scenarioCharacters": ["Bosun", "Lookout", "Captain"],
    "bosun": {"ref": "Bridge/Bosun"}, "lookOut": {"ref": "Bridge/Lookout"},
    "phoneCook": {"ref": "Bridge/PhoneCook"}, "phoneCaptain": {"ref": "Bridge/PhoneCaptain"},
    "vhf": {"ref": "Bridge/Vhf"}, "uhf": {"ref": "Bridge/Uhf"},
    "channelSixObject": {"ref": "Bridge/ChannelSix"},
    "universalTimer": {"ref": "Bridge/Countdown"}}}]}]})";

TEST_F(StormFieldsTest, EveryFieldReachesItsMemberAndTheBaseFieldsComeFromTheScenario) {
  Load(nlohmann::json::parse(kStormScene));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  Storm* storm = StormAt("BridgeStress");
  ASSERT_NE(storm, nullptr);
  EXPECT_EQ(storm->GetScenarioType(), ScenarioMaster::ScenarioType::BridgeStress);
  EXPECT_EQ(storm->BelongsToChapter(), ScenarioMaster::Chapters::SignOn);
  EXPECT_EQ(storm->SceneToLoad(), ScenarioMaster::SceneNames::Bridge);
  EXPECT_EQ(storm->scenarioCharacters.size(), 3u);

  const struct {
    const char* field;
    WorldActionElement* value;
    const char* object;
  } elements[] = {
      {"bosun", storm->bosun.Get(), "Bridge/Bosun"},
      {"lookOut", storm->lookOut.Get(), "Bridge/Lookout"},
      {"phoneCook", storm->phoneCook.Get(), "Bridge/PhoneCook"},
      {"phoneCaptain", storm->phoneCaptain.Get(), "Bridge/PhoneCaptain"},
      {"vhf", storm->vhf.Get(), "Bridge/Vhf"},
      {"uhf", storm->uhf.Get(), "Bridge/Uhf"},
  };
  for (const auto& element : elements) {
    ASSERT_NE(element.value, nullptr) << element.field;
    EXPECT_EQ(element.value, Object(element.object)->GetComponent<WorldActionElement>())
        << element.field;
  }
  ASSERT_NE(storm->channelSixObject.Get(), nullptr);
  EXPECT_EQ(storm->channelSixObject->Name(), "ChannelSix");
  EXPECT_FALSE(storm->channelSixObject->activeSelf()) << "an inactive object is linked as it is";
  EXPECT_EQ(storm->universalTimer.Get(),
            Object("Bridge/Countdown")->GetComponent<UniversalTimer>());
}

// One bad link at a time: the loader names the field and the member stays empty.
TEST_F(StormFieldsTest, ABadLinkIsLoggedWithItsFieldAndTheMemberStaysEmpty) {
  const struct {
    const char* field;
    const char* ref;
  } cases[] = {
      {"bosun", "Plain"},
      {"lookOut", "Nowhere"},
      {"phoneCook", "Countdown"},
      {"phoneCaptain", "Nowhere"},
      {"vhf", "Plain"},
      {"uhf", "Countdown"},
      {"channelSixObject", "Nowhere"},
      {"universalTimer", "Plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " -> " + c.ref);
    log.Clear();
    const nlohmann::json scene = {
        {"objects",
         {{{"name", "Plain"}},
          {{"name", "Countdown"}, {"components", {{{"type", "UniversalTimer"}}}}},
          {{"name", "Target"},
           {"components",
            {{{"type", "ScPartOneBridgeStress"}, {"fields", {{c.field, {{"ref", c.ref}}}}}}}}}}}};
    Load(scene);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, std::string("field '") + c.field + "'"), 1);
    Storm* storm = StormAt("Target");
    ASSERT_NE(storm, nullptr);
    EXPECT_TRUE(storm->bosun.IsNull() && storm->lookOut.IsNull() && storm->phoneCook.IsNull() &&
                storm->phoneCaptain.IsNull() && storm->vhf.IsNull() && storm->uhf.IsNull() &&
                storm->channelSixObject.IsNull() && storm->universalTimer.IsNull());
    engine::Scenes::UnloadScene(kSceneName);
  }
}

// --- the storm on a small scene of its own, on stepped time

using StormTest = testsupport::StormWorld;
using testsupport::RecordingScenario;

// The build-up on its schedule: the bosun comes in, the storm breaks with two flashes, the
// countdown is set with its instructions and starts, and the four first things claim the learner
// one a second.
TEST_F(StormTest, TheStormBreaksAndTheThingsClaimTheLearnerOnSchedule) {
  ASSERT_TRUE(Start(ScenarioType::BridgeStress));
  EXPECT_EQ(storm->CurrentStoryEvent(), ScenarioBase::kFirstScenarioEvent);
  Seconds(4.9f);
  EXPECT_EQ(storm->CurrentStoryEvent(), ScenarioBase::kFirstScenarioEvent) << "5 s of calm";
  Seconds(0.2f);
  EXPECT_EQ(storm->CurrentStoryEvent(), Storm::kHandleStress);
  EXPECT_EQ(storm->PreviousStoryEvent(), Storm::kSetupStress);
  EXPECT_TRUE(Plays("doorClose"));
  EXPECT_EQ(Registry().GetC("Bosun")->FuseCharacterSetup->LookTarget(),
            &player->Owner().FindChild("Camera")->GetTransform());

  Seconds(1.8f);  // 1.9 s into the storm
  EXPECT_FALSE(weather->activeSelf());
  Seconds(0.2f);
  EXPECT_TRUE(weather->activeSelf());
  EXPECT_TRUE(Plays("singleThunder"));
  EXPECT_TRUE(overlay->enabled()) << "the first flash";
  Seconds(0.25f);
  EXPECT_FALSE(overlay->enabled()) << "a flash lasts 0.2 s";
  Seconds(2.75f);  // 5 s
  EXPECT_TRUE(overlay->enabled()) << "the second flash";
  Seconds(1);  // 6 s
  EXPECT_FLOAT_EQ(TimeLeft(), 30);
  EXPECT_FALSE(storm->universalTimer->IsRunning());
  EXPECT_EQ(timerPanel->MovingToPosition() == 0 || timerPanel->CurrentPosition() == 0, true);
  EXPECT_TRUE(Plays("timerreset"));
  EXPECT_EQ(instructions->Body(), "text of StressOnBridgeInstructions");
  EXPECT_TRUE(Shown("FadeTextPanelInGame"));
  EXPECT_TRUE(Actions().empty());

  Seconds(3);  // 9 s
  EXPECT_TRUE(storm->universalTimer->IsRunning());
  EXPECT_EQ(timerPanel->MovingToPosition() == 1 || timerPanel->CurrentPosition() == 1, true);
  EXPECT_EQ(Actions(), std::vector<std::string>{Storm::kDoBosun});
  Seconds(1);
  EXPECT_EQ(Actions(), (std::vector<std::string>{Storm::kDoBosun, Storm::kDoLookout}));
  EXPECT_TRUE(Rings(storm->lookOut));
  Seconds(1);
  EXPECT_TRUE(Rings(storm->phoneCook));
  Seconds(1);
  EXPECT_EQ(Actions(), (std::vector<std::string>{Storm::kDoBosun, Storm::kDoLookout,
                                                 Storm::kDoPhoneCook, Storm::kDoVHF}));
  EXPECT_TRUE(Rings(storm->vhf));
  Seconds(1.1f);  // 13 s: the instructions have been up for 7 s
  EXPECT_FALSE(Shown("FadeTextPanelInGame"));
  EXPECT_NEAR(TimeLeft(), 30 - 4.2f, 0.1f);
}

// The learner far from the start is brought there; a nearer one stays where they stand.
TEST_F(StormTest, OnlyALearnerFartherThanTenMetresIsBroughtToTheStart) {
  const engine::Vector3 start = storm->GetNavNode("PlayerStart")->GetTransform().position();
  const struct {
    float away;
    bool brought;
  } cases[] = {{9.5f, false}, {10.5f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.away);
    const engine::Vector3 from = start + engine::Vector3(c.away, 0, 0);
    player->Owner().GetTransform().SetPosition(from);
    storm->EndScenario();
    storm->StartScenario();
    const engine::Vector3 at = player->Owner().GetTransform().position();
    EXPECT_NEAR(at.x, c.brought ? start.x : from.x, 0.01f);
  }
}

// Every way the storm can end reaches its outcome: the tag at the moment of the decision chooses
// the Captain's arrival and the success screen, or the stranding and the grounding.
struct Interaction {
  const char* action;
  const char* act;
  bool avoids;  // the dialog sets "strandingavoided"
};
struct DecisionCase {
  const char* what;
  std::vector<Interaction> interactions;
  bool tagAtTimeOut;  // the tag given by other means before the time runs out
  bool succeeds;
};
const DecisionCase kDecisions[] = {
    {"NoInteractionNoTag", {}, false, false},
    {"NoInteractionTheTag", {}, true, true},
    {"TwoTheFirstAvoidsTheStranding",
     {{ScPartOneBridgeStress::kDoVHF, "Answer", true},
      {ScPartOneBridgeStress::kDoBosun, "Talk", false}},
     false,
     true},
    {"TwoTheSecondAvoidsIt",
     {{ScPartOneBridgeStress::kDoBosun, "Talk", false},
      {ScPartOneBridgeStress::kDoUHF, "Call", true}},
     false,
     true},
    {"TwoNeitherAvoidsIt",
     {{ScPartOneBridgeStress::kDoPhoneCook, "Answer", false},
      {ScPartOneBridgeStress::kDoLookout, "Talk", false}},
     false,
     false},
    {"OneThatAvoidsItThenTheTimeRunsOut",
     {{ScPartOneBridgeStress::kDoLookout, "Talk", true}},
     false,
     true},
    {"OneThatDoesNotThenTheTimeRunsOut",
     {{ScPartOneBridgeStress::kDoBosun, "Talk", false}},
     false,
     false},
};

class StormDecisionTest : public StormTest, public testing::WithParamInterface<DecisionCase> {};

TEST_P(StormDecisionTest, TheDecisionReachesItsBranch) {
  const DecisionCase& c = GetParam();
  ToTheStorm();
  for (const Interaction& i : c.interactions) {
    if (std::string(i.action) == Storm::kDoUHF) Seconds(3.1f);  // the UHF comes 3 s later
    Interact(i.action, i.act, i.avoids);
  }
  if (c.interactions.size() < 2) {
    EXPECT_EQ(storm->Outcome(), "") << "time is left";
    if (c.tagAtTimeOut) player->AddOverwritingTag(Storm::kStrandingAvoided);
    Until([&] { return storm->isTimedOut; }, 60 * 32);
    EXPECT_TRUE(Plays("timerpenalty"));
  }
  EXPECT_EQ(storm->Outcome(), c.succeeds ? Storm::kStressSuccess : Storm::kStressFail);
  ScenarioBase* next = Outcome();
  EXPECT_EQ(next, c.succeeds ? static_cast<ScenarioBase*>(success) : grounded);
  EXPECT_EQ(StartsOf(success) + StartsOf(grounded), 1) << "one outcome only";
}

INSTANTIATE_TEST_SUITE_P(EveryBranch, StormDecisionTest, testing::ValuesIn(kDecisions),
                         [](const auto& info) { return std::string(info.param.what); });

// The success: the camera turns to the door, the Captain comes in, the bosun (not talked to)
// steps aside, the Captain's remarks play from their node and the success screen follows.
TEST_F(StormTest, TheCaptainComesInAndTheSuccessScreenFollows) {
  ToTheStorm();
  Interact(Storm::kDoVHF, "Answer", true);
  Interact(Storm::kDoPhoneCook, "Answer", false);
  ASSERT_EQ(storm->CurrentStoryEvent(), Storm::kStressSuccess);
  EXPECT_TRUE(Until([] { return !StormSteps::CameraActive(); }, 60 * 3));
  Frames(2);
  EXPECT_TRUE(Shown("MovieBoarders"));
  EXPECT_TRUE(Actions().empty());
  Seconds(3.1f);
  EXPECT_LT(
      glm::distance(At("Captain"), storm->GetNavNode("CaptainStart")->GetTransform().position()),
      0.5f)
      << "the Captain is placed at the door";
  Seconds(3);
  ASSERT_NE(chatter->DialogToPlay(), nullptr) << "the Captain's remarks play";
  EXPECT_EQ(chatter->DialogToPlay()->Name, "Comments_Captain");
  ASSERT_NE(chatter->NodeToPlay(), nullptr);
  EXPECT_EQ(chatter->NodeToPlay()->Id, 14);
  EXPECT_TRUE(chatter->SignalMessageBus());
  EXPECT_FALSE(chatter->ShowInDialogPanel());
  EXPECT_FALSE(success->IsRunning());
  Seconds(3.6f);
  EXPECT_TRUE(Runs(success));
  EXPECT_FALSE(Shown("GamePlayPanel"));
}

// The stranding: the view from where the learner stands towards the ship's front, the lookout
// ducks as the camera shakes and the crash sounds, and 10 s after the camera was back the grounding
// follows.
TEST_F(StormTest, TheShipStrikesAndTheGroundingFollows) {
  ToTheStorm();
  Until([&] { return storm->isTimedOut; }, 60 * 32);
  ASSERT_EQ(storm->CurrentStoryEvent(), Storm::kStressFail);
  EXPECT_TRUE(Actions().empty());
  engine::Transform* spot = storm->GetCamPosTransform("LookOnStranding");
  EXPECT_LT(glm::distance(spot->position(), StormSteps::PlayerCamera()->position()), 1e-3f);
  const engine::Vector3 front = storm->GetLookAtTransform("FrontOfShip")->position();
  EXPECT_GT(glm::dot(spot->forward(), glm::normalize(front - spot->position())), 0.999f)
      << "the view turns to the ship's front";
  ASSERT_TRUE(Until([&] { return Shown("MovieBoarders"); }, 60 * 3)) << "the camera came back";
  Seconds(1.9f);
  EXPECT_FALSE(Registry().GetC("Lookout")->Animator->IsTriggerSet("Duck"));
  Seconds(0.2f);
  EXPECT_TRUE(Registry().GetC("Lookout")->Animator->IsTriggerSet("Duck"));
  EXPECT_TRUE(Plays("crashsound"));
  EXPECT_LT(glm::distance(CameraAt(), spot->position()), 0.5f) << "the camera shakes in place";
  Seconds(7.7f);
  EXPECT_FALSE(Runs(grounded));
  Seconds(0.3f);
  EXPECT_TRUE(Runs(grounded)) << "10 s after the camera was back";
  EXPECT_FALSE(Shown("GamePlayPanel"));
}

// While a dialog runs the countdown waits; the first dialog's end lets it run on, and the second
// interaction's dialog stops it again.
TEST_F(StormTest, TheCountdownCountsOnlyTheTimeToDecide) {
  ToTheStorm();
  Press(Storm::kDoBosun);
  Option("Talk");
  ASSERT_TRUE(Until([&] { return dialogs->IsInDialog(); }, 60));
  Frames(1);
  EXPECT_TRUE(Plays("timerreset"));
  const float paused = TimeLeft();
  Seconds(40);
  EXPECT_FLOAT_EQ(TimeLeft(), paused) << "no time passes in a dialog";
  EXPECT_FALSE(storm->isTimedOut);
  dialogs->EndDialog();
  Frames(2);
  EXPECT_EQ(storm->CurrentStoryEvent(), Storm::kHandleStressSecond);
  EXPECT_TRUE(Plays("timerfade"));
  EXPECT_TRUE(storm->universalTimer->IsRunning());
  Seconds(1);
  EXPECT_LT(TimeLeft(), paused - 0.9f);
}

// The UHF is offered once, 3 s after the first interaction's dialog ends; the bosun leaves
// through the door after his talk.
TEST_F(StormTest, TheUhfComesOnceAfterTheFirstTalkAndTheBosunLeaves) {
  ToTheStorm();
  Interact(Storm::kDoBosun, "Talk", false);
  EXPECT_TRUE(storm->hasTalkedToBosun);
  EXPECT_EQ(storm->numberOfInteractions, 1);
  EXPECT_EQ(PairOf(Storm::kDoBosun), nullptr);
  Seconds(2.9f);
  EXPECT_EQ(PairOf(Storm::kDoUHF), nullptr);
  Seconds(0.2f);
  EXPECT_NE(PairOf(Storm::kDoUHF), nullptr);
  EXPECT_TRUE(storm->uhfSpawned);
  EXPECT_GT(door->GetTransform().localRotation().w, -2.0f);  // the door has turned and back
  EXPECT_GT(glm::distance(At("Bosun"), storm->GetNavNode("BosunStop")->GetTransform().position()),
            1.0f)
      << "the bosun walks to the exit";
}

// "Ignore" on a wheel gives the story back at once without counting an interaction; the button
// stays and opens the element again.
TEST_F(StormTest, IgnoringAThingCountsNothingAndItsButtonStays) {
  ToTheStorm();
  Press(Storm::kDoPhoneCook);
  EXPECT_TRUE(Shown("MovieBoarders"));
  EXPECT_FLOAT_EQ(storm->vhf->GetAudioSource()->volume(), WorldActionElement::kLowVolume)
      << "the other things are turned down";
  Option("Ignore");
  EXPECT_FLOAT_EQ(storm->vhf->GetAudioSource()->volume(), 1);
  EXPECT_EQ(storm->CurrentStoryEvent(), Storm::kHandleStressSecond);
  EXPECT_EQ(storm->numberOfInteractions, 0);
  EXPECT_TRUE(storm->universalTimer->IsRunning());
  EXPECT_NE(PairOf(Storm::kDoPhoneCook), nullptr);
  EXPECT_FALSE(storm->uhfSpawned);
  Interact(Storm::kDoPhoneCook, "Answer", false);
  EXPECT_EQ(storm->numberOfInteractions, 1);
}

// The Captain's telephone replaces the cook's only once the cook's call was taken: 2 s after
// the story goes on, or in the first offer when the cook's telephone is done or missing.
TEST_F(StormTest, TheCaptainsTelephoneFollowsTheCooksCall) {
  ToTheStorm();
  EXPECT_EQ(PairOf(Storm::kDoPhoneCaptain), nullptr);
  Interact(Storm::kDoPhoneCook, "Answer", false);
  Seconds(1.9f);
  EXPECT_EQ(PairOf(Storm::kDoPhoneCaptain), nullptr);
  Seconds(0.2f);
  EXPECT_NE(PairOf(Storm::kDoPhoneCaptain), nullptr);
}

class StormWithoutTheCooksCallTest : public StormTest, public testing::WithParamInterface<bool> {};

TEST_P(StormWithoutTheCooksCallTest, TheCaptainsTelephoneIsInTheFirstOffer) {
  if (GetParam()) {
    storm->phoneCook = nullptr;
  } else {
    storm->phoneCook->SetIsDone(true);
  }
  ToTheStorm();
  EXPECT_EQ(Actions(), (std::vector<std::string>{Storm::kDoBosun, Storm::kDoLookout,
                                                 Storm::kDoPhoneCaptain, Storm::kDoVHF}));
}

INSTANTIATE_TEST_SUITE_P(MissingOrDone, StormWithoutTheCooksCallTest, testing::Bool(),
                         [](const auto& info) {
                           return std::string(info.param ? "Missing" : "TakenBefore");
                         });

// The time runs out while a wheel is open: the ship strikes at once, whatever the tags.
TEST_F(StormTest, TheTimeRunningOutOnAnOpenWheelStrandsTheShip) {
  ToTheStorm();
  player->AddOverwritingTag(Storm::kStrandingAvoided);
  Seconds(TimeLeft() - 0.5f);
  Press(Storm::kDoLookout);
  EXPECT_TRUE(storm->lookOut->IsRunning());
  Seconds(1);
  EXPECT_TRUE(storm->isTimedOut);
  EXPECT_EQ(storm->CurrentStoryEvent(), Storm::kStressFail);
  EXPECT_FALSE(storm->lookOut->IsRunning());
  EXPECT_FALSE(options["Talk"]->Owner().activeSelf()) << "the wheel is closed";
  EXPECT_EQ(Outcome(), grounded);
}

// The overlap: the time runs out in the half second between the choice on a wheel and its
// dialog's start. The storm fails once; the late dialog still plays, and its end (even with the
// tag it sets) decides nothing again.
TEST_F(StormTest, ATimeOutJustAfterAChoiceDecidesTheOutcomeOnce) {
  ToTheStorm();
  Seconds(TimeLeft() - 1.5f);
  Press(Storm::kDoVHF);
  Seconds(1.2f);
  Option("Answer");  // the time runs out 0.3 s later, the dialog starts 0.5 s later
  Seconds(0.35f);
  ASSERT_TRUE(storm->isTimedOut);
  EXPECT_FALSE(dialogs->IsInDialog());
  EXPECT_EQ(storm->CurrentStoryEvent(), Storm::kStressFail);
  ASSERT_TRUE(Until([&] { return dialogs->IsInDialog(); }, 30)) << "the chosen dialog starts";
  player->AddOverwritingTag(Storm::kStrandingAvoided);
  dialogs->EndDialog();
  Frames(2);
  EXPECT_EQ(storm->numberOfInteractions, 0) << "the late dialog is not counted";
  EXPECT_EQ(storm->Outcome(), Storm::kStressFail);
  EXPECT_EQ(storm->CurrentStoryEvent(), Storm::kStressFail);
  EXPECT_EQ(Outcome(), grounded);
  EXPECT_EQ(StartsOf(grounded), 1);
  EXPECT_EQ(StartsOf(success), 0);
}

// After the decision a further press or dialog end changes nothing: the outcome is decided once.
TEST_F(StormTest, APressAfterTheDecisionChangesNothing) {
  ToTheStorm();
  Interact(Storm::kDoVHF, "Answer", true);
  Interact(Storm::kDoBosun, "Talk", false);
  ASSERT_EQ(storm->Outcome(), Storm::kStressSuccess);
  EXPECT_TRUE(Actions().empty()) << "no button is left to open a wheel";
  ButtonOrganizer::SendToCurrentScenario(Storm::kDoPhoneCook);
  Frames(1);
  EXPECT_EQ(storm->CurrentStoryEvent(), Storm::kStressSuccess);
  SendDialogEnd("40_StormBosun");
  Frames(1);
  EXPECT_EQ(storm->numberOfInteractions, 2);
  EXPECT_EQ(Outcome(), success);
  EXPECT_EQ(StartsOf(grounded), 0);
}

// The fisherman's dialog switches the radio to channel six; the dialog's end switches it off.
TEST_F(StormTest, TheChannelSixTagTogglesTheRadioUntilTheDialogEnds) {
  ToTheStorm();
  Press(Storm::kDoVHF);
  Option("Answer");
  ASSERT_TRUE(Until([&] { return dialogs->IsInDialog(); }, 60));
  const struct {
    const char* tag;
    bool on;
  } steps[] = {
      {"VHFSwitch", true}, {"addgametag:other", true}, {"vhfswitch", false}, {"vhfswitch", true}};
  for (const auto& step : steps) {
    SendTag(step.tag);
    EXPECT_EQ(channelSix->activeSelf(), step.on) << step.tag;
  }
  dialogs->EndDialog();
  Frames(2);
  EXPECT_FALSE(channelSix->activeSelf());
}

// A replay or a debug jump starts the storm again in the same scene: a time-out and the UHF of
// the last run do not carry over.
TEST_F(StormTest, AStormStartedAgainForgetsTheLastTimeOut) {
  ToTheStorm();
  Interact(Storm::kDoBosun, "Talk", false);
  Until([&] { return storm->isTimedOut; }, 60 * 32);
  ASSERT_EQ(Outcome(), grounded);
  for (auto& element : {storm->bosun, storm->lookOut, storm->phoneCook, storm->phoneCaptain,
                        storm->vhf, storm->uhf})
    element->SetIsDone(false);
  player->Owner().GetTransform().SetPosition({0, 0, 0});

  ToTheStorm();
  EXPECT_FALSE(storm->isTimedOut);
  EXPECT_FALSE(storm->uhfSpawned);
  EXPECT_EQ(storm->Outcome(), "");
  Interact(Storm::kDoLookout, "Talk", false);
  EXPECT_EQ(storm->CurrentStoryEvent(), Storm::kHandleStressSecond) << "time is left";
  Seconds(3.1f);
  EXPECT_NE(PairOf(Storm::kDoUHF), nullptr);
}

// The fisherman's call as the content writes it, played through the storm: the answer that
// switches to channel six lights the radio while the call goes on and avoids the stranding; the
// others do neither. Each way ends the first interaction with time left.
struct FishermanAnswer {
  const char* what;
  int node;
  bool avoids;
};
const FishermanAnswer kFishermanAnswers[] = {
    {"ChannelSix", 2, true}, {"KeepTheChannelClear", 3, false}, {"OnOurTrack", 7, false}};

class StormFishermanTest : public StormTest, public testing::WithParamInterface<FishermanAnswer> {
 protected:
  // The library's fisherman is the content's, not the fixture's one-line stand-in.
  void UseContentFisherman() {
    auto& all = Core::Dialogs::DialogCache::AllDialogs;
    std::erase_if(all, [](const auto& dialog) { return dialog->Name == "StormFisherman"; });
    auto text = engine::Files::ReadAllText(SIM_CONTENT_DIR "/dialogs/44_StormFisherman.xml");
    ASSERT_TRUE(text);
    auto parsed = Core::Dialogs::Models::DialogXml::Parse(std::move(text).Value(), "content");
    ASSERT_TRUE(parsed) << parsed.Error();
    all.push_back(*parsed);
    Core::Dialogs::DialogCache::ResolveDialogs();
  }
};

TEST_P(StormFishermanTest, TheAnswerDecidesChannelSixAndTheStranding) {
  const FishermanAnswer& answer = GetParam();
  UseContentFisherman();
  ToTheStorm();
  Press(Storm::kDoVHF);
  Option("Answer");
  ASSERT_TRUE(Until([&] { return view.IndexOf(answer.node) >= 0; }, 60 * 30));
  view.Choose(view.IndexOf(answer.node));
  Frames(2);
  EXPECT_EQ(channelSix->activeSelf(), answer.avoids) << "the radio on channel six";
  ASSERT_TRUE(Until([&] { return !dialogs->IsInDialog(); }, 60 * 60));
  Frames(2);
  EXPECT_FALSE(channelSix->activeSelf()) << "switched off as the call ends";
  EXPECT_EQ(player->HasTag(Storm::kStrandingAvoided), answer.avoids);
  EXPECT_EQ(storm->numberOfInteractions, 1);
  EXPECT_EQ(storm->CurrentStoryEvent(), Storm::kHandleStressSecond);
  EXPECT_TRUE(storm->universalTimer->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, StormFishermanTest, testing::ValuesIn(kFishermanAnswers),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
