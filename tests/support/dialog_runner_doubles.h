#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "characters/model.h"
#include "dialogs/i_dialog_player.h"
#include "dialogs/models/dialog_node.h"
#include "ui/widgets/i_dialog_panel.h"

namespace testsupport {

// A dialog view that records every call as one line ("SetText D1F2", "SetAlternatives D1F3 D1F4")
// and lets a test choose an alternative the way the real view reports a click.
class ScriptedDialogPanel : public Core::Gui::IDialogPanel {
 public:
  int AddAlternativeSelected(std::function<void(int)> listener) override {
    listeners_[nextId_] = std::move(listener);
    return nextId_++;
  }
  void RemoveAlternativeSelected(int id) override { listeners_.erase(id); }
  void StartDialog(const std::string& npcName) override {
    calls.push_back("StartDialog " + npcName);
  }
  void SetText(const DialogNode& node) override {
    calls.push_back("SetText " + node.GetAudioFilename());
    texts.push_back(&node);
  }
  void SetAlternatives(const std::vector<const DialogNode*>& list) override {
    std::string line = "SetAlternatives";
    for (const DialogNode* node : list) line += " " + node->GetAudioFilename();
    calls.push_back(line);
    alternatives = list;
  }
  void ShowFeedback(const std::string& feedback, float time) override {
    calls.push_back("ShowFeedback " + feedback + " " + std::to_string(static_cast<int>(time)));
  }
  void HideFeedback(bool) override { calls.push_back("HideFeedback"); }
  void PauseDialog() override { calls.push_back("PauseDialog"); }
  void ResumeDialog(const std::string& npcName) override {
    calls.push_back("ResumeDialog " + npcName);
  }
  void EndDialog() override { calls.push_back("EndDialog"); }

  // Raises the selection event as the view does.
  void Choose(int index) {
    auto copy = listeners_;
    for (auto& [id, listener] : copy) listener(index);
  }
  // The index, in the list last offered, of the node with that id; -1 when it is not offered.
  int IndexOf(int nodeId) const {
    for (std::size_t i = 0; i < alternatives.size(); ++i) {
      if (alternatives[i]->Id == nodeId) return static_cast<int>(i);
    }
    return -1;
  }
  std::size_t ListenerCount() const { return listeners_.size(); }

  std::vector<std::string> calls;
  std::vector<const DialogNode*> texts;
  std::vector<const DialogNode*> alternatives;

 private:
  std::map<int, std::function<void(int)>> listeners_;
  int nextId_ = 1;
};

// The learner as a conversation sees it: records scores and control changes, carries tags.
class DialogTestPlayer : public Core::Model, public Core::Dialogs::IDialogPlayer {
 public:
  struct Score {
    std::string type;
    int value;
    bool operator==(const Score&) const = default;
  };

  void StartDialog(const std::vector<Core::Character*>&) override {
    ++startCount;
    state = ControlState::FREEZE;
    if (view) view->StartDialog("");
  }
  void EndDialog() override { ++endCount; }
  void GiveScore(const std::string& type, int value, const engine::Vector3& position) override {
    scores.push_back({type, value});
    scorePositions.push_back(position);
  }
  Core::Model& PlayerModel() override { return *this; }
  Core::LipsyncManager* Lipsync() override { return nullptr; }
  ControlState GetControlState() const override { return state; }
  void SetControlState(ControlState value) override { state = value; }
  void FreeCursor(bool doFree) override { cursorFree = doFree; }
  void IgnoreNavigationUntilInteractionComplete() override { ++ignoredNavigations; }

  Core::Gui::IDialogPanel* view = nullptr;
  ControlState state = ControlState::PLAYER_CONTROLLER;
  bool cursorFree = false;
  int startCount = 0;
  int endCount = 0;
  int ignoredNavigations = 0;
  std::vector<Score> scores;
  std::vector<engine::Vector3> scorePositions;

 protected:
  void Awake() override { Register(this); }
  void OnDestroy() override { Unregister(this); }
};

}  // namespace testsupport
