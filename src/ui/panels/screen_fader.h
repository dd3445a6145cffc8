#pragma once

#include <functional>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "foundation/highlander.h"

namespace engine::ui {
class CanvasGroup;
}

namespace Core::Gui {
class AlphaTweenTransition;
class GraphicColorTransitionAnimation;
class TransitionAnimationController;
}  // namespace Core::Gui

namespace Core::Gui::Transitions {

// A full-screen overlay that fades the view out to a colour and back in: a transition controller
// drives an alpha transition on the overlay's canvas group and a colour transition on its image.
// Callbacks given with a fade run once, at that direction's next completion, in the order given;
// a fade given its own duration lasts that long, and the next one the default again. While the
// overlay comes in or stands, it blocks the pointer from what lies under it.
class ScreenFader : public Utilities::Highlander<ScreenFader> {
 public:
  using Callback = std::function<void()>;

  // Scene links; each falls back to the component of that kind on the fader's own object.
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<AlphaTweenTransition> alphaTransition;
  engine::Ref<GraphicColorTransitionAnimation> colorTransition;
  engine::Ref<TransitionAnimationController> transitionAnimationController;

  engine::ui::CanvasGroup* CanvasGroup();
  AlphaTweenTransition* AlphaTransition();
  GraphicColorTransitionAnimation* ColorTransition();
  TransitionAnimationController* Controller();

  float FadeDuration();
  void SetFadeDuration(float seconds);
  float AlphaAmount();
  void SetAlphaAmount(float alpha);
  engine::Color FadeStartColor();
  void SetFadeStartColor(const engine::Color& color);
  engine::Color FadeEndColor();
  void SetFadeEndColor(const engine::Color& color);
  engine::Color FadeImageColor();
  void SetFadeImageColor(const engine::Color& color);
  float DefaultFadeDuration() const { return defaultFadeDuration; }

  // The overlay comes in.
  void FadeOut();
  void FadeOut(float fadeDuration);
  void FadeOut(Callback onFadedOutCallback);
  void FadeOut(float fadeDuration, Callback onFadedOutCallback);
  // The overlay goes away.
  void FadeIn();
  void FadeIn(float fadeDuration);
  void FadeIn(Callback onFadedInCallback);
  void FadeIn(float fadeDuration, Callback onFadedInCallback);
  void FadeOutIn(float fadeDuration, Callback onFadedOutCallback, Callback onFadedInCallback,
                 float blackoutDuration);
  void FadeOutIn(float fadeOutDuration, float fadeInDuration, float blackoutDuration,
                 Callback onFadedOutCallback, Callback onFadedInCallback);
  void ToggleFade();
  void Configure();
  // What the editor does when the component is added or reset.
  void ResetInEditor();

 protected:
  void OnStart() override;

 private:
  void OnFadedOutHandler();
  void OnFadedInHandler();
  void OnAnimateInHandler();
  void OnAnimateOutHandler();
  void FlushCallbacks(std::vector<Callback>& callbacks);

  std::vector<Callback> onFadeOutCompletedCallbacks;
  std::vector<Callback> onFadeInCompletedCallbacks;
  float defaultFadeDuration = 0.5f;
};

}  // namespace Core::Gui::Transitions
