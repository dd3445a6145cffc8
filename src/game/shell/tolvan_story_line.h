#pragma once

#include <string>

#include "dialogs/storyline.h"
#include "engine/core/routine.h"

// The game scene's storyline. It boots the game scene, brings it back to the chapter menu after
// every chapter by reloading the scene that holds the scenario driver, shows reflection lines on
// the game's reflection panel, and leaves the score pop-ups and sounds to the chapter state
// manager.
class TolvanStoryLine : public Core::Storyline {
 public:
  static constexpr const char* kReflectionPanel = "ReflectionPanel";

  // Back to the menu state: covers the screen at once, clears the learner's tags and, after the
  // first call, ends a running conversation and unloads the location scenes and the driver's
  // scene before the driver's scene is loaded again and its menu scenario started.
  void ResetAndGoHome();
  // Ends a running conversation through the dialog runner; nothing when none runs.
  void EndDialog();
  void QuitApplication();
  // The scenario list's change: the driver's jump to the chosen scenario.
  void DropDownChanged();

  void ShowReflection(const NodePtr& node) override;
  // Left empty on purpose: the chapter state manager shows the score pop-ups and plays the sounds.
  void HandleDialogScoreFeedback(const std::string& type, int value) override;

  bool HasDoneFirstStartup() const { return hasDoneFirstStartup_; }

  // The storyline of the hub when it is this game's, else null.
  static TolvanStoryLine* Current();

 protected:
  void Start() override;

 private:
  engine::Routine ReloadScenarioMaster();

  bool hasDoneFirstStartup_ = false;
};
