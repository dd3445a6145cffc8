#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/debug.h"
#include "foundation/bool_observable.h"
#include "foundation/button_command.h"
#include "foundation/enum_observable.h"
#include "foundation/observable_behaviour.h"
#include "foundation/string_observable.h"

namespace Core::Utilities {

class RuntimeLogEntry;

// The view model of one row of the runtime log viewer. Filling a row never reports an expansion
// change; opening or closing it afterwards does, through the handler given with the content.
class LogEntryViewModel : public PropertyBindingSystem::ObservableBehaviour {
 public:
  // Texts of more characters are cut for the row, at a character boundary; the record keeps
  // them whole.
  static constexpr std::size_t kMaxTextLength = 15000;

  LogEntryViewModel() = default;
  LogEntryViewModel(const LogEntryViewModel& other);

  void SetContent(const RuntimeLogEntry& entry, std::function<void(bool)> expandedChangedHandler);

  const std::string& Message() const { return message_.Value(); }
  const std::string& StackTrace() const { return stackTrace_.Value(); }
  const std::string& StackTraceExtended() const { return stackTraceExtended_.Value(); }
  engine::LogLevel LogType() const { return logType_.As<engine::LogLevel>(); }
  bool IsExpanded() const { return isExpanded_.Value(); }
  // On a change, tells the expansion handler.
  void SetIsExpanded(bool value);
  // What the row's expand button runs.
  void ToggleStackTraceExpanded() { SetIsExpanded(!IsExpanded()); }
  // Made on first request and kept.
  PropertyBindingSystem::ButtonCommand& ToggleStackTraceExpandedCommand();

 private:
  PropertyBindingSystem::StringObservable message_{"Message"};
  PropertyBindingSystem::StringObservable stackTrace_{"StackTrace"};
  PropertyBindingSystem::StringObservable stackTraceExtended_{"StackTraceExtended"};
  PropertyBindingSystem::EnumObservable logType_{
      "LogType", PropertyBindingSystem::EnumType::Of<engine::LogLevel>()};
  PropertyBindingSystem::BoolObservable isExpanded_{"IsExpanded"};
  std::function<void(bool)> onExpandedChanged_;
  std::unique_ptr<PropertyBindingSystem::ButtonCommand> toggleStackTraceExpandedCommand_;
};

}  // namespace Core::Utilities
