/*
 * Feeds contents one by one through a single transitioned view. ShowElement either queues a
 * content or attaches its callbacks, hide request and timer and starts the animate-in. A hide
 * request or timeout starts the animate-out or cancels a running animation, and a completed
 * animate-out takes the next content from the queue. The listeners capture this, so they are
 * registered under the animator's token and the completion listener is removed in the destructor.
 */
#pragma once

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/object.h"
#include "foundation/timer.h"
#include "ui/panels/transition_animation_controller.h"
#include "ui/widgets/tool_tip_transitioned_view.h"

namespace Core::Gui {

// What a queued view content offers.
class ITransitonedViewContentTooltipArrowable {
 public:
  virtual ~ITransitonedViewContentTooltipArrowable() = default;
  // None when the content wants no arrow.
  virtual const ArrowIndicatorData* GetArrowIndicatorData() const = 0;
  virtual std::string Body() const = 0;
  virtual bool CharmAnimationOnShow() const = 0;
  // 0: until told to hide.
  virtual float DisplayTime() const = 0;
  virtual std::function<void()> OnBecameHiddenCallback() const = 0;
  virtual std::function<void()> OnBecameVisibleCallback() const = 0;
  // Raising it asks for the content to be hidden; none when the content cannot ask.
  virtual SceneEvent<>* OnHideEvent() = 0;
  virtual std::string Title() const = 0;
};

// Placeholder content of the prompt provider: none of its members is implemented yet.
class ToolTiptransitionedViewContent : public ITransitonedViewContentTooltipArrowable {
 public:
  const ArrowIndicatorData* GetArrowIndicatorData() const override { Fail("ArrowIndicatorData"); }
  std::string Body() const override { Fail("Body"); }
  bool CharmAnimationOnShow() const override { Fail("CharmAnimationOnShow"); }
  float DisplayTime() const override { Fail("DisplayTime"); }
  std::function<void()> OnBecameHiddenCallback() const override { Fail("OnBecameHiddenCallback"); }
  std::function<void()> OnBecameVisibleCallback() const override {
    Fail("OnBecameVisibleCallback");
  }
  SceneEvent<>* OnHideEvent() override { Fail("OnHideEvent"); }
  std::string Title() const override { Fail("Title"); }

 private:
  // Being noreturn lets the getters above call it without returning a value themselves.
  [[noreturn]] static void Fail(const char* member) {
    throw std::logic_error(std::string("ToolTiptransitionedViewContent.") + member +
                           " is not implemented");
  }
};

class PromptViewModelContent : public ToolTiptransitionedViewContent {};

// Shows contents one at a time in one transitioned view and queues the rest; a queued content is
// shown once the view's animate-out completes. Main thread only.
template <class TView, class TViewContent>
class UIElementQueueAnimator {
 public:
  using ContentPtr = std::shared_ptr<TViewContent>;

  // The queue moves on only through this listener, which is added just once, so the view must
  // already have its transition controller when the animator is built.
  UIElementQueueAnimator(engine::Component* owner, TView* view) : owner_(owner), view_(view) {
    if (TransitionAnimationController* controller = Controller()) {
      controller->Events().OnAnimateOutCompleted().AddListener(
          SceneAction<>(token_.get(), "UIElementQueueAnimator.OutCompleted",
                        [this] { OnAnimateOutCompleted(); }));
    }
  }
  ~UIElementQueueAnimator() {
    if (TransitionAnimationController* controller = Controller()) {
      // The listener is found by its token and name, so the action needs no callback here. It has
      // to go because it captures this.
      controller->Events().OnAnimateOutCompleted().RemoveListener(
          SceneAction<>(token_.get(), "UIElementQueueAnimator.OutCompleted", nullptr));
    }
  }
  // Registered callbacks hold this animator's address, which a copy would not share.
  UIElementQueueAnimator(const UIElementQueueAnimator&) = delete;
  UIElementQueueAnimator& operator=(const UIElementQueueAnimator&) = delete;

  bool IsShowingElement() const { return isShowingElement_; }
  TView* View() const { return view_.Get(); }
  std::size_t QueuedCount() const { return contentQueue_.size(); }

