/*
 * Compiles short mission scripts and the shipped content script, then compares what came out.
 * Shape reduces a mission to the kind names of its objectives grouped by phase, so whole layouts
 * compare in one expectation; single fields are checked after a cast to the concrete objective
 * type. ContentMissionsTest adds the real content root and English texts on top of the plain
 * fixture, and its last test carries a compiled mission on into Begin and Update.
 */
#include "scoring/mission_compiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/resources/resources.h"
#include "foundation/texts.h"
#include "player/player.h"
#include "scoring/mission.h"
#include "scoring/mission_objective.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

class MissionCompilerTest : public testsupport::EngineTest {};

// The kinds of a mission's objectives, phase by phase ("-" for an empty slot).
std::vector<std::vector<std::string>> Shape(const Mission& mission) {
  std::vector<std::vector<std::string>> phases;
  for (const auto& phase : mission.Phases()) {
    std::vector<std::string> kinds;
    for (const auto& objective : phase->Objectives) {
      kinds.push_back(objective ? objective->KindName() : "-");
    }
    phases.push_back(kinds);
  }
  return phases;
}

TEST_F(MissionCompilerTest, TheScriptsLinesMakeMissionsPhasesAndObjectives) {
  // The remark is dropped, the unindented line opens the mission, and the first indented line
  // creates phase 0. The blank line only sets a flag; the m.hatch line after it creates phase 1,
  // which takes the last three objectives.
  const std::string script =
      "// a remark\n"
      "CheckCargo\n"
      "\t\"m.captain\" must talkto $Captain about cargo within 2 minutes\n"
      "\n"
      "\t\"m.hatch\" may interactwith 2 Hatch\n"
      "\tmay trigger 3 alarm_test\n"
      "\tif < hastag:alarm > \"A\" must trigger report else \"B\" must trigger check\n";
  const auto missions = MissionCompiler::Compile(script);
  ASSERT_EQ(missions.size(), 1u);
  const Mission& mission = *missions[0];
  EXPECT_EQ(mission.Name, "CheckCargo");
  EXPECT_EQ(Shape(mission),
            (std::vector<std::vector<std::string>>{
                {"Core.TalkToObjective"},
                {"Core.InteractWithObjective", "Core.TriggerObjective", "Core.TriggerObjective"}}));
  // Holds from the mission's name to the end because no comment follows it and the script closes
  // with a line feed; the blank line is part of the text.
  EXPECT_EQ(mission.Raw, script.substr(script.find("CheckCargo")));
  // No player exists here, so the hastag condition fails and the else part supplies both the name
  // B and the trigger check.
  auto last = std::dynamic_pointer_cast<TriggerObjective>(mission.Phases()[1]->Objectives[2]);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->TriggerName, "check");
  EXPECT_EQ(last->Name, "B");
  // Nothing begins at compile time.
  EXPECT_EQ(mission.Phases()[1]->BeginTime, 0);
  EXPECT_EQ(mission.Phases()[0]->Objectives[0]->Status, ObjectiveStatus::None);
}

