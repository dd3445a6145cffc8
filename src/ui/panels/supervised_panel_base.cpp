#include "ui/panels/supervised_panel_base.h"

#include "app/string_extensions.h"
#include "engine/core/debug.h"
#include "ui/panels/panel_supervisor.h"

namespace Core::Gui::PanelSupervision {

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

SupervisedPanelBase::SupervisedPanelBase(const SupervisedPanelBase& other)
    : engine::Component(other),
      ISupervisedPanel(other),
      transitionDuration_(other.transitionDuration_),
      debugLevel_(other.debugLevel_) {}

void SupervisedPanelBase::UpdateTransitionState(TransitionState newState, bool skippedAnimation) {
  if (newState == transitionState_) return;
  using SE = Core::Extension::StringExtensions;
  LogVerbose(SE::B(Owner().Name()) + " panel is changing state to " +
             TransitionStateName(newState));
  transitionState_ = newState;
  if (panelSupervisor_ && (supervisorObject_.IsNull() || supervisorObject_.Alive())) {
    panelSupervisor_->HandleOnTransitionStateChanged(*this, skippedAnimation);
  }
}

void SupervisedPanelBase::AssignSupervisor(IPanelSupervisor* supervisor) {
  panelSupervisor_ = supervisor;
  supervisorObject_ = dynamic_cast<engine::Object*>(supervisor);
}

void SupervisedPanelBase::BeginTransition(bool show, bool skippedAnimation) {
  UpdateTransitionState(show ? TransitionState::ShowTransition : TransitionState::HideTransition,
                        skippedAnimation);
  (show ? transitionEvents_.OnShowStart() : transitionEvents_.OnHideStart()).Invoke();
}

void SupervisedPanelBase::CompleteTransition(bool show, bool skippedAnimation,
                                             const Callback& onComplete) {
  UpdateTransitionState(show ? TransitionState::Shown : TransitionState::Hidden, skippedAnimation);
  (show ? transitionEvents_.OnShowComplete() : transitionEvents_.OnHideComplete()).Invoke();
  if (onComplete) onComplete();
}

void SupervisedPanelBase::LogError(const std::string& message) const {
  if (debugLevel_ >= TraceLevel::Error) engine::Debug::LogError(message, this);
}
void SupervisedPanelBase::LogWarning(const std::string& message) const {
  if (debugLevel_ >= TraceLevel::Warning) engine::Debug::LogWarning(message, this);
}
void SupervisedPanelBase::LogInfo(const std::string& message) const {
  if (debugLevel_ >= TraceLevel::Info) engine::Debug::Log(message, this);
}
void SupervisedPanelBase::LogVerbose(const std::string& message) const {
  if (debugLevel_ >= TraceLevel::Verbose) engine::Debug::Log(message, this);
}

void SupervisedPanelBase::OnDestroy() {
  // Exists() asks without creating a supervisor just for this.
  if (PanelSupervisor::Exists()) PanelSupervisor::Instance().RemovePanel(*this);
  OnOnDestroy();
}

}  // namespace Core::Gui::PanelSupervision
