/*
 * Offers seven argument-free events, each tied to a moment in the component's life, for other code
 * to attach listeners to. The component's own accessors and those of the nested group return
 * references to the same event objects, so a listener added by one route is present on the other.
 * The lifecycle overrides and the frame index belong to the component, while the group carries
 * nothing but the events.
 */
#pragma once

#include "app/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace Core {

// Turns the moments of its own lifecycle into wireable events.
class InitializationEventExposer : public engine::Component {
 public:
  class InitializationEvents {
   public:
    SceneEvent<>& OnAwake() { return onAwake; }
    SceneEvent<>& OnStart() { return onStart; }
    SceneEvent<>& OnAfterFirstFrame() { return onAfterFirstFrame; }
    SceneEvent<>& OnEnabled() { return onEnabled; }
    SceneEvent<>& OnDisabled() { return onDisabled; }
    SceneEvent<>& OnDestroyed() { return onDestroyed; }
    SceneEvent<>& OnFrameIndex() { return onFrameIndex; }

    SceneEvent<> onAwake;
    SceneEvent<> onStart;
    SceneEvent<> onAfterFirstFrame;
    SceneEvent<> onEnabled;
    SceneEvent<> onDisabled;
    SceneEvent<> onDestroyed;
    SceneEvent<> onFrameIndex;
  };

  SceneEvent<>& OnAwake() { return events_.onAwake; }
  SceneEvent<>& OnEnabled() { return events_.onEnabled; }
  SceneEvent<>& OnStart() { return events_.onStart; }
  SceneEvent<>& OnDisabled() { return events_.onDisabled; }
  SceneEvent<>& OnDestroyed() { return events_.onDestroyed; }
  SceneEvent<>& OnAfterFirstFrame() { return events_.onAfterFirstFrame; }
  SceneEvent<>& OnFrameIndex() { return events_.onFrameIndex; }
  // The reference points into this component, so it must not be kept beyond the component's life.
  InitializationEvents& Events() { return events_; }

  int FrameIndex() const { return frameIndex_; }
  void SetFrameIndex(int frameIndex) { frameIndex_ = frameIndex; }
  bool IsDebugEnabled() const { return isDebugEnabled_; }
  void SetDebugEnabled(bool enabled) { isDebugEnabled_ = enabled; }

  // For wired events: destroys the given component.
  void Destroy(engine::Component* component);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine FireAfterFirstFrame();
  void DebugLine(const char* format) const;

  InitializationEvents events_;
  // With -1 the frame index event stays silent; SetFrameIndex stores its number unchecked, and 0
  // also never fires.
  int frameIndex_ = -1;
  bool isDebugEnabled_ = false;
  bool destroyedFired_ = false;
};

}  // namespace Core
