#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/scenarios/story_steps.h"
#include "game/scenarios/scenario_base.h"

namespace Core::Dialogs {
class AutonomeNpcConversation;
}
namespace engine {
class SceneObject;
class TweenAnimation;
}  // namespace engine

// The hands-free closing scene after the final screens: the crew walks up one by one and speaks a
// line each, the crane lowers a crate of beer bottles, fireworks go off, "The End..." is shown and
// the game leaves for the menu scene.
class ScEpilog : public ScenarioBase {
 public:
  static constexpr const char* kEnter = "_Enter";
  static constexpr const char* kMeetingStarts = "_MeetingStarts";
  static constexpr const char* kLeaveRoom = "_LeaveRoom";
  static constexpr const char* kLowerBeerBottles = "LowerBeerBottles";
  static constexpr const char* kFireRockets = "FireRockets";
  static constexpr const char* kDoBlackOut = "DoBlackOut";
  static constexpr const char* kGoToFinalScreens = "GoToFinalScreens";
  static constexpr const char* kDialog = "96_EndOfGame";
  static constexpr int kCrateLine = 13;
  static constexpr const char* kTheEnd = "The End...";
  static constexpr const char* kNotHandled = "action not handeled";
  // From the Captain's arrival to the crate, and from there to its line.
  static constexpr float kCrateAfterArrival = 8;
  static constexpr float kCrateLineSeconds = 8;
  // How long a walker may take to its mark before the log says it has not arrived.
  static constexpr float kLateSeconds = 60;

  // One walker of the walk-up: when it starts (seconds after the first event), whether it looks
  // at the camera, the line it speaks at once (-1: none), its line on arrival and the distance
  // from its mark at which it counts as arrived (0: the rig's own arrival test).
  struct WalkUp {
    const char* who;
    float at;
    bool looksAtCamera;
    int lineAtOnce;
    int lineOnArrival;
    float within;
  };
  static const std::vector<WalkUp>& WalkUps();

  // --- scene settings
  engine::Ref<Core::Dialogs::AutonomeNpcConversation> autonomeNpcConversation;
  engine::Ref<engine::TweenAnimation> craneBottlesTweener;
  engine::Ref<engine::SceneObject> beerCrate;

  void DoNextStoryEvent() override;
  void ActionReceived(const std::string& action) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;

 private:
  void FirstScenarioEvent();
  void StartWalk(const WalkUp& walker);
  void Arrived(const WalkUp& walker);
  void LowerBeerBottles();
  void FireRockets();
  void DoBlackOut();
  void Line(int node, bool announced) const;
  // The crane's object; null, logged, without the tween.
  engine::SceneObject* Crane() const;
  // The crew of the walk-up, `but` left out.
  std::vector<std::string> Crew(const std::string& but = "") const;
  // Each of `who` starts a look with eye logic at `target`, after its own random delay.
  void StaggeredLook(const std::vector<std::string>& who, engine::Transform* target) const;
  void StaggeredLookAtHead(const std::vector<std::string>& who, const std::string& whose) const;

  AuditSteps steps_{*this};
};
