/*
 * Runs the scenario steps against a small staged scene and checks what each one leaves behind in
 * the player, cast, camera, buttons, panels and dialogs. The fixture builds and starts one
 * scenario before each test, and the tests then call steps directly, letting simulated time pass
 * where a step needs frames to take effect. The missing-object tables run before the objects they
 * lack are added, because the same scene is then completed and used to show the steps working. A
 * report is proved by a rise in its log count, since several cases share one message.
 */
#include "game/scenarios/story_steps.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "characters/fuse_character_setup.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/image_effects.h"
#include "game/scenarios/world_action_element.h"
#include "tests/support/story_world.h"
#include "tests/support/vector_expect.h"

namespace {

using testsupport::RecordingScenario;

// A running scenario with the Captain and the CO, a node "Mark", camera spots "From" and "To", a
// button spot "Spot" and a panel "Notes" with a message receiver.
class StoryStepsTest : public testsupport::StoryWorld {
 protected:
  // The base world comes first because everything below is placed in it. A failed ASSERT here
  // makes the test framework skip the test body, so no test runs on a scenario that did not start.
  void SetUp() override {
    StoryWorld::SetUp();
    // Only these keys are given texts. The text for a key reads "text of " plus the key, which is
    // what the message check on "Notes" relies on.
    UseTexts({"hello", "press_me"});
    notes = MessagePanel("Notes");
    stage = Stage<RecordingScenario>(ScenarioType::MorningMeeting, {Cast::Captain, Cast::CO},
                                     {"Mark"}, {"From", "To"}, {"Spot"});
    // Listed with the master before Start, which is told only the scenario's type and not which
    // object to run.
    master->scenarios.emplace_back(stage);
    ASSERT_TRUE(Start(ScenarioType::MorningMeeting));
  }

  // The lookup's result is used unchecked, so the name must be a staged node such as "Mark".
  engine::Vector3 Node(const std::string& name) {
    return stage->GetNavNode(name)->GetTransform().position();
  }
  // The character is used unchecked, so it must be one of the staged cast. Passing "Cadet", the
  // name the tables use for someone absent, is not allowed here.
  engine::Transform* Head(const std::string& who) {
    return Registry().GetC(who)->Animator->GetBoneTransform(engine::HumanBodyBones::Head);
  }
  Core::FuseCharacterSetup* Rig(const std::string& who) {
    return Registry().GetC(who)->FuseCharacterSetup.Get();
  }

  // A StorySteps holds just a reference to the stage, so making a fresh one for each call costs
  // nothing and carries no state from one case to the next.
  StorySteps Steps() const { return StorySteps(*stage); }
  // A step run where its object is missing, and the report that says so.
  struct MissingStep {
    // Label for the trace, so a failure inside the shared loop tells which case it came from.
    const char* what;
    std::function<void()> step;
    // Text to look for in the log. Cases may share it, as "Cadet not found" is shared, so its mere
    // presence proves nothing about one case.
    const char* report;
  };
  // Each step is reported, and offers nothing, starts no dialog and turns no head.
  void EachIsReportedAndChangesNothing(const std::vector<MissingStep>& steps) {
    // Call this before the test offers buttons, starts a dialog or turns the CO's head: the checks
    // below expect none of these at all, not just no new ones.
    for (const MissingStep& c : steps) {
      SCOPED_TRACE(c.what);
      // Counts afresh on each call and adds warnings and errors together, so a step may report at
      // either level.
      const auto reports = [&] {
        return log.Count(engine::LogLevel::Warning, c.report) +
               log.Count(engine::LogLevel::Error, c.report);
      };
      const int before = reports();
      c.step();
      // Compared with the count from just before the step. A second "Cadet not found" case would
      // pass on the first one's message if only a nonzero count were asked for.
      EXPECT_GT(reports(), before);
      EXPECT_TRUE(Actions().empty());
      EXPECT_FALSE(dialogs->IsInDialog());
      EXPECT_EQ(Rig("CO")->LookTarget(), nullptr);
    }
  }

