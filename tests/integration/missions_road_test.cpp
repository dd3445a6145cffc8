// The missions of the content, played in the galley on stepped time: the script is compiled at
// the start, the captain's conversation spawns the galley rounds, and their phases follow the
// world as the learner talks to the cook, taps the provisions hatch, takes the fire blanket down,
// hangs it back and sounds the alarm, with the objective texts, the mission arrow and the
// minimap following along until the finished mission is ended and dropped.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "app/message.h"
#include "characters/character.h"
#include "dialogs/dialog_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "player/player.h"
#include "scoring/arrow_nav.h"
#include "scoring/mission.h"
#include "scoring/mission_item.h"
#include "scoring/mission_manager.h"
#include "scoring/mission_objective.h"
#include "tests/support/galley_scene_fixture.h"
#include "tests/support/mission_fixture.h"
#include "ui/widgets/map_base.h"
#include "ui/widgets/map_icon.h"

namespace Core {
namespace {

using engine::Vector3;

class MissionsRoadTest : public testsupport::GalleySceneTest {
 protected:
  void SetUp() override {
    savedCompany_ = JSMediator::CompanyName();
    // The company key as the sign-in gives it; its resources are looked up in lower case.
    JSMediator::SetCompanyName(std::string("Dovek"));
    GalleySceneTest::SetUp();
    hub = BrisdalSim::Instance();
    ASSERT_NE(hub, nullptr);
    manager = hub->MissionManager().Get();
    map = hub->MiniMap().Get();
    arrow = hub->ArrowNav().Get();
    ASSERT_TRUE(manager && map && arrow);
  }
  void TearDown() override {
    JSMediator::SetCompanyName(savedCompany_);
    GalleySceneTest::TearDown();
  }

  // Plays the running conversation to its end with the first answers, then brings the camera
  // back to the learner, as the scenario does after a talk.
  bool TakeFirstAnswersUntilTheTalkEnds() {
    const bool ended = Until([] { return !Dialogs::DialogManager::Instance().IsInDialog(); }, 40,
                             [&] {
                               if (presenter->Snapshot().find("[1] ") != std::string::npos)
                                 presenter->Execute("1");
                             });
    if (cinematic->IsCustomCameraActive()) cinematic->MoveToPlayer(0.2f);
    return ended && Until([&] { return !cinematic->IsCustomCameraActive(); }, 3);
  }
  // The objective of the current phase, once the phase is there.
  MissionObjective* Current(const Mission& mission, int phase) {
    EXPECT_TRUE(Until([&] { return mission.GetCurrentPhaseIndex() == phase; }, 3))
        << "phase " << phase;
    if (!mission.CurrentPhase || mission.CurrentPhase->Objectives.empty()) return nullptr;
    return mission.CurrentPhase->Objectives.front().get();
  }
  // Stands in front of the object and taps it, as the learner does.
  void TapFrom(const std::string& object, Vector3 at, float yaw) {
    Place(at, yaw);
    Run("tap " + object);
    Frames(3, kDt);
  }
  bool HasIcon(const std::string& name) const {
    return std::any_of(map->GetIcons().begin(), map->GetIcons().end(),
                       [&](const auto& icon) { return icon->Name == name; });
  }
  static std::vector<std::string> MissionAndPhaseMessages(const std::vector<std::string>& all) {
    std::vector<std::string> kept;
    std::copy_if(all.begin(), all.end(), std::back_inserter(kept), [](const std::string& entry) {
      return entry.find("OBJECTIVE") == std::string::npos;
    });
    return kept;
  }

  BrisdalSim* hub = nullptr;
  MissionManager* manager = nullptr;
  MapBase* map = nullptr;
  ArrowNav* arrow = nullptr;

