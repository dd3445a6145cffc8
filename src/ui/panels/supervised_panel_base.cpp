/*
 * Keeps a panel's transition state, reports its changes to a supervisor and raises the matching
 * events, leaving the animation to the derived kinds. A kind either calls BeginTransition or plays
 * a sequence from NewTransitionSequence, and finishes with CompleteTransition; the state itself is
 * written in UpdateTransitionState. Delayed requests wait in a list and go through the ordinary
 * Show and Hide once due. Supervisor, rectangle and canvas group are held through handles that
 * notice destruction, because each can disappear before the panel does.
 */
#include "ui/panels/supervised_panel_base.h"

#include <algorithm>
#include <utility>

#include "app/c.h"
#include "app/log.h"
#include "app/string_extensions.h"
#include "engine/core/debug.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "foundation/execute.h"
#include "foundation/i_deferred_execution.h"
#include "ui/panels/panel_supervisor.h"

namespace Core::Gui::PanelSupervision {

namespace {
using SE = Core::Extension::StringExtensions;
using Core::Extension::C;
}  // namespace

// The switch has no default, so compilers can warn about an enumerator added without a name. The
// last return serves values cast from outside the enumeration.
const char* TransitionStateName(TransitionState state) {
  switch (state) {
    case TransitionState::Shown:
      return "Shown";
    case TransitionState::Hidden:
      return "Hidden";
    case TransitionState::ShowTransition:
      return "ShowTransition";
    case TransitionState::HideTransition:
      return "HideTransition";
  }
  return "Unknown";
}

// Members not listed start from their defaults: the copy is Shown, has no listeners or supervisor,
// and saves canvas-group flags of its own at its first lookup. A new scene setting must be added
// here by hand or copies will lose it.
SupervisedPanelBase::SupervisedPanelBase(const SupervisedPanelBase& other)
    : engine::Component(other),
      ISupervisedPanel(other),
      showOnStart(other.showOnStart),
      instantShowOnStart(other.instantShowOnStart),
      deactivateOnHide(other.deactivateOnHide),
      blockForWorld(other.blockForWorld),
      freeMouse(other.freeMouse),
      pauseSim(other.pauseSim),
      inGroup(other.inGroup),
      groupsToHideWhenActive(other.groupsToHideWhenActive),
      ignoreTimeScale(other.ignoreTimeScale),
      transitionDuration(other.transitionDuration),
      debugLevel(other.debugLevel),
      tweenFadeSettings(other.tweenFadeSettings) {}

engine::ui::CanvasGroup* SupervisedPanelBase::CanvasGroup() {
  if (canvasGroup_) return canvasGroup_.Get();
  return InitializeCanvasGroup();
}

engine::ui::CanvasGroup* SupervisedPanelBase::InitializeCanvasGroup() {
  engine::ui::CanvasGroup* group = Owner().GetComponent<engine::ui::CanvasGroup>();
  if (!group) {
    // Every panel is meant to carry one; a panel without gets one so that fades and the
    // interaction switches always have a target.
    LogWarning(SE::B(Owner().Name()) + " panel has no CanvasGroup; adding one.");
    group = Owner().AddComponent<engine::ui::CanvasGroup>();
  }
  canvasGroup_ = group;
  // The flags restored later are those found first, not those of a later lookup.
  if (!canvasGroupSaved_) {
    // This stays set for the panel's life. If the group is destroyed and replaced, the flags of
    // the first group are the ones written to the new one.
    canvasGroupSaved_ = true;
    interactable_ = group->interactable;
    blocksRayCasts_ = group->blocksRaycasts;
    ignoreParentGroups_ = group->ignoreParentGroups;
  }
  return group;
}

// Fetching through CanvasGroup() matters when nothing looked the group up before: its flags are
// then saved first and written back unchanged, where the member defaults would have turned a false
// `interactable` into true.
void SupervisedPanelBase::ResetCanvasGroup() {
  engine::ui::CanvasGroup* group = CanvasGroup();
  group->interactable = interactable_;
  group->blocksRaycasts = blocksRayCasts_;
  group->ignoreParentGroups = ignoreParentGroups_;
}

engine::ui::RectTransform& SupervisedPanelBase::RectTransform() {
  if (!rectTransform_) rectTransform_ = &engine::ui::RectTransform::Of(Owner());
  return *rectTransform_.Get();
}

void SupervisedPanelBase::Schedule(const char* method, float delaySeconds,
                                   std::function<void()> request) {
  LogVerbose(Core::Extension::Log::Method(this, method));
  // Finished entries are dropped only here, so the list stays short without the requests having to
  // remove themselves.
  std::erase_if(delayedRequests_, [](const auto& entry) { return !entry || entry->HasExecuted(); });
  // The request reaches the panel through a handle that notices its destruction.
  engine::Ref<SupervisedPanelBase> self(this);
  delayedRequests_.push_back(
      Core::Utilities::Execute::Delayed(delaySeconds, [self, request = std::move(request)] {
        // `request` holds a plain pointer to the panel, so the handle has to be tested before it
        // is called.
        if (self) request();
      }));
}

void SupervisedPanelBase::ShowDelayed(float delaySeconds, Callback onComplete,
                                      std::optional<float> duration) {
  // Show is called when the delay ends, so it judges the state of that moment, not the state at
  // scheduling.
  Schedule("ShowDelayed", delaySeconds,
           [this, onComplete = std::move(onComplete), duration] { Show(onComplete, duration); });
}

void SupervisedPanelBase::ShowDelayed(float delaySeconds, Callback onComplete, bool skipAnimation) {
  Schedule("ShowDelayed", delaySeconds, [this, onComplete = std::move(onComplete), skipAnimation] {
    Show(onComplete, skipAnimation);
  });
}

void SupervisedPanelBase::HideDelayed(float delaySeconds, Callback onComplete,
                                      std::optional<float> duration) {
  Schedule("HideDelayed", delaySeconds,
           [this, onComplete = std::move(onComplete), duration] { Hide(onComplete, duration); });
}

void SupervisedPanelBase::HideDelayed(float delaySeconds, Callback onComplete, bool skipAnimation) {
  Schedule("HideDelayed", delaySeconds, [this, onComplete = std::move(onComplete), skipAnimation] {
    Hide(onComplete, skipAnimation);
  });
}

void SupervisedPanelBase::CancelDelayedRequests() {
  for (const auto& entry : delayedRequests_) {
    if (entry) entry->Cancel();
  }
  delayedRequests_.clear();
}

// Entries that already ran can linger until the next Schedule, so the list's size would count too
// many.
int SupervisedPanelBase::PendingDelayedRequests() const {
  return static_cast<int>(std::count_if(delayedRequests_.begin(), delayedRequests_.end(),
                                        [](const auto& e) { return e && !e->HasExecuted(); }));
}

void SupervisedPanelBase::UpdateTransitionState(TransitionState newState, bool skippedAnimation) {
  if (newState == transitionState_) return;
  LogVerbose(SE::C(SE::B(Owner().Name()), C::White) +
             SE::C(" panel is changing state to ", C::Gray) +
             SE::C(TransitionStateName(newState), C::Magenta));
  // The state is stored before the report because a supervisor reads it back from the panel it is
  // handed.
  transitionState_ = newState;
  if (IPanelSupervisor* supervisor = Supervisor()) {
    supervisor->HandleOnTransitionStateChanged(*this, skippedAnimation);
  }
}

void SupervisedPanelBase::AssignSupervisor(IPanelSupervisor* supervisor) {
  panelSupervisor_ = supervisor;
  // A supervisor that is not an engine object leaves this handle null. Its lifetime is then not
  // tracked, and whoever assigned it must keep it alive or assign null.
  supervisorObject_ = dynamic_cast<engine::Object*>(supervisor);
}

IPanelSupervisor* SupervisedPanelBase::Supervisor() const {
  if (!panelSupervisor_) return nullptr;
  // A handle that was never set lets the plain pointer through; one that was set but whose object
  // died means there is no supervisor any more.
  if (!supervisorObject_.IsNull() && !supervisorObject_.Alive()) return nullptr;
  return panelSupervisor_;
}

// The supervisor hears of the change before the listeners do. A sequence from
// NewTransitionSequence raises the same start event itself, so using both for one transition
// raises it twice.
void SupervisedPanelBase::BeginTransition(bool show, bool skippedAnimation) {
  UpdateTransitionState(show ? TransitionState::ShowTransition : TransitionState::HideTransition,
                        skippedAnimation);
  (show ? transitionEvents_.OnShowStart() : transitionEvents_.OnHideStart()).Invoke();
}

// Listeners and the callback both find the final state in place. The callback still runs when a
// listener has already started another transition.
void SupervisedPanelBase::CompleteTransition(bool show, bool skippedAnimation,
                                             const Callback& onComplete) {
  UpdateTransitionState(show ? TransitionState::Shown : TransitionState::Hidden, skippedAnimation);
  (show ? transitionEvents_.OnShowComplete() : transitionEvents_.OnHideComplete()).Invoke();
  if (onComplete) onComplete();
}

// The sequence raises the start event but sets no state: the kind sets the transition state itself
// and passes a `complete` that leads to CompleteTransition.
engine::SequenceHandle SupervisedPanelBase::NewTransitionSequence(bool show,
                                                                  std::function<void()> complete) {
  engine::Ref<SupervisedPanelBase> self(this);
  engine::SequenceHandle sequence = engine::Tweens::Sequence();
  sequence.SetTarget(&RectTransform()).SetUpdate(ignoreTimeScale);
  sequence.OnStart([self, show] {
    if (!self) return;
    PanelTransitionEvents& events = self.Get()->Events();
    (show ? events.OnShowStart() : events.OnHideStart()).Invoke();
  });
  sequence.OnComplete([self, complete = std::move(complete)] {
    if (self && complete) complete();
  });
  return sequence;
}

std::string SupervisedPanelBase::InterruptLine(bool showInterruptsHide) const {
  return SE::C(SE::B(Owner().Name()) +
                   (showInterruptsHide ? " panel is in hide transition. Attempting to kill hide "
                                         "sequence and show panel."
                                       : " panel is in show transition. Attempting to kill show "
                                         "sequence and hide panel."),
               C::OrangeRed);
}

// The four log methods rely on the trace levels being ordered from Off up to Verbose. The text is
// built by the caller before the level is tested, so a suppressed line still costs its formatting.
void SupervisedPanelBase::LogError(const std::string& message,
                                   const engine::Object* context) const {
  if (debugLevel >= TraceLevel::Error) engine::Debug::LogError(message, context ? context : this);
}
void SupervisedPanelBase::LogWarning(const std::string& message,
                                     const engine::Object* context) const {
  if (debugLevel >= TraceLevel::Warning) {
    engine::Debug::LogWarning(message, context ? context : this);
  }
}
void SupervisedPanelBase::LogInfo(const std::string& message, const engine::Object* context) const {
  if (debugLevel >= TraceLevel::Info) engine::Debug::Log(message, context ? context : this);
}
void SupervisedPanelBase::LogVerbose(const std::string& message,
                                     const engine::Object* context) const {
  if (debugLevel >= TraceLevel::Verbose) engine::Debug::Log(message, context ? context : this);
}

// Pending requests are cancelled first, and the panel has left the supervisor by the time the
// kind's hook runs. A kind should use OnOnDestroy; overriding this method without calling it would
// skip both steps.
void SupervisedPanelBase::OnDestroy() {
  CancelDelayedRequests();
  // Exists() asks without creating a supervisor just for this.
  if (PanelSupervisor::Exists()) PanelSupervisor::Instance().RemovePanel(*this);
  OnOnDestroy();
}

}  // namespace Core::Gui::PanelSupervision