  PanelMessageReceiver* notes = nullptr;
  RecordingScenario* stage = nullptr;
};

// A step whose object is missing leaves the world as it was, with the lookup's own report, and
// the frame loop goes on.
TEST_F(StoryStepsTest, EachStepSkipsWithTheLookupsReportWhenItsObjectIsMissing) {
  // The step receives its StorySteps as an argument, so the table's lambdas capture nothing and
  // each case can run on a new object.
  struct Case {
    const char* what;
    std::function<void(const StorySteps&)> step;
    const char* report;
  };
  // Steps that name two objects appear once with each of them missing, as PlaceAt does with
  // "Cadet" and then with "Nowhere", so both lookups are exercised while the other name is valid.
  const Case cases[] = {
      {"glide from a missing spot", [](auto& s) { s.CameraGlide("Nowhere", "To", 3); },
       "Could not find campos Nowhere"},
      {"glide to a missing spot", [](auto& s) { s.CameraGlide("From", "Nowhere", 3); },
       "Could not find campos Nowhere"},
      {"camera to a missing spot", [](auto& s) { s.CameraTo("Nowhere", 3, true); },
       "Could not find campos Nowhere"},
      {"a track to a missing spot", [](auto& s) { s.CameraTrackHead("Nowhere", "CO", 2); },
       "Could not find campos Nowhere"},
      {"a track of a missing head", [](auto& s) { s.CameraTrackHead("To", "Cadet", 2); },
       "Cadet not found"},
      {"player to a missing node", [](auto& s) { s.PlayerTo("Nowhere"); },
       "Could not find node Nowhere"},
      {"a missing character placed", [](auto& s) { s.PlaceAt("Cadet", "Mark"); },
       "Cadet not found"},
      {"placed at a missing node", [](auto& s) { s.PlaceAt("Captain", "Nowhere"); },
       "Could not find node Nowhere"},
      {"walk to a missing node", [](auto& s) { s.WalkTo("CO", "Nowhere"); },
       "Could not find node Nowhere"},
      {"a missing character walks", [](auto& s) { s.WalkTo("Cadet", "Mark"); }, "Cadet not found"},
      {"look at a missing head", [](auto& s) { s.LookAtHead("CO", "Cadet"); }, "Cadet not found"},
      {"a missing character looks", [](auto& s) { s.LookAtHead("Cadet", "Captain"); },
       "Cadet not found"},
      {"a missing character looks at the camera", [](auto& s) { s.LookAtCamera("Cadet"); },
       "Cadet not found"},
      {"trigger on a missing character", [](auto& s) { s.Trigger("Cadet", "SitDown"); },
       "Cadet not found"},
      {"face of a missing character", [](auto& s) { s.Face("Cadet", "ResetFace"); },
       "Cadet not found"},
      {"a face without expressions", [](auto& s) { s.Face("Captain", "ResetFace"); },
       "Captain has no expressions"},
      {"message to a panel without receiver", [](auto& s) { s.Says("GamePlayPanel", "hello"); },
       "No message receiver on the panel GamePlayPanel"},
      {"message to an unknown panel", [](auto& s) { s.Says("Nope", "hello"); },
       "No message receiver on the panel Nope"},
      {"an unknown panel shown", [](auto& s) { s.Show("Nope"); }, "Nope"},
      {"button at a missing spot", [](auto& s) { s.ItemButton("press_me", "_Go", "Nowhere"); },
       "Could not find button position Nowhere"},
      {"a door opened without a door", [](auto& s) { s.DoorOpens(); }, "no door to open"},
      {"a door closed without a door", [](auto& s) { s.DoorCloses(); }, "no door to close"},
  };
  // Taken once for the whole table. All cases share one world, so a step that moved something
  // fails its own case and leaves the later ones failing too; the first failure is the one to look
  // at.
  const engine::Vector3 playerAt = player->Owner().GetTransform().position();
  const engine::Vector3 captainAt = At("Captain"), coAt = At("CO"), cameraAt = CameraAt();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only warnings count here, unlike in the fixture's helper, so a lookup that reported at
    // another level would fail this test.
    const int before = log.Count(engine::LogLevel::Warning, c.report);
    c.step(Steps());
    // A walk or camera blend started by mistake would not show in the frame of the call, so two
    // frames run before positions are compared.
    Frames(2);
    EXPECT_GT(log.Count(engine::LogLevel::Warning, c.report), before);
    testsupport::ExpectNear(player->Owner().GetTransform().position(), playerAt, 1e-4f);
    testsupport::ExpectNear(At("Captain"), captainAt, 1e-4f);
    testsupport::ExpectNear(At("CO"), coAt, 1e-4f);
    testsupport::ExpectNear(CameraAt(), cameraAt, 1e-4f);
    EXPECT_TRUE(Actions().empty());
    // The failed messages carry the valid key "hello", so this also shows that none of them landed
    // on the one panel that has a receiver.
    EXPECT_EQ(notes->Body(), "");
    EXPECT_EQ(Rig("CO")->LookTarget(), nullptr);
    // "SitDown" is the trigger the table sends to the absent "Cadet"; it must not reach a
    // character who is present.
    EXPECT_FALSE(Registry().GetC("Captain")->Animator->IsTriggerSet("SitDown"));
  }
  EXPECT_TRUE(stage->IsRunning());
}