 private:
  std::optional<std::string> savedCompany_;
};

TEST_F(MissionsRoadTest, TheGalleyRoundsRunFromTheCaptainsWordToTheirEnd) {
  // The script of the learner's company, compiled as the galley starts.
  std::vector<std::string> templates;
  for (const auto& mission : manager->Missions) templates.push_back(mission->Name);
  EXPECT_EQ(templates, (std::vector<std::string>{"GalleyRounds", "CorridorDrill"}));
  testsupport::MissionMessageJournal journal;

  // The captain's conversation: its tag spawns the mission.
  ASSERT_TRUE(
      Dialogs::DialogManager::Instance().StartDialogWithSceneCharacters("115_CaptainRounds"));
  ASSERT_TRUE(TakeFirstAnswersUntilTheTalkEnds());
  Frames(2, kDt);
  ASSERT_EQ(player->Missions().size(), 1u);
  const std::shared_ptr<Mission> rounds = player->Missions().front();
  EXPECT_EQ(rounds->Name, "GalleyRounds");
  EXPECT_EQ(rounds->MissionGiver.Get(), captain);

  // Talk to the cook: he wants to talk while the objective runs.
  MissionObjective* talk = Current(*rounds, 0);
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(talk->Status, ObjectiveStatus::InProgress);
  EXPECT_TRUE(cook->HasTag("in_mission"));
  EXPECT_EQ(talk->GetObjectiveText().rfind("\u2610 ", 0), 0u) << talk->GetObjectiveText();
  Run("key T");
  ASSERT_TRUE(Until([] { return Dialogs::DialogManager::Instance().IsInDialog(); }, 1));
  ASSERT_TRUE(TakeFirstAnswersUntilTheTalkEnds());
  Frames(2, kDt);
  EXPECT_EQ(talk->Status, ObjectiveStatus::Success);
  EXPECT_EQ(talk->GetObjectiveText().rfind("\u2611 ", 0), 0u) << talk->GetObjectiveText();
  EXPECT_TRUE(cook->HasTag("after_mission"));

  // The provisions hatch: the arrow points at it, the minimap shows it and the objective.
  MissionObjective* hatch = Current(*rounds, 1);
  ASSERT_NE(hatch, nullptr);
  const Vector3 hatchAt = Find("ProvisionsHatch")->GetTransform().position();
  NavigationArrow* mainArrow = arrow->mainArrow.Get();
  ASSERT_NE(mainArrow, nullptr);
  EXPECT_TRUE(mainArrow->IsVisible());
  EXPECT_LT(glm::distance(mainArrow->point, hatchAt - Vector3(0, 1, 0)), 1e-4f);
  EXPECT_TRUE(HasIcon("provisions_hatch"));
  EXPECT_TRUE(HasIcon("mission_check_hatch"));
  EXPECT_NE(hatch->GetObjectiveText().find("(0 / 1)"), std::string::npos)
      << hatch->GetObjectiveText();
  TapFrom("ProvisionsHatch", {2.8f, 0, -1.5f}, 90);
  EXPECT_EQ(hatch->Status, ObjectiveStatus::Success);
  EXPECT_NE(hatch->GetObjectiveText().find("(1 / 1)"), std::string::npos)
      << hatch->GetObjectiveText();
  EXPECT_FALSE(mainArrow->IsVisible());
  EXPECT_FALSE(HasIcon("provisions_hatch"));
  EXPECT_FALSE(HasIcon("mission_check_hatch"));

  // The fire blanket comes off the wall and goes back on its hook.
  MissionObjective* take = Current(*rounds, 2);
  ASSERT_NE(take, nullptr);
  TapFrom("FireBlanket", {-3.0f, 0, -0.9f}, 270);
  EXPECT_EQ(take->Status, ObjectiveStatus::Success);
  MissionObjective* hang = Current(*rounds, 3);
  ASSERT_NE(hang, nullptr);
  TapFrom("BlanketHook", {-3.0f, 0, 0.3f}, 270);
  EXPECT_EQ(hang->Status, ObjectiveStatus::Success);

  // The alarm, within two minutes: the text counts the time down.
  MissionObjective* alarm = Current(*rounds, 4);
  ASSERT_NE(alarm, nullptr);
  Frames(static_cast<int>(5.5f / kDt), kDt);
  EXPECT_NE(alarm->GetObjectiveText().find(" - 01:54"), std::string::npos)
      << alarm->GetObjectiveText();
  TapFrom("AlarmButton", {2.5f, 0, 2.5f}, 0);
  // The button's event proxy sends the trigger objectives' message as the button fires.
  EXPECT_TRUE(Until([&] { return alarm->Status == ObjectiveStatus::Success; }, 0.2f));

  // Done: the player record ends the mission and drops it.
  ASSERT_TRUE(Until([&] { return player->Missions().empty(); }, 3));
  EXPECT_TRUE(rounds->IsDone);
  Frames(1, kDt);  // the bus hands on the end
  const std::vector<std::string> expected = {
      "MISSION_START",     "MISSION_PHASE_BEGIN", "MISSION_PHASE_END", "MISSION_PHASE_BEGIN",
      "MISSION_PHASE_END", "MISSION_PHASE_BEGIN", "MISSION_PHASE_END", "MISSION_PHASE_BEGIN",
      "MISSION_PHASE_END", "MISSION_PHASE_BEGIN", "MISSION_PHASE_END", "MISSION_END"};
  EXPECT_EQ(MissionAndPhaseMessages(journal.entries), expected);
  // Each objective began, was counted where it counts and ended, all in between.
  EXPECT_EQ(std::count(journal.entries.begin(), journal.entries.end(), "MISSION_OBJECTIVE_BEGIN"),
            5);
  EXPECT_EQ(std::count(journal.entries.begin(), journal.entries.end(), "MISSION_OBJECTIVE_END"), 5);
}

// Through the hatch the arrow goes with the learner: the corridor's hub knows it, and the
// corridor's mission item waits in its own mission manager for the drill.
TEST_F(MissionsRoadTest, TheArrowGoesIntoTheCorridorWhereItsMissionItemWaits) {
  const engine::Ref<ArrowNav> galleyArrow = arrow;
  Place({1.0f, 0, -2.4f}, 180);
  Run("tap Hatch");
  ASSERT_TRUE(Until([] { return engine::Scenes::Find("GalleyDoor") != nullptr; }, 3))
      << screen.str();
  Frames(2, kDt);
  BrisdalSim* corridorHub = BrisdalSim::Instance();
  ASSERT_NE(corridorHub, nullptr);
  ASSERT_NE(galleyArrow.Get(), nullptr) << "the arrow survives the load";
  EXPECT_EQ(corridorHub->ArrowNav().Get(), galleyArrow.Get());
  MissionManager* corridorMissions = corridorHub->MissionManager().Get();
  ASSERT_NE(corridorMissions, nullptr);
  MissionItem* extinguisher = corridorMissions->GetMissionItem("FireExtinguisher");
  ASSERT_NE(extinguisher, nullptr);
  extinguisher->Activate();
  ASSERT_NE(galleyArrow->mainArrow.Get(), nullptr);
  EXPECT_TRUE(galleyArrow->mainArrow->IsVisible()) << "it points at the corridor's item";
  extinguisher->Deactivate();
  EXPECT_FALSE(galleyArrow->mainArrow->IsVisible());
}

}  // namespace
}  // namespace Core
