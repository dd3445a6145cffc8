#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/nav/nav_mesh.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/story_steps.h"

// The first chapter's mess: five crew members on their break. The learner talks to two of them in
// turn (one talk is enough when the cadet tells the whole story), then the crew files out past the
// learner, the learner leaves, a text about the ship's front shows on black and the bridge watch
// follows.
class ScPartOneMess : public ScenarioBase {
 public:
  static constexpr const char* kEnter = "_Enter";
  static constexpr const char* kChooseSecondDialog = "_ChooseSecondDialog";
  static constexpr const char* kFinishMess = "_FinishMess";
  static constexpr const char* kWalkOut = "_WalkOut";
  static constexpr const char* kTalkTo = "_MessTalkTo";
  static constexpr const char* kTalkedTo = "_MessTalkedTo";
  static constexpr const char* kFullStory = "cadetfullstory";
  static constexpr const char* kBreakOver = "91_BreakOver";

  // Scene setting: keeps the leaving crew from walking through the learner.
  engine::Ref<engine::NavMeshObstacle> navMeshObstacle;
  // Talks begun in this scene; never reset by the script.
  std::int32_t numberOfTalks = 0;

  // Stays active and leaves the Captain's agent alone: only stops and removes the buttons.
  void EndScenario() override;
  // Any event but those of the table does nothing beyond the shift.
  void DoNextStoryEvent() override;
  void ActionReceived(const std::string& action) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;

 private:
  struct Talk;
  static const Talk* TalkFor(const std::string& event);

  void FirstScenarioEvent();
  void Enter();
  void BeginTalk(const Talk& talk);
  void ChooseSecondDialog();
  void FinishMess();
  void WalkOut();
  void OfferTalks();
  void SetObstacleActive(bool active) const;

  StorySteps steps_{*this};
};