// With every object present the steps act on what they name.
TEST_F(StoryStepsTest, EachStepActsOnTheObjectsItNames) {
  const StorySteps s = Steps();
  s.PlayerTo("Mark");
  // Only x and z are compared, so the test sets no rule for the height at which the learner ends
  // up.
  EXPECT_NEAR(player->Owner().GetTransform().position().x, Node("Mark").x, 1e-4f);
  EXPECT_NEAR(player->Owner().GetTransform().position().z, Node("Mark").z, 1e-4f);
  s.PlaceAt("Captain", "Mark");
  testsupport::ExpectNear(At("Captain"), Node("Mark"), 1e-3f);

  // Both ends are copied before the glide, so the later comparisons do not depend on anything the
  // camera does.
  const engine::Vector3 from = stage->GetCamPosTransform("From")->position();
  const engine::Vector3 to = stage->GetCamPosTransform("To")->position();
  s.CameraGlide("From", "To", 2);
  // One frame into a 2 s glide the camera must still be nearer to "From". A blend that began at
  // the camera's old place, without the cut, is what this check is there to catch.
  Frames(1);
  EXPECT_LT(glm::distance(CameraAt(), from), glm::distance(CameraAt(), to)) << "cut to the start";
  // Half a second more than the glide's 2 s, so the blend has ended before the exact position is
  // checked.
  Seconds(2.5f);
  testsupport::ExpectNear(CameraAt(), to, 1e-3f);

  s.LookAtHead("CO", "Captain");
  EXPECT_EQ(Rig("CO")->LookTarget(), Head("Captain"));
  s.LookAtCamera("Captain");
  // The target is the cinematic camera's own transform, not the learner's camera, which has a
  // separate step in the storm set.
  EXPECT_EQ(Rig("Captain")->LookTarget(), &camera->customCamera->GetTransform());
  s.Trigger("CO", "SitDown");
  EXPECT_TRUE(Registry().GetC("CO")->Animator->IsTriggerSet("SitDown"));

  s.ItemButton("press_me", "_Go", "Spot");
  EXPECT_EQ(Actions(), std::vector<std::string>{"_Go"});
  s.Says("Notes", "hello");
  EXPECT_EQ(notes->Body(), "text of hello");
  EXPECT_TRUE(Shown("Notes"));

  // The dialog has to be made available before the step can start it by name.
  UseDialog("9_Meeting");
  s.Dialog("9_Meeting");
  EXPECT_TRUE(dialogs->IsInDialog());
}

// Delayed steps run at their time and waiting steps once their condition holds; neither runs
// after its scenario has ended.
TEST_F(StoryStepsTest, DelayedAndWaitingStepsKeepTimeAndEndWithTheScenario) {
  const StorySteps s = Steps();
  std::vector<std::string> ran;
  bool open = false;
  s.After(2, [&] { ran.push_back("after 2 s"); });
  // The condition already holds, so the step must run inside this call; the check below comes
  // before any frame has passed.
  s.When([] { return true; }, [&] { ran.push_back("at once"); });
  s.When([&] { return open; }, [&] { ran.push_back("when open"); });
  EXPECT_EQ(ran, std::vector<std::string>{"at once"});
  // 1.9 s is just short of the 2 s delay and the next 0.2 s brings the total to 2.1 s, so the step
  // is pinned to that gap.
  Seconds(1.9f);
  EXPECT_EQ(ran, std::vector<std::string>{"at once"});
  Seconds(0.2f);
  EXPECT_EQ(ran, (std::vector<std::string>{"at once", "after 2 s"}));
  open = true;
  // A single frame is enough, so a waiting condition has to be tested on every frame rather than
  // at longer intervals.
  Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"at once", "after 2 s", "when open"}));

  ran.clear();
  open = false;
  // Both steps are left pending on the first scenario. The lambdas refer to this test's locals, so
  // they would show up in the cleared list if they ever ran.
  s.After(1, [&] { ran.push_back("late"); });
  s.When([&] { return open; }, [&] { ran.push_back("late wait"); });
  RecordingScenario* next = AddScenario(ScenarioType::CaptainsOffice, SceneNames::None);
  next->showBlackOutOnStart = false;
  master->scenarios.emplace_back(next);
  ASSERT_TRUE(Start(ScenarioType::CaptainsOffice));
  // Set only after the other scenario has started, so the wait was never satisfied while its own
  // scenario ran. The 2 s that follow also outlast the 1 s delay, so both steps would have had
  // their chance.
  open = true;
  Seconds(2);
  EXPECT_TRUE(ran.empty());
}

