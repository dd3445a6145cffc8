#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/terminal_presenter.h"

// Plays a scene of the build list as a world to walk in: "scene:<name>" among the launch arguments
// (for example scene:Galley) loads that scene instead of the build list's first. While it runs,
// a conversation that ends sends the cinematic camera back to the learner's eyes, which hands
// control back, as the chapters' scenarios do after their conversations.
class WorldMode {
 public:
  // Blend of the camera's way back after a conversation, in seconds.
  static constexpr float kReturnBlendTime = 1.0f;

  // The scene named by a "scene:" launch argument; none without one (or with an empty name).
  static std::optional<std::string> Requested(const std::vector<std::string>& launchArguments);

  explicit WorldMode(std::string scene) : scene_(std::move(scene)) {}

  // Takes a "companyname=<key>" launch argument into the session context, as the hosting page
  // would, then loads the scene; false (with a line on standard error) when the build list has no
  // such scene.
  bool Begin();
  // After every frame: once the scene is up, listens for the end of its conversations.
  void AfterFrame();

  // What the learner's line names when in view: the active characters (at their heads) and the
  // objects tagged "ClickInteraction" (at their middles).
  static std::vector<engine::ui::TerminalPresenter::Sighting> Sightings();
  // What the learner is shown outside the canvases: "cursor" names the software cursor's image
  // ("default" for the plain pointer), "info" the info bubble on show, "award" the award box
  // during its life (its text on one line and its medal's level), "objectives" the objective
  // texts of the learner's visible missions, " | " between them, "arrow" where the mission arrow
  // points while it shows; empty when none shows.
  static std::vector<engine::ui::TerminalPresenter::Notice> Notices();
  // The learner's body: the player record's object; null without a player.
  static engine::SceneObject* Learner();
  // Sends the cinematic camera back to the learner when it is on (a conversation's end).
  static void ReturnCameraToLearner();

 private:
  std::string scene_;
  const void* listeningTo_ = nullptr;  // the bus whose conversations' ends it hears
};
