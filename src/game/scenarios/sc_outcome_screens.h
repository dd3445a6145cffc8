#pragma once

#include <string>

#include "game/scenarios/scenario_base.h"

namespace engine::ui {
class Text;
}

// The short screens that show the consequence of what the learner did: a camera glide over the
// scene, a tune, an ambience and a text on half of the screen; after a fixed time a button to go
// on, which hands over to the score screen. The five screens differ only in their world set-up,
// sounds, timings and text, so they share this shape and name their differences.
//
// Whether an outcome fails the chapter is the scene's `triggersFailedChapter`, not the screen's.
class ScOutcomeScreen : public ScenarioBase {
 public:
  static constexpr const char* kResultScreen = "GoToResultScreen";
  static constexpr const char* kCameraStart = "CameraViewStart";
  static constexpr const char* kCameraEnd = "CameraViewEnd";
  static constexpr const char* kTextPanel = "HalfScreenText";
  static constexpr const char* kButtonPanel = "GoToNextStoryEventButton";
  static constexpr const char* kFailTune = "failtune";
  static constexpr float kTuneDelay = 1.0f;

  // Any event but the first and the result screen does nothing.
  void DoNextStoryEvent() override;
  void ActionReceived(const std::string& action) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;
  // The pending event becomes the current one.
  void SetStoryEventByCondition();

 protected:
  struct Timing {
    float glideSeconds;
    float textSeconds;
    float buttonSeconds;
    const char* textPanel;
  };
  explicit ScOutcomeScreen(Timing timing) : timing_(timing) {}

  // The screen's own world set-up and sounds at "FirstScenarioEvent".
  virtual void SetUpWorld() = 0;
  // The key of the half-screen text, read when the text shows.
  virtual std::string TextKey() = 0;
  // Shows the text panel with its text; a screen may type it instead.
  virtual void ShowText();
  // The event the button leads to.
  virtual std::string EventAfterFirst() { return kResultScreen; }
  // "GoToResultScreen": hides the text panel and starts the score screen.
  virtual void GoToResultScreen();

  // Hides the text panel and starts the scenario of `type`.
  void LeaveFor(ScenarioType type);
  // The first text element of the panel (inactive children included), shown; null when the
  // panel or its text is missing, which is logged.
  static engine::ui::Text* ShowTextPanel(const std::string& panel);
  // The scenario's scheduled clip.
  void PlayClipAfter(float seconds, const std::string& clip);

 private:
  void FirstScenarioEvent();

  Timing timing_;
};

// The storm ends on the rocks: the water and the rocks come up, and the grounding report is
// typed over 20 s while the printer runs.
class ScPartOneGrounded : public ScOutcomeScreen {
 public:
  static constexpr const char* kCrashPanel = "HalfScreenTextCrash";
  static constexpr const char* kTextKeyName = "catastrophy_grounding";
  static constexpr float kTypingSeconds = 20.0f;
  static constexpr float kPrintoutDelay = 7.5f;

  ScPartOneGrounded() : ScOutcomeScreen({12.0f, 10.0f, 32.0f, kCrashPanel}) {}

 protected:
  void SetUpWorld() override;
  std::string TextKey() override { return kTextKeyName; }
  void ShowText() override;
};

// A safe outcome: the weather clears. In the first chapter a learner who promised to talk to the
// Captain later goes to the office first; in "JobPlanning" the text follows the work order the
// learner chose.
class ScPartOneSuccess : public ScOutcomeScreen {
 public:
  static constexpr const char* kCaptainLater = "GoToCaptainLater";
  static constexpr const char* kTalkLaterTag = "willTalkToCaptainLater";
  static constexpr const char* kWorkOrderMark = "workorder";
  static constexpr const char* kChangeTag = "change";

  // Scene setting: the key of the half-screen text; the "JobPlanning" screen replaces it at run
  // time with the key its game tags give.
  std::string localizedLeftScreenText;

  ScPartOneSuccess() : ScOutcomeScreen({14.0f, 5.0f, 7.0f, kTextPanel}) {}

 protected:
  void SetUpWorld() override;
  std::string TextKey() override;
  std::string EventAfterFirst() override;
  void DoNextStoryEvent() override;
};

// The ship on fire seen from off the harbour.
class ScPartTwoShipBurning : public ScOutcomeScreen {
 public:
  static constexpr const char* kHarbour = "Harbour";
  ScPartTwoShipBurning() : ScOutcomeScreen({15.0f, 7.0f, 10.0f, kTextPanel}) {}

 protected:
  void SetUpWorld() override;
  std::string TextKey() override { return "catastrophy_ShipFire"; }
};

// The galley on fire.
class ScPartTwoGalleyBurning : public ScOutcomeScreen {
 public:
  ScPartTwoGalleyBurning() : ScOutcomeScreen({15.0f, 7.0f, 10.0f, kTextPanel}) {}

 protected:
  void SetUpWorld() override;
  std::string TextKey() override { return "catastrophy_GalleyFire"; }
};

// Smoke in the galley: the cook looks round, free of his head aim until the screen ends.
class ScPartTwoGalleySmoke : public ScOutcomeScreen {
 public:
  static constexpr const char* kCook = "ChCook";
  static constexpr const char* kLookAround = "LookAround";
  ScPartTwoGalleySmoke() : ScOutcomeScreen({15.0f, 7.0f, 10.0f, kTextPanel}) {}

 protected:
  void SetUpWorld() override;
  std::string TextKey() override { return "catastrophy_Smoke"; }
  void GoToResultScreen() override;
};
