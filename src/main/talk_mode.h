#pragma once

#include <optional>
#include <string>
#include <vector>

// Plays one conversation of the content library in the terminal: "talk:<dialog>" among the launch
// arguments (for example talk:9_MorningMeeting) loads the conversation scene, starts that dialog
// with the scene's characters of the dialog's NPCs, and asks the app to quit a little after the
// conversation is over.
class TalkMode {
 public:
  static constexpr const char* kScene = "Conversation";

  // The dialog named by a "talk:" launch argument; none without one (or with an empty name).
  static std::optional<std::string> Requested(const std::vector<std::string>& launchArguments);

  explicit TalkMode(std::string dialog) : dialog_(std::move(dialog)) {}

  // Registers and loads the conversation scene from the content folder; false when it cannot.
  bool Begin();
  // After every frame: starts the conversation once the scene is up, and notices its end.
  void AfterFrame();
  bool Over() const { return over_; }
  // The app should stop now (the end has been shown for a moment, or the start failed).
  bool QuitRequested() const { return quit_; }

 private:
  bool Start();

  std::string dialog_;
  int frame_ = 0;
  bool started_ = false;
  bool over_ = false;
  bool quit_ = false;
  int framesSinceEnd_ = 0;
};
