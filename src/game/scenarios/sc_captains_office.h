#pragma once

#include <string>

#include "game/scenarios/scenario_base.h"
#include "game/scenarios/story_steps.h"

// The first chapter's talk with the Captain in his office: the learner enters, finds him typing,
// talks with him, and leaves. The visits differ in a few steps, given by each class's Visit.
class CaptainsOfficeTalk : public ScenarioBase {
 public:
  static constexpr const char* kEnter = "_Enter";
  static constexpr const char* kTalkToCaptain = "_TalkToCaptain";
  static constexpr const char* kWalkOut = "WalkOut";
  static constexpr const char* kCaptain = "Captain";
  // The Captain's agent stands this high while he sits at his desk.
  static constexpr float kSeatedOffset = 0.1f;

  void StartScenario() override;
  void EndScenario() override;
  // Any event but those of the table does nothing beyond the shift.
  void DoNextStoryEvent() override;
  void ActionReceived(const std::string& action) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;

 protected:
  struct Visit {
    const char* doorText;
    const char* dialog;
    const char* exitAction;
    bool first;  // the first visit: comments on entering, repeated talks, one exit button
    bool freshFace = false;  // the Captain's face reset and the ship's ambience back on arrival
  };
  explicit CaptainsOfficeTalk(const Visit& visit) : visit_(visit) {}

  // The exit button's step: the Captain stands up after the first visit, the later one goes to
  // the score screen.
  virtual void Leave();

  OfficeSteps steps_{*this};

 private:
  void FirstScenarioEvent();
  void Enter();
  void TalkToCaptain();
  void WalkOut();
  void Typing() const;

  Visit visit_;

 public:
  // The exit button has been offered (first visit only; held for the life of the scene).
  bool exitButtonSpawned = false;
};

// The first visit, after the morning meeting; the mess follows.
class ScPartOneOffice : public CaptainsOfficeTalk {
 public:
  static constexpr const char* kGoToMess = "_GoToMess";
  static constexpr const char* kDialog = "10_CaptainsOffice";
  static constexpr const char* kComments = "81_Comments_Captain";
  ScPartOneOffice() : CaptainsOfficeTalk({"01_Door_CaptainsOffice", kDialog, kGoToMess, true}) {}
};

// The later talk the learner promised on the bridge; the score screen follows.
class ScPartOneOfficeLater : public CaptainsOfficeTalk {
 public:
  static constexpr const char* kGoToScore = "GoToScore";
  static constexpr const char* kDialog = "2_CaptainLater";
  ScPartOneOfficeLater()
      : CaptainsOfficeTalk({"01_Door_CaptainOfficeLater", kDialog, kGoToScore, false, true}) {}
};
