/*
 * Turns requests to fade the view into calls on a transition controller, and tells callers when a
 * fade is done. Fading out plays the controller's in-animation, because the overlay appears, and
 * fading in plays its out-animation. Callbacks wait in one queue per direction until the alpha
 * transition reports completion, which empties the matching queue and puts the default duration
 * back. The controller's own events switch pointer blocking on the canvas group. Configure
 * connects these events, so it has to run before the first fade; OnStart calls it.
 */
#include "ui/panels/screen_fader.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "foundation/extensions.h"
#include "ui/panels/alpha_tween_transition.h"
#include "ui/panels/graphic_color_transition_animation.h"
#include "ui/panels/scene_ref_field.h"
#include "ui/panels/transition_animation_controller.h"

namespace Core::Gui::Transitions {
namespace {

// Initialising this constant registers the type as a side effect. The strings are the keys of the
// scene links, so scene data using them depends on their spelling.
const bool kRegistered = [] {
  using F = ScreenFader;
  engine::TypeRegistry::Register<F>("Core.Gui.Transitions.ScreenFader")
      .Field("canvasGroup", SceneRefField(&F::canvasGroup))
      .Field("alphaTransition", SceneRefField(&F::alphaTransition))
      .Field("colorTransition", SceneRefField(&F::colorTransition))
      .Field("transitionAnimationController", SceneRefField(&F::transitionAnimationController));
  return true;
}();

using X = Core::Extension::Extensions;

}  // namespace

// While no link is set the component is searched for on each call, so one added later is still
// found; null if there is neither.
engine::ui::CanvasGroup* ScreenFader::CanvasGroup() {
  if (canvasGroup) return canvasGroup.Get();
  return Owner().GetComponent<engine::ui::CanvasGroup>();
}

AlphaTweenTransition* ScreenFader::AlphaTransition() {
  if (alphaTransition) return alphaTransition.Get();
  return Owner().GetComponent<AlphaTweenTransition>();
}

GraphicColorTransitionAnimation* ScreenFader::ColorTransition() {
  if (colorTransition) return colorTransition.Get();
  return Owner().GetComponent<GraphicColorTransitionAnimation>();
}

// Unlike the lookups above, this one stores the component it finds in the link, so later calls
// skip the search.
TransitionAnimationController* ScreenFader::Controller() {
  if (!transitionAnimationController)
    transitionAnimationController = Owner().GetComponent<TransitionAnimationController>();
  return transitionAnimationController.Get();
}

float ScreenFader::FadeDuration() {
  AlphaTweenTransition* alpha = AlphaTransition();
  return alpha ? alpha->Duration() : defaultFadeDuration;
}

// Both transitions get the same length, so the alpha and the colour keep pace; a missing one is
// skipped.
void ScreenFader::SetFadeDuration(float seconds) {
  if (AlphaTweenTransition* alpha = AlphaTransition()) alpha->SetDuration(seconds);
  if (GraphicColorTransitionAnimation* color = ColorTransition()) color->SetDuration(seconds);
}

float ScreenFader::AlphaAmount() {
  AlphaTweenTransition* alpha = AlphaTransition();
  return alpha ? alpha->EndValue() : 0.0f;
}

void ScreenFader::SetAlphaAmount(float alpha) {
  if (AlphaTweenTransition* a = AlphaTransition()) a->SetEndValue(alpha);
}

engine::Color ScreenFader::FadeStartColor() {
  GraphicColorTransitionAnimation* c = ColorTransition();
  return c ? c->StartValue() : engine::Color(0, 0, 0, 0);
}

void ScreenFader::SetFadeStartColor(const engine::Color& color) {
  if (GraphicColorTransitionAnimation* c = ColorTransition()) c->SetStartValue(color);
}

engine::Color ScreenFader::FadeEndColor() {
  GraphicColorTransitionAnimation* c = ColorTransition();
  return c ? c->EndValue() : engine::Color(0, 0, 0, 0);
}

void ScreenFader::SetFadeEndColor(const engine::Color& color) {
  if (GraphicColorTransitionAnimation* c = ColorTransition()) c->SetEndValue(color);
}

engine::Color ScreenFader::FadeImageColor() {
  auto* image = Owner().GetComponent<engine::ui::Image>();
  return image ? image->color() : engine::Color(0, 0, 0, 0);
}

// The image is taken from the object that holds the colour transition, which a scene link may
// place elsewhere than the fader. Without a transition or an image nothing happens.
void ScreenFader::SetFadeImageColor(const engine::Color& color) {
  GraphicColorTransitionAnimation* transition = ColorTransition();
  if (!transition) return;
  if (auto* image = transition->Owner().GetComponent<engine::ui::Image>()) image->SetColor(color);
}

void ScreenFader::FadeOut() {
  if (TransitionAnimationController* controller = Controller()) {
    controller->AnimateIn();
  } else {
    engine::Debug::LogError("ScreenFader has no transition controller", this);
  }
}

void ScreenFader::FadeOut(float fadeDuration) {
  SetFadeDuration(fadeDuration);
  FadeOut();
}

// The callback is queued before the fade starts, so a completion raised during the start already
// finds it. Empty functions are dropped. If there is no controller, the error is logged and the
// callback stays queued.
void ScreenFader::FadeOut(Callback onFadedOutCallback) {
  if (onFadedOutCallback) onFadeOutCompletedCallbacks.push_back(std::move(onFadedOutCallback));
  FadeOut();
}

void ScreenFader::FadeOut(float fadeDuration, Callback onFadedOutCallback) {
  SetFadeDuration(fadeDuration);
  FadeOut(std::move(onFadedOutCallback));
}

void ScreenFader::FadeIn() {
  if (TransitionAnimationController* controller = Controller()) {
    controller->AnimateOut();
  } else {
    engine::Debug::LogError("ScreenFader has no transition controller", this);
  }
}

void ScreenFader::FadeIn(float fadeDuration) {
  SetFadeDuration(fadeDuration);
  FadeIn();
}

void ScreenFader::FadeIn(Callback onFadedInCallback) {
  if (onFadedInCallback) onFadeInCompletedCallbacks.push_back(std::move(onFadedInCallback));
  FadeIn();
}

void ScreenFader::FadeIn(float fadeDuration, Callback onFadedInCallback) {
  SetFadeDuration(fadeDuration);
  FadeIn(std::move(onFadedInCallback));
}

void ScreenFader::FadeOutIn(float fadeDuration, Callback onFadedOutCallback,
                            Callback onFadedInCallback, float blackoutDuration) {
  FadeOutIn(fadeDuration, fadeDuration, blackoutDuration, std::move(onFadedOutCallback),
            std::move(onFadedInCallback));
}

void ScreenFader::FadeOutIn(float fadeOutDuration, float fadeInDuration, float blackoutDuration,
                            Callback onFadedOutCallback, Callback onFadedInCallback) {
  // The steps below can outlive the fader, above all the blackout wait, so they hold a reference
  // that can be tested instead of a bare this.
  engine::Ref<ScreenFader> self(this);
  FadeOut(fadeOutDuration,
          [self, fadeInDuration, blackoutDuration, onFadedOutCallback, onFadedInCallback] {
            if (onFadedOutCallback) onFadedOutCallback();
            // Tested after the caller's callback, since that may itself have destroyed the fader.
            if (!self) return;
            auto fadeIn = [self, fadeInDuration, onFadedInCallback] {
              if (self) self.Get()->FadeIn(fadeInDuration, onFadedInCallback);
            };
            // A blackout of zero or less starts the fade-in at once, within this callback.
            if (blackoutDuration > 0) {
              X::WaitSecondsThenInvoke(*self.Get(), blackoutDuration, fadeIn);
            } else {
              fadeIn();
            }
          });
}

// Without a controller this does nothing and logs nothing, unlike FadeOut and FadeIn.
void ScreenFader::ToggleFade() {
  if (TransitionAnimationController* controller = Controller()) controller->Toggle();
}

void ScreenFader::OnStart() { Configure(); }

void ScreenFader::Configure() {
  if (engine::ui::CanvasGroup* group = CanvasGroup()) {
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
  }
  TransitionAnimationController* controller = Controller();
  AlphaTweenTransition* alpha = AlphaTransition();
  if (controller) {
    auto& list = controller->TransitionAnimations();
    // The casts give both pointers the one base type the list needs, and null stays null.
    // Configure can run more than once, so a transition already in the controller's list is not
    // added again.
    for (TransitionAnimation* t : {static_cast<TransitionAnimation*>(alpha),
                                   static_cast<TransitionAnimation*>(ColorTransition())}) {
      if (!t) continue;
      const bool listed =
          std::any_of(list.begin(), list.end(), [t](const auto& r) { return r.Get() == t; });
      if (!listed) list.emplace_back(t);
    }
    X::SingleSubcribe(&controller->Events().OnAnimateIn(),
                      SceneAction<>(this, &ScreenFader::OnAnimateInHandler));
    X::SingleSubcribe(&controller->Events().OnAnimateOut(),
                      SceneAction<>(this, &ScreenFader::OnAnimateOutHandler));
  }
  // The names cross over: when the alpha transition completes its in-animation, the view has faded
  // out. Without an alpha transition neither handler is connected, and queued callbacks stay where
  // they are.
  if (alpha) {
    X::SingleSubcribe(&alpha->OnAnimateInCompleted(),
                      SceneAction<>(this, &ScreenFader::OnFadedOutHandler));
    X::SingleSubcribe(&alpha->OnAnimateOutCompleted(),
                      SceneAction<>(this, &ScreenFader::OnFadedInHandler));
  }
  // Remembers the configured length, say 0.5 s, as the one to return to after a fade with its own
  // duration. With no alpha transition FadeDuration returns the default itself, so the value does
  // not change.
  defaultFadeDuration = FadeDuration();
}

// A missing canvas is logged but does not stop the set-up. Configure leaves the out delay alone,
// so a value changed in the scene after this call survives the start.
void ScreenFader::ResetInEditor() {
  if (!engine::ui::Canvas::FindFor(Owner()))
    engine::Debug::LogError("INVALID PLACEMENT, THIS OBJECT MUST BE PLACED UNDER A CANVAS", this);
  Configure();
  if (AlphaTweenTransition* alpha = AlphaTransition()) alpha->SetOutDelay(0.2f);
}

void ScreenFader::OnFadedOutHandler() {
  FlushCallbacks(onFadeOutCompletedCallbacks);
  SetFadeDuration(defaultFadeDuration);
}

void ScreenFader::OnFadedInHandler() {
  FlushCallbacks(onFadeInCompletedCallbacks);
  SetFadeDuration(defaultFadeDuration);
}

void ScreenFader::FlushCallbacks(std::vector<Callback>& callbacks) {
  // Taken out first: a callback that queues another for this direction waits for the next
  // completion, and every queued one runs once.
  std::vector<Callback> due;
  // The swap leaves the member vector empty while the callbacks run, so a push_back made by one of
  // them cannot reallocate the vector being walked.
  due.swap(callbacks);
  for (Callback& callback : due) {
    if (callback) callback();
  }
}

// Blocking begins when the overlay starts to come in, not when it is opaque, so clicks do not
// reach the view during the fade.
void ScreenFader::OnAnimateInHandler() {
  if (engine::ui::CanvasGroup* group = CanvasGroup()) group->blocksRaycasts = true;
}

void ScreenFader::OnAnimateOutHandler() {
  if (engine::ui::CanvasGroup* group = CanvasGroup()) group->blocksRaycasts = false;
}

}  // namespace Core::Gui::Transitions
