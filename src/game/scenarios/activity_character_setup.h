#pragma once

#include <string>
#include <vector>

#include "app/message.h"
#include "characters/character_setup.h"
#include "engine/core/object.h"

class FuseNpcAssistant;

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace ActivitySystem {
class ActivityBase;
}

namespace Core {

class Expressions;

// The rig of a crew member who goes through a chain of activities. As a character rig it binds the
// agent, the animator and the lip-sync and answers for the character in dialog matching; its own
// per-frame walking and looking are off, since the locomotion assistant on the same object walks
// and looks for it. It holds the character's activities (below `activitiesObject`), switches
// between them and moves, turns and looks through the assistant.
class ActivityCharacterSetup : public CharacterSetup {
 public:
  // --- scene settings
  engine::Ref<engine::SceneObject> prop;  // an extra object shown or hidden on request
  engine::Ref<engine::SceneObject> activitiesObject;
  std::string infoText;
  std::string picture;  // the portrait's image name
  // Whether the scene begins the character's activities when it starts; off, something else
  // calls InitializeForActivities.
  bool startActivitiesOnStart = false;

  // --- set up by InitializeForActivities
  engine::Ref<FuseNpcAssistant> fuseAssistant;
  engine::Ref<Core::Expressions> expressions;

  const std::string& InfoText() const { return infoText; }
  const std::string& Picture() const { return picture; }
  FuseNpcAssistant* FuseAssistant() const { return fuseAssistant.Get(); }
  const std::vector<engine::Ref<ActivitySystem::ActivityBase>>& Activities() const {
    return activities_;
  }
  ActivitySystem::ActivityBase* CurrentActivty() const { return currentActivty_.Get(); }
  // Stops the current activity, if any, and starts the given one (which may be the same).
  void SetCurrentActivty(ActivitySystem::ActivityBase* activity);

  // Takes the assistant and expressions of this object, initializes every activity below the
  // activities object and starts the first one of the kind Start. Listens for dialog ends from
  // then on.
  void InitializeForActivities();
  // Switches to the activity whose object has that name; none of that name changes nothing.
  void ChangeActivity(const std::string& activityName);
  void SetAnimation(const std::string& animTrigger);
  // Puts the character on the spot with its facing.
  void MoveTo(engine::Transform* t);
  void NavigateTo(engine::Transform* trans);
  virtual void NavigateToAndSnap(engine::Transform* trans);
  void TurnToCamera();
  void LookAt(engine::Transform* trans);
  void StopNavigation();
  void ResumeNavigation();
  // The agent moves at 0.2 m/s or more.
  bool IsMoving() const;
  void ShowProp();
  void HideProp();
  void SetPortraitText(const std::string& text) { infoText = text; }
  void TriggerExpression(const std::string& expressionName);
  void PlayExpressionFromTimeLine(const std::string& expression);
  // Hands the end of a dialog to every activity that selected it.
  virtual void DialogEndHandler(const std::string& branchName);
  // Dialog starts need nothing of the setup: its assistant switches its own look.
  void DialogStartHandler(const MessageSystem::MessageData& payload,
                          const MessageSystem::MessageData& args);

  // Bus handler of dialog ends while the activities run.
  void DialogEnded(const MessageSystem::MessageData& payload);

  void Update() override;
  void Start() override;

 protected:
  // The rig's own set-up after binding does not apply: the assistant does it.
  void OnAwake() override;
  void OnDestroy() override;

 private:
  bool HasAssistant(const char* order);

  std::vector<engine::Ref<ActivitySystem::ActivityBase>> activities_;
  engine::Ref<ActivitySystem::ActivityBase> currentActivty_;
  bool listening_ = false;
};

}  // namespace Core

namespace ActivitySystem {
using Core::ActivityCharacterSetup;
}
