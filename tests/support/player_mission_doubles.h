#pragma once

#include <memory>
#include <string>
#include <vector>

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
  }
  void Update() override {
    journal_->push_back("update " + Name);
    Core::Mission::Update();
    if (doneAfter_ >= 0 && ++updates_ >= doneAfter_) IsDone = true;
  }
  void End() override {
    journal_->push_back("end " + Name);
    Core::Mission::End();
  }

 private:
  std::shared_ptr<std::vector<std::string>> journal_;
  int doneAfter_;
  int updates_ = 0;
};

}  // namespace testsupport
