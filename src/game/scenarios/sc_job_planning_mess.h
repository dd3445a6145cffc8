#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/nav/nav_mesh.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/story_steps.h"

namespace Core::Dialogs {
class AutonomeNpcConversation;
}

// The job-planning chapter's mess: the cook and the cadet, and the bosun and the lookout, chat
// among themselves without end, one chat after another. The learner may join each pair once, and
// leaves through the door when ready; a text about the ship's front shows on black and the
// work-order planning meeting follows.
class ScPartThreeMess : public ScenarioBase {
 public:
  static constexpr const char* kEnter = "_Enter";
  static constexpr const char* kEnableDialogs = "EnableDialogs";
  static constexpr const char* kWaitForIt = "WaitForIt";
  static constexpr const char* kWaitForWalkout = "_WaitForWalkout";
  static constexpr const char* kTalkToChCook = "_MessTalkToChCook";
  static constexpr const char* kTalkToBosun = "_MessTalkToBosun";
  static constexpr const char* kEnableButtons = "_EnableButtons";
  static constexpr const char* kWalkOut = "_WalkOut";
  static constexpr const char* kCookCadetChat = "68_Talking";
  static constexpr const char* kBosunLookoutChat = "72_JustTalking";
  static constexpr const char* kCookTalk = "69_InTheMess";
  static constexpr const char* kBosunTalk = "66_MessRoom3";
  // Each pair's chats cycle through this many root nodes.
  static constexpr std::int32_t kChatRoots = 3;

  // --- scene settings
  // Deactivated at the first event, which frees the way it blocked.
  engine::Ref<engine::NavMeshObstacle> navMeshObstacle;
  engine::Ref<Core::Dialogs::AutonomeNpcConversation> cookCadetAutoDialog;
  engine::Ref<Core::Dialogs::AutonomeNpcConversation> bosunLookoutAutoDialog;

  // The root node of each pair's next chat; never reset, so a replay continues the cycle.
  std::int32_t talkingIterator = 0;
  std::int32_t justTalkingIterator = 0;

  // Stays active and leaves the Captain's agent alone: only stops and removes the buttons.
  void EndScenario() override;
  // Any event but those of the table does nothing beyond the shift.
  void DoNextStoryEvent() override;
  void ActionReceived(const std::string& action) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;

 private:
  struct Pair;
  static const Pair& CookAndCadet();
  static const Pair& BosunAndLookout();

  void FirstScenarioEvent();
  void Enter();
  void EnableDialogs();
  void JoinPair(const Pair& pair);
  void EnableButtons();
  void WalkOut();
  // The pair's next chat from its root counter, unless the learner is just joining that pair;
  // the counter advances either way.
  void StartChat(const Pair& pair);
  void FaceEachOther(const Pair& pair) const;
  // A learner's button press waits, not yet performed, for the talk to end.
  bool LearnerActionWaits() const;
  Core::Dialogs::AutonomeNpcConversation* Chatter(const Pair& pair) const;

  StorySteps steps_{*this};
};
