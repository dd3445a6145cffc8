#pragma once

#include "app/scene_event.h"

namespace Core::Gui {

// The five events of a two-ended transition, in the sense the controller and the tween
// transitions raise them: onAnimate at the start of both directions, then one start and one
// completion event per direction. All five always exist.
class TransitionEvents {
 public:
  SceneEvent<>& OnAnimate() { return onAnimate_; }
  SceneEvent<>& OnAnimateIn() { return onAnimateIn_; }
  SceneEvent<>& OnAnimateInCompleted() { return onAnimateInCompleted_; }
  SceneEvent<>& OnAnimateOut() { return onAnimateOut_; }
  SceneEvent<>& OnAnimateOutCompleted() { return onAnimateOutCompleted_; }

 private:
  SceneEvent<> onAnimate_;
  SceneEvent<> onAnimateIn_;
  SceneEvent<> onAnimateInCompleted_;
  SceneEvent<> onAnimateOut_;
  SceneEvent<> onAnimateOutCompleted_;
};

}  // namespace Core::Gui