TEST_F(MissionCompilerTest, LineLayoutsGiveTheSameMissions) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::vector<std::vector<std::string>>> shapes;
  };
  const std::vector<std::string> trigger = {"Core.TriggerObjective"};
  const std::vector<std::string> two = {"Core.TriggerObjective", "Core.TriggerObjective"};
  // Phases are created by objective lines, not by blank ones. Repeated blank lines therefore set
  // the same flag and open one phase, and mission A directly followed by B has none. An unknown
  // type passes TryCompile but gets a null from the factory, which Shape prints as "-"; a
  // malformed line or a failed condition doesn't pass, so nothing is stored.
  const Case cases[] = {
      {"carriage returns and no closing line feed",
       "A\r\n\tmust trigger a\r\n\r\n\tmust trigger b",
       {{trigger, trigger}}},
      {"several blank lines open one phase",
       "A\n\tmust trigger a\n\n \n\t\n\tmust trigger b\n",
       {{trigger, trigger}}},
      {"a blank line before the first objective opens none",
       "A\n\n\tmust trigger a\n\tmust trigger b\n",
       {{two}}},
      {"indented comments are skipped",
       "A\n\tmust trigger a\n\t// not an objective\n\tmust trigger b\n",
       {{two}}},
      {"a mission line right after another has no phases",
       "A\nB\n\tmust trigger b\n",
       {{}, {trigger}}},
      {"an unknown type leaves an empty slot",
       "A\n\tmust swim laps\n\tmust trigger a\n",
       {{{"-", "Core.TriggerObjective"}}}},
      {"a malformed line is dropped", "A\n\tmust trigger\n\tmust trigger a\n", {{trigger}}},
      {"a line of a failing condition is dropped",
       "A\n\tif < hastag:nobody > must trigger a\n\tmust trigger b\n",
       {{trigger}}},
      {"an objective before any mission is skipped",
       "\tmust trigger a\nA\n\tmust trigger b\n",
       {{trigger}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto missions = MissionCompiler::Compile(c.script);
    ASSERT_EQ(missions.size(), c.shapes.size());
    for (std::size_t i = 0; i < missions.size(); ++i) {
      EXPECT_EQ(Shape(*missions[i]), c.shapes[i]) << missions[i]->Name;
    }
  }
}

TEST_F(MissionCompilerTest, ALineWithSlashesInItsMiddleIsCompiledAsWritten) {
  // Only a trimmed line that starts with the slashes is a comment; here it starts with must, so
  // a//b stays whole as the trigger name.
  const auto missions = MissionCompiler::Compile("A\n\tmust trigger a//b\n");
  ASSERT_EQ(missions.size(), 1u);
  auto trigger =
      std::dynamic_pointer_cast<TriggerObjective>(missions[0]->Phases()[0]->Objectives[0]);
  ASSERT_TRUE(trigger);
  EXPECT_EQ(trigger->TriggerName, "a//b");
}

TEST_F(MissionCompilerTest, CompilingAMissionsTextAgainGivesAFreshCopy) {
  const std::string script =
      "// galley\n"
      "Galley\n"
      "\tmust talkto $Cook\n"
      "\n"
      "\t// the hatch\n"
      "\tmay interactwith 2 Hatch within 90 seconds\n"
      "\n"
      "Corridor\n"
      "\tmust trigger door\n";
  const auto missions = MissionCompiler::Compile(script);
  ASSERT_EQ(missions.size(), 2u);
  // Both comment lines are gone, while the blank line before Corridor still belongs to Galley. Its
  // text therefore ends in two line feeds, one closing the hatch line and one for the blank line.
  EXPECT_EQ(missions[0]->Raw,
            "Galley\n\tmust talkto $Cook\n\n\tmay interactwith 2 Hatch within 90 seconds\n\n");
  for (const auto& mission : missions) {
    SCOPED_TRACE(mission->Name);
    const auto again = MissionCompiler::Compile(mission->Raw);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->Name, mission->Name);
    // Compiling again must not make the text grow: the empty piece after the last line feed isn't
    // added to Raw.
    EXPECT_EQ(again[0]->Raw, mission->Raw);
    EXPECT_EQ(Shape(*again[0]), Shape(*mission));
  }
}

class ContentMissionsTest : public MissionCompilerTest {
 protected:
  void SetUp() override {
    MissionCompilerTest::SetUp();
    previousRoot_ = engine::Resources::ContentRoot();
    engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
    Utilities::Texts::Reset();
    Utilities::Texts::Instance().SetLanguage("english", true);
    // Setup may log too; clearing here leaves the lines of the test's own loading and compiling.
    log.Clear();
  }
  void TearDown() override {
    Utilities::Texts::Reset();
    engine::Resources::SetContentRoot(previousRoot_);
    MissionCompilerTest::TearDown();
  }
  // The script the mission manager loads for the learner's company.
  static std::vector<std::shared_ptr<Mission>> ContentMissions() {
    const std::optional<std::string> script =
        engine::Resources::LoadText("dovek/Missions");
    // The function returns a value, so ASSERT_TRUE can't be used. A missing script is recorded as
    // a failure and then compiled as empty text, giving no missions.
    EXPECT_TRUE(script.has_value());
    return MissionCompiler::Compile(script.value_or(""));
  }
  template <class T>
  static std::shared_ptr<T> At(const Mission& mission, std::size_t phase, std::size_t index) {
    // A wrong position throws from at(), while a wrong type records a failure and gives null.
    // Callers therefore test the pointer before reading fields.
    auto objective = std::dynamic_pointer_cast<T>(mission.Phases().at(phase)->Objectives.at(index));
    EXPECT_TRUE(objective) << mission.Name << " phase " << phase << " objective " << index;
    return objective;
  }

 private:
  std::filesystem::path previousRoot_;
};

