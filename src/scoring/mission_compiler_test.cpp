#include "scoring/mission_compiler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
  EXPECT_EQ(mission.Raw, script.substr(script.find("CheckCargo")));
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
  EXPECT_EQ(missions[0]->Raw,
            "Galley\n\tmust talkto $Cook\n\n\tmay interactwith 2 Hatch within 90 seconds\n\n");
  for (const auto& mission : missions) {
    SCOPED_TRACE(mission->Name);
    const auto again = MissionCompiler::Compile(mission->Raw);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->Name, mission->Name);
    EXPECT_EQ(again[0]->Raw, mission->Raw);
    EXPECT_EQ(Shape(*again[0]), Shape(*mission));
  }
}

}  // namespace
}  // namespace Core