// "Then" performs the event it names at once, through the script's own step.
TEST_F(StoryStepsTest, ThenPerformsTheNamedEventAtOnce) {
  Steps().Then("Onwards");
  // Next and current events agree with no frame in between: the name was set as pending and
  // performed within the same call.
  EXPECT_EQ(stage->NextStoryEvent(), "Onwards");
  EXPECT_EQ(stage->CurrentStoryEvent(), "Onwards");
  EXPECT_EQ(stage->performed.back(), "Onwards");
}

}  // namespace

// --- Captain's office

// The office's steps act on what they name and skip, with a report, what is missing.
TEST_F(StoryStepsTest, OfficeStepsActOnTheirObjectsAndSkipMissingOnes) {
  const OfficeSteps s(*stage);
  const std::vector<MissingStep> missing = {
      {"talk button on a missing character", [&] { s.TalkButton("Cadet", "_Talk"); },
       "Cadet not found"},
      {"dialog with a missing character", [&] { s.DialogWith("9_Meeting", "Cadet"); },
       "Cadet not found"},
      {"look at a missing target", [&] { s.LookAtSpot("CO", "Nowhere"); }, "Nowhere"},
      {"offset of an agent that is not there", [&] { s.AgentOffset("CO", 0.1f); },
       "CO has no navigation agent"},
  };
  // Made available first, so the absent partner is the only reason left for the dialog in the
  // table not to start.
  UseDialog("9_Meeting");
  EachIsReportedAndChangesNothing(missing);

  s.TalkButton("Captain", "_Talk");
  EXPECT_EQ(Actions(), std::vector<std::string>{"_Talk"});
  // Added only after the table has run, because one of its cases needs the CO to be without an
  // agent.
  auto* agent = Registry().GetC("CO")->Character->Owner().AddComponent<engine::NavMeshAgent>();
  s.AgentOffset("CO", 0.1f);
  EXPECT_FLOAT_EQ(agent->baseOffset, 0.1f);
  s.DialogWith("9_Meeting", "Captain");
  EXPECT_TRUE(dialogs->IsInDialog());
}

// --- Bridge watch

// The bridge's steps act on what they name and skip, with a report, what is missing.
TEST_F(StoryStepsTest, BridgeStepsActOnTheirObjectsAndSkipMissingOnes) {
  const BridgeSteps s(*stage);
  // These steps capture the BridgeSteps object above. The table has its own loop because the
  // camera's position is what has to stay unchanged here, which the fixture's helper does not
  // check.
  struct Case {
    const char* what;
    std::function<void()> step;
    const char* report;
  };
  const Case missing[] = {
      {"a door shut without a door", [&] { s.DoorSnapsShut(); }, "no door to shut"},
      {"camera to a missing character's angle", [&] { s.CameraToChild("Cadet", "Close", 2); },
       "Cadet not found"},
      {"camera to a missing angle", [&] { s.CameraToChild("Captain", "Nowhere", 2); },
       "Captain has no camera angle Nowhere"},
      {"a radio that is not there", [&] { s.Radio(true); }, "no radio \"UHF\""},
  };
  const engine::Vector3 cameraAt = CameraAt();
  for (const Case& c : missing) {
    SCOPED_TRACE(c.what);
    const int before = log.Count(engine::LogLevel::Warning, c.report);
    c.step();
    Frames(2);
    EXPECT_GT(log.Count(engine::LogLevel::Warning, c.report), before);
    testsupport::ExpectNear(CameraAt(), cameraAt, 1e-4f);
  }

  // The radio is the camera's direct child "UHF".
  engine::SceneObject* radio = engine::SceneObject::CreateChild("UHF", *camera->customCamera);
  // Switched off first, so turning the radio on has to change something for the next check to
  // pass.
  radio->SetActive(false);
  s.Radio(true);
  EXPECT_TRUE(radio->activeSelf());
  s.Radio(false);
  EXPECT_FALSE(radio->activeSelf());

  // The camera to the Captain's own angle; the learner then stands where it is, at the learner's
  // own height.
  engine::SceneObject* angle =
      engine::SceneObject::CreateChild("Close", Registry().GetC("Captain")->Character->Owner());
  angle->GetTransform().SetPosition({4, 2.5f, -6});
  s.CameraToChild("Captain", "Close", 1);
  // Four times the step's 1 s, with a wider tolerance than the glide test uses, because a follow
  // eases towards its target instead of landing on it at a set time.
  Seconds(4);
  testsupport::ExpectNear(CameraAt(), angle->GetTransform().position(), 0.05f, "at the angle");
  // Height and lens position are both read before the move: the learner takes x and z from the
  // lens but must keep this y.
  const float height = player->Owner().GetTransform().position().y;
  const engine::Vector3 lens = CameraAt();
  s.PlayerToCamera();
  const engine::Vector3 at = player->Owner().GetTransform().position();
  EXPECT_NEAR(at.x, lens.x, 1e-3f);
  EXPECT_NEAR(at.z, lens.z, 1e-3f);
  EXPECT_NEAR(at.y, height, 1e-3f);

  // An item button that opens a world action element.
  auto* element = engine::SceneObject::Create("Machine", game)->AddComponent<WorldActionElement>();
  s.ItemButton("press_me", "_Use", "Spot", element);
  // Stops the test when no such button was offered, since the next line dereferences the result.
  ASSERT_NE(PairOf("_Use"), nullptr);
  EXPECT_EQ(PairOf("_Use")->WorldActionElement.Get(), element);
}

