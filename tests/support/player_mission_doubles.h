#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/storyline.h"
#include "scoring/mission.h"

namespace testsupport {

// A mission that writes every step into a shared journal ("begin A", "update A", "end A") and
// reports done after a set number of updates (never when the number is negative).
class JournalMission : public Core::Mission {
 public:
  JournalMission(const std::string& name, std::shared_ptr<std::vector<std::string>> journal,
                 int doneAfterUpdates = -1)
      : Core::Mission(name), journal_(std::move(journal)), doneAfter_(doneAfterUpdates) {}

  void Begin() override {
    journal_->push_back("begin " + Name);
    Core::Mission::Begin();
    // It has no phases, which would make it done at once; the set number of updates decides.
    IsDone = false;
  }
  void Update() override {
    journal_->push_back("update " + Name);
    Core::Mission::Update();
    if (doneAfter_ >= 0 && ++updates_ >= doneAfter_) IsDone = true;
  }
  void End() override {
    journal_->push_back("end " + Name);
    Core::Mission::End();
    if (onEnd) onEnd();
  }

  // Runs after the end step, the way a storyline reacts to a mission's end.
  std::function<void()> onEnd;

 private:
  std::shared_ptr<std::vector<std::string>> journal_;
  int doneAfter_;
  int updates_ = 0;
};

// A storyline that writes the mission and score hooks into a list of calls ("MissionBegin A",
// "HandleDialogScoreFeedback sales -3") and gives a set answer to CanInteract.
class HookJournalStoryline : public Core::Storyline {
 public:
  HookJournalStoryline() { debugLevel = TraceLevel::Off; }

  void MissionBegin(Core::Mission& mission) override {
    calls.push_back("MissionBegin " + mission.Name);
  }
  void MissionUpdate(Core::Mission& mission) override {
    calls.push_back("MissionUpdate " + mission.Name);
  }
  void MissionEnd(Core::Mission& mission) override {
    calls.push_back("MissionEnd " + mission.Name);
  }
  void HandleDialogScoreFeedback(const std::string& type, int value) override {
    calls.push_back("HandleDialogScoreFeedback " + type + " " + std::to_string(value));
  }
  std::optional<bool> CanInteract() override { return interactionAnswer; }

  std::vector<std::string> calls;
  std::optional<bool> interactionAnswer;
};

}  // namespace testsupport