  void ShowElement(ContentPtr content) {
    TransitionAnimationController* controller = Controller();
    if (!controller) {
      // The view (or its transitions) went, possibly mid-animation: its animate-out will never
      // complete, so nothing may wait for it.
      engine::Debug::LogWarning("The view of the queue is gone; its contents are dropped");
      contentQueue_.clear();
      currentViewContent_ = nullptr;
      isShowingElement_ = false;
      return;
    }
    // Set before the busy check, so it is also true for a content that has only been queued.
    isShowingElement_ = true;
    if (controller->IsAnimating() || view_->IsPresenting()) {
      contentQueue_.push_back(content);
      // A display time of 0 means no timer will end the current content, so a new arrival raises
      // its hide event to free the view. A timed content keeps its full time, and the new one
      // waits.
      if (currentViewContent_ && std::abs(currentViewContent_->DisplayTime()) < 1e-7f) {
        if (SceneEvent<>* hide = currentViewContent_->OnHideEvent()) hide->Invoke();
      }
      return;
    }
    currentViewContent_ = content;
    // All listeners below are added before AnimateIn, so even a transition that completes at once
    // reaches them. The completion ones are one-time, or they would fire again for later contents.
    TransitionEvents& events = controller->Events();
    if (const ArrowIndicatorData* arrow = content->GetArrowIndicatorData()) {
      // The pointer leads into the content, which may be gone once the animate-in completes, so
      // the data is copied. The extra reference tells the listener whether the view still exists.
      const ArrowIndicatorData data = *arrow;
      const engine::Ref<engine::Component> view(view_.Get());
      events.OnAnimateInCompleted().AddOneTimeListener([this, view, data] {
        if (view) view_->SetArrowIndicatorData(data);
      });
    } else {
      // Clears an arrow that an earlier content may have left on.
      view_->SetToolTipArrowActive(false);
    }
    if (content->CharmAnimationOnShow()) {
      events.OnAnimateInCompleted().AddOneTimeListener([this] {
        if (TransitionAnimationController* c = Controller()) c->Present();
      });
    }
    if (auto visible = content->OnBecameVisibleCallback())
      events.OnAnimateInCompleted().AddOneTimeListener(visible);
    if (auto hidden = content->OnBecameHiddenCallback())
      events.OnAnimateOutCompleted().AddOneTimeListener(hidden);
    if (SceneEvent<>* hide = content->OnHideEvent()) {
      // This listener is stored in the content's own event; a shared pointer here would make the
      // content keep itself alive for good.
      std::weak_ptr<TViewContent> requester = content;
      hide->AddListener(SceneAction<>(token_.get(), "UIElementQueueAnimator.HideRequest",
                                      [this, requester] { OnHideRequest(requester.lock()); }));
    }
    // Zero or a negative time sets no timer, and neither does a missing owner. The timer holds the
    // content weakly, so a content released before it fires is ignored by OnTimeout.
    if (content->DisplayTime() > 0 && owner_) {
      std::weak_ptr<TViewContent> timed = content;
      Timer::Invoke([this, timed] { OnTimeout(timed.lock()); }, content->DisplayTime(),
                               owner_.Get());
    }
    // The content is applied before the animation starts, so the view does not appear with the
    // previous one's data.
    ApplyContentToView(*content);
    controller->AnimateIn();
  }

  void HideCurrentAndClearQueue() {
    // The queue is emptied first, because the completed animate-out would otherwise show the next
    // content. If an animate-out is already running none is started, and its completion finds the
    // queue empty.
    contentQueue_.clear();
    TransitionAnimationController* controller = Controller();
    if (controller && (controller->IsAnimatingIn() || view_->IsPresenting()))
      controller->AnimateOut();
  }

 protected:
  // The base form copies nothing: the view's texts are its own business.
  virtual void ApplyContentToView(TViewContent&) {}

 private:
  // Asked again at each use, since the view can go away between calls; null covers both a lost
  // view and one without a transition.
  TransitionAnimationController* Controller() const {
    return view_ ? view_->Transition() : nullptr;
  }

  void OnHideRequest(const ContentPtr& requester) {
    try {
      if (requester != currentViewContent_)
        engine::Debug::LogWarning(
            "<color=red>This content is trying hide content other than self!</color>");
      TransitionAnimationController* controller = Controller();
      if (!controller) return;
      // A presented view is animated out, and its completion brings up the next content. Otherwise
      // a running animation is cancelled. The arrow goes off either way.
      if (view_->IsPresenting()) {
        view_->SetToolTipArrowActive(false);
        controller->AnimateOut();
      } else {
        if (controller->IsAnimating()) controller->Cancel();
        view_->SetToolTipArrowActive(false);
      }
    } catch (const std::exception& error) {
      engine::Debug::LogException(error);
      // Logged here and passed on, so whoever raised the hide event sees the failure too.
      throw;
    }
  }

  void OnTimeout(const ContentPtr& content) {
    TransitionAnimationController* controller = Controller();
    // The content is null when it was released before its time ran out; there is nothing left to
    // hide then.
    if (!controller || !content) return;
    if (view_->IsPresenting()) {
      if (content->GetArrowIndicatorData()) view_->SetToolTipArrowActive(false);
      controller->AnimateOut();
    } else {
      if (controller->IsAnimating()) controller->Cancel();
      view_->SetToolTipArrowActive(false);
    }
  }

  // While contents wait, isShowingElement_ stays true from one to the next, and it drops only when
  // an animate-out ends with an empty queue.
  void OnAnimateOutCompleted() {
    if (contentQueue_.empty()) {
      isShowingElement_ = false;
      return;
    }
    // The local pointer keeps the content alive after the pop. Popping comes before ShowElement,
    // which may itself add to the queue or clear it.
    ContentPtr next = contentQueue_.front();
    contentQueue_.pop_front();
    ShowElement(next);
  }

  // Used only to tie timers to a living component; without it timed contents are shown but not
  // timed out.
  engine::Ref<engine::Component> owner_;
  engine::Ref<TView> view_;
  std::deque<ContentPtr> contentQueue_;
  // Holds the shown content alive, which the weak pointers in its timer and hide listener count
  // on. It stays set after hiding, until the next content replaces it or the view is found gone.
  ContentPtr currentViewContent_;
  bool isShowingElement_ = false;
  // The identity of this animator's listeners.
  std::unique_ptr<char> token_ = std::make_unique<char>(0);
};

using PromptProvider = UIElementQueueAnimator<PromptViewModel, PromptViewModelContent>;

}  // namespace Core::Gui
