#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/message.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/scenarios/activity_types.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace Core {
class ActivityCharacterSetup;
class Character;
namespace Dialogs::Models {
class Dialog;
}
}  // namespace Core

namespace ActivitySystem {

// One thing a crew member does: where the character stands, the animator triggers that start and
// end it, the dialog it offers, and the activity that follows it, after a time or after its
// dialog. The character's activity setup switches between its activities.
class ActivityBase : public engine::Component {
 public:
  using DialogPtr = std::shared_ptr<Core::Dialogs::Models::Dialog>;

  // --- scene settings
  ActivitySystem::ActivityType activityType = ActivitySystem::ActivityType::Start;
  engine::Ref<engine::SceneObject> npc;  // the character's object; the setup's when missing
  engine::Ref<engine::SceneObject> npcPos;
  std::string animTriggerIn;
  std::string animTriggerOut;
  bool isGroupConversation = false;
  std::vector<engine::Ref<Core::Character>> convGroup;
  engine::Ref<ActivityBase> nextActivity;
  float timeToNext = 0.0f;  // seconds of running simulation; 0 or less: no switch by time
  bool goToNextAfterDialog = false;
  bool disableNavMeshAgent = false;

  // --- run-time state
  bool isActive = false;
  bool autoSwitch = false;
  engine::Ref<engine::SceneObject> dialogCamTrans;
  engine::Ref<Core::ActivityCharacterSetup> activityCharacterSetup;

  ActivitySystem::ActivityType ActivityType() const { return activityType; }
  const DialogPtr& SelectedDialog() const { return selectedDialog_; }
  // Seconds left before the switch by time, while it is armed.
  float TimeLeft() const { return timeLeft_; }

  virtual void InitializeActivity(engine::SceneObject* character);
  virtual void StartActivity();
  virtual void StopActivity();
  // Lets the character offer the dialog and selects the best dialog for it.
  virtual void SetDialog(const std::string& dialogName);
  // Called by the setup when the selected dialog has ended.
  virtual void DialogEndHandler();
  // Bus handler of every dialog node while the activity lives. Kinds of activity that react to
  // what is said override it; an activity of its own reacts to nodes by nothing.
  virtual void DialogNodeHandler(const Core::MessageSystem::MessageData& sender);
  // Points the dialog camera at the character and starts the selected dialog.
  void StartCharacterDialog();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Core::Character* CharacterOfNpc() const;
  Core::ActivityCharacterSetup* Setup() const;

  DialogPtr selectedDialog_;
  float timeLeft_ = 0.0f;
  bool listening_ = false;
};

}  // namespace ActivitySystem
