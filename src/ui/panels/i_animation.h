#pragma once

namespace Core::Gui {

class TransitionAnimationController;

class IAnimation {
 public:
  virtual ~IAnimation() = default;
  virtual void Animate() = 0;
  virtual void StopAnimating() = 0;
};

class ITransitionAnimation : public virtual IAnimation {
 public:
  virtual void AnimateIn() = 0;
  virtual void AnimateOut() = 0;
};

// A view shown and hidden through its element's transition controller.
class ITransitionTweenAnimated {
 public:
  virtual ~ITransitionTweenAnimated() = default;
  virtual TransitionAnimationController* Transition() = 0;
  virtual bool IsPresenting() = 0;
};

}  // namespace Core::Gui
