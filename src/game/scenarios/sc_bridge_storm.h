#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/story_steps.h"

namespace engine {
class SceneObject;
}
class UniversalTimer;
class WorldActionElement;
namespace Core::Gui::PanelSupervision {
class MultiStatePanel;
}

// The first chapter's storm on the bridge: the bosun comes in, the lookout comes over, the
// telephone rings, a fisherman calls on the radio and, after the first talk, the handheld radio can
// reach the Captain. A countdown runs while nothing is being discussed and the learner deals with
// at most two of these. The dialogs decide whether the ship runs aground (the tag
// "strandingavoided"); the script only reads it.
//
// The outcome is decided once: once it is chosen the buttons go, and a late dialog end (of a
// dialog chosen just before the time ran out, or the Captain's closing remarks), a late action or
// another time-out changes nothing.
class ScPartOneBridgeStress : public ScenarioBase {
 public:
  static constexpr const char* kSetupStress = "SetupStress";
  static constexpr const char* kHandleStress = "HandleStress";
  static constexpr const char* kHandleStressSecond = "HandleStressSecond";
  static constexpr const char* kHandleStressWait = "HandleStressWait";
  static constexpr const char* kStressSuccess = "StressSuccess";
  static constexpr const char* kStressFail = "StressFail";
  static constexpr const char* kDoBosun = "_DoBosun";
  static constexpr const char* kDoLookout = "_DoLookout";
  static constexpr const char* kDoPhoneCook = "_DoPhoneCook";
  static constexpr const char* kDoPhoneCaptain = "_DoPhoneCaptain";
  static constexpr const char* kDoVHF = "_DoVHF";
  static constexpr const char* kDoUHF = "_DoUHF";
  static constexpr const char* kStrandingAvoided = "strandingavoided";
  static constexpr const char* kVhfSwitch = "vhfswitch";
  static constexpr const char* kCaptainComments = "81_Comments_Captain";
  static constexpr float kCountdownSeconds = 30;
  // Farther from "PlayerStart" than this, the learner is brought there when the storm begins.
  static constexpr float kPlayerStartRadius = 10;

  // --- scene settings: the six things that claim the learner
  engine::Ref<WorldActionElement> bosun;
  engine::Ref<WorldActionElement> lookOut;
  engine::Ref<WorldActionElement> phoneCook;
  engine::Ref<WorldActionElement> phoneCaptain;
  engine::Ref<WorldActionElement> vhf;
  engine::Ref<WorldActionElement> uhf;
  // The radio set to channel six, switched by the dialog tag "vhfswitch".
  engine::Ref<engine::SceneObject> channelSixObject;
  // The countdown; its object also carries the panel that shows it (positions 0 and 1).
  engine::Ref<UniversalTimer> universalTimer;

  // --- run-time state, all of it set back at each start (a replay or a debug jump starts the
  // storm again in the same scene)
  // Interactions whose dialog has ended.
  std::int32_t numberOfInteractions = 0;
  bool hasTalkedToBosun = false;
  bool isTimedOut = false;
  bool uhfSpawned = false;
  // The element of the latest interaction.
  engine::Ref<WorldActionElement> currentActionElement;

  void StartScenario() override;
  void DoNextStoryEvent() override;
  void ActionReceived(const std::string& action) override;
  void DialogStartHandler(const Core::MessageSystem::MessageData& payload) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;
  void DialogTagHandler(const Core::MessageSystem::MessageData& payload) override;

  // Chooses the next story event after a dialog end or at the time-out.
  void SetStoryEventByCondition();
  // The countdown's time-out.
  void StressTimeOut();

  // The outcome ("StressSuccess" or "StressFail") once chosen; empty before.
  const std::string& Outcome() const { return outcome_; }

 private:
  struct Interaction;
  static const Interaction* InteractionFor(const std::string& event);

  void FirstScenarioEvent();
  void SetupStress();
  void HandleStress();
  void OfferInteractions();
  void DoInteraction(const Interaction& interaction);
  void HandleStressSecond();
  void StressSuccess();
  void StressFail();
  // Sets the outcome as the pending event and removes the buttons; the first choice stands.
  void Decide(const std::string& outcome);
  WorldActionElement* ElementOf(const Interaction& interaction) const;
  // The countdown's panel: moved to a position, or hidden.
  void TimerPanelTo(int position) const;
  void HideTimerPanel() const;
  void SetChannelSix(bool active) const;
  UniversalTimer* Timer(const char* step) const;
  Core::Gui::PanelSupervision::MultiStatePanel* TimerPanel(const char* step) const;

  std::string outcome_;
  bool outcomePlayed_ = false;
  StormSteps steps_{*this};
};