TEST_F(ContentMissionsTest, TheGalleyAndCorridorMissionsCompileWhole) {
  const auto missions = ContentMissions();
  for (const auto& line : log.Lines()) {
    // The hidden phase's token has no text on purpose.
    if (line.text.find("String = HIDE)") != std::string::npos) continue;
    // Compile reports skipped lines in the log rather than by failing, so a line of another level
    // is how a broken content script shows here.
    EXPECT_EQ(line.level, engine::LogLevel::Message) << line.text;
  }
  ASSERT_EQ(missions.size(), 2u);

  const Mission& galley = *missions[0];
  EXPECT_EQ(galley.Name, "GalleyRounds");
  EXPECT_EQ(Shape(galley), (std::vector<std::vector<std::string>>{{"Core.TalkToObjective"},
                                                                  {"Core.InteractWithObjective"},
                                                                  {"Core.PickupObjective"},
                                                                  {"Core.PlaceObjective"},
                                                                  {"Core.TriggerObjective"}}));
  if (auto talk = At<TalkToObjective>(galley, 0, 0)) {
    EXPECT_EQ(talk->Valid, (std::optional<std::vector<std::string>>{{"$Cook"}}));
    EXPECT_EQ(talk->TalkAbout, "114_GalleyCook");
  }
  if (auto hatch = At<InteractWithObjective>(galley, 1, 0)) {
    EXPECT_EQ(hatch->Item, "ProvisionsHatch");
    EXPECT_EQ(hatch->Count, 1);
  }
  if (auto pickup = At<PickupObjective>(galley, 2, 0)) {
    EXPECT_EQ(pickup->Item, "$FireBlanket");
  }
  if (auto place = At<PlaceObjective>(galley, 3, 0)) {
    EXPECT_EQ(place->Item, "$FireBlanket");
    EXPECT_EQ(place->Target, "BlanketHook");
  }
  if (auto alarm = At<TriggerObjective>(galley, 4, 0)) {
    EXPECT_EQ(alarm->TriggerName, "galley_alarm");
    EXPECT_EQ(alarm->WithinSeconds, 120);
  }
  for (const auto& phase : galley.Phases()) {
    for (const auto& objective : phase->Objectives) {
      ASSERT_TRUE(objective);
      EXPECT_TRUE(objective->Must);
      // Every objective has its text in the module's table.
      EXPECT_NE(objective->DescriptionFromData, objective->Name) << objective->Name.value_or("");
    }
  }

  const Mission& corridor = *missions[1];
  EXPECT_EQ(corridor.Name, "CorridorDrill");
  EXPECT_EQ(Shape(corridor), (std::vector<std::vector<std::string>>{
                                 {"Core.TriggerObjective"},
                                 {"Core.InteractWithObjective", "Core.TriggerObjective"},
                                 {"Core.TriggerObjective"}}));
  if (auto entered = At<TriggerObjective>(corridor, 0, 0)) {
    // This token makes UpdateVisibility leave the mission hidden while the phase is current.
    EXPECT_EQ(entered->DescriptionFromData, Mission::HIDE_MISSION_OBJECTIVE);
  }
  if (auto doors = At<TriggerObjective>(corridor, 1, 1)) {
    EXPECT_EQ(doors->TriggerName, "fire_door");
    EXPECT_EQ(doors->Count, 2);
    EXPECT_EQ(doors->WithinSeconds, 90);
  }
  if (auto report = At<TriggerObjective>(corridor, 2, 0)) {
    EXPECT_EQ(report->TriggerName, "report_galley") << "no learner, so no tag";
  }
}

TEST_F(ContentMissionsTest, TheCorridorDrillOpensHiddenAndReportsWhereTheLearnerHasBeen) {
  auto corridor = ContentMissions().at(1);
  corridor->Begin();
  // Begin only schedules the phase with no delay; this update makes it current and works out the
  // visibility.
  corridor->Update();
  ASSERT_EQ(corridor->GetCurrentPhaseIndex(), 0);
  EXPECT_FALSE(corridor->Visible);

  // The condition is decided during compiling, so the corridor built earlier keeps its old branch.
  // With the learner now tagged, compiling Raw again picks report_bridge where the previous test
  // got report_galley.
  Player* learner = engine::SceneObject::Create("Player")->AddComponent<Player>();
  learner->AddOverwritingTag("met_captain");
  auto report = At<TriggerObjective>(*MissionCompiler::Compile(corridor->Raw).at(0), 2, 0);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->TriggerName, "report_bridge");
  EXPECT_EQ(report->Name, "mission_report_bridge");
}

}  // namespace
}  // namespace Core
