#pragma once

namespace Core::Gui::PanelSupervision {

// Shown is also the value of a panel that has not been initialised yet.
enum class TransitionState { Shown = 0, Hidden = 1, ShowTransition = 2, HideTransition = 3 };

const char* TransitionStateName(TransitionState state);

// The gate of a panel's or the supervisor's own log lines.
enum class TraceLevel { Off = 0, Error = 1, Warning = 2, Info = 3, Verbose = 4 };

}  // namespace Core::Gui::PanelSupervision