// --- Bridge storm

namespace {

// The storm's steps: buttons that open their element, the lightning on the learner's camera, the
// wait on the cinematic camera, and a report for each missing object.
TEST_F(StoryStepsTest, StormStepsActOnTheirObjectsAndSkipMissingOnes) {
  const StormSteps s(*stage);
  const std::vector<MissingStep> missing = {
      {"a flash without the learner's camera", [&] { s.Flash(); }, "The learner has no camera"},
      {"a look at the learner's camera without one", [&] { s.LookAtPlayerCamera("CO"); },
       "The learner has no camera"},
      {"chatter without the driver's conversation player",
       [&] { s.Chatter("81_Comments_Captain", 14); }, "no conversation player"},
      {"a talk button on a missing character", [&] { s.TalkButton("Cadet", "_Talk", nullptr); },
       "Cadet not found"},
  };
  // Runs before any button exists and before the learner has a camera, as the helper's checks and
  // two of the cases require.
  EachIsReportedAndChangesNothing(missing);

  // The buttons carry their element, so a press opens it after sending the action.
  testsupport::RecordingElement* element = Element("Radio");
  s.ItemButton("press_me", "_Radio", "Spot", element);
  s.TalkButton("Captain", "_Captain", element);
  // Fixes the exact list of buttons before the loop, which would otherwise pass without checking
  // anything if none were active.
  ASSERT_EQ(Actions(), (std::vector<std::string>{"_Radio", "_Captain"}));
  for (const Pair& pair : organizer->activeButtons)
    EXPECT_EQ(pair->WorldActionElement.Get(), element) << pair->Action;
  // Without the last argument the element defaults to null, so this button must not inherit the
  // one used above.
  s.ItemButton("press_me", "_Plain", "Spot");
  EXPECT_EQ(PairOf("_Plain")->WorldActionElement.Get(), nullptr);

  engine::SceneObject* eyes = engine::SceneObject::CreateChild("Camera", player->Owner());
  auto* overlay = eyes->AddComponent<engine::ScreenOverlay>();
  // Starts disabled, so the flash itself has to turn it on.
  overlay->SetEnabled(false);
  s.Flash();
  EXPECT_TRUE(overlay->enabled());
  // Checked at 0.15 s and again at 0.25 s, either side of the flash's 0.2 s.
  Seconds(0.15f);
  EXPECT_TRUE(overlay->enabled());
  Seconds(0.1f);
  EXPECT_FALSE(overlay->enabled()) << "a flash lasts 0.2 s";
  s.LookAtPlayerCamera("CO");
  EXPECT_EQ(Rig("CO")->LookTarget(), &eyes->GetTransform());

  bool back = false;
  s.CameraTo("To", 1, false);
  Frames(1);
  // Must hold before the wait is set up: with the camera inactive the step would run at once and
  // the test would say nothing about waiting.
  ASSERT_TRUE(StormSteps::CameraActive());
  s.WhenCameraBack([&] { back = true; });
  s.CameraBack(0.5f);
  // 0.3 s into a 0.5 s hand-back the camera is still blending, so the waiting step must not have
  // run yet.
  Seconds(0.3f);
  EXPECT_FALSE(back);
  EXPECT_TRUE(Until([&] { return back; }, 60));
  EXPECT_FALSE(StormSteps::CameraActive());
}

}  // namespace
