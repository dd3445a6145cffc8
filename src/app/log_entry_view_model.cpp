/*
 * Fills a log viewer row from a runtime log record and reports when the row is opened or closed.
 * SetContent writes through the observables, and SetIsExpanded is the one path to the expansion
 * handler. The type is also registered by name, so its toggle command can be fetched as a
 * property.
 */
#include "app/log_entry_view_model.h"

#include <utility>

#include "app/runtime_log_entry.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text_metrics.h"

namespace Core::Utilities {
namespace {

const bool kRegistered = [] {
  using M = LogEntryViewModel;
  engine::TypeRegistry::Register<LogEntryViewModel>("Core.Utilities.LogEntryViewModel")
      .Property({"ToggleStackTraceExpandedCommand",
                 "ICommand",
                 false,
                 false,
                 [](const engine::Object* o) {
                   // The getter receives a const object, but the first request creates the command
                   // inside it.
                   auto* model = const_cast<M*>(static_cast<const M*>(o));
                   return engine::Value(&model->ToggleStackTraceExpandedCommand());
                 },
                 {}});
  return true;
}();

// Counted in characters, so a cut never splits one.
std::string Cut(const std::string& text) {
  // Bytes are never fewer than characters, so a text within the limit in bytes skips the character
  // count.
  if (text.size() <= LogEntryViewModel::kMaxTextLength) return text;
  return engine::ui::Utf8Truncate(text, static_cast<int>(LogEntryViewModel::kMaxTextLength));
}

}  // namespace

// The handler and the toggle command are not copied: the command's callback captures the source
// row's this.
LogEntryViewModel::LogEntryViewModel(const LogEntryViewModel& other)
    : ObservableBehaviour(other),
      message_(other.message_),
      stackTrace_(other.stackTrace_),
      stackTraceExtended_(other.stackTraceExtended_),
      logType_(other.logType_),
      isExpanded_(other.isExpanded_) {}

void LogEntryViewModel::SetContent(const RuntimeLogEntry& entry,
                                   std::function<void(bool)> expandedChangedHandler) {
  const engine::Ref<engine::Object> self(this);
  logType_.Set(self, entry.LogType, PropertyChanged(), {});
  message_.Set(self, Cut(entry.Message), PropertyChanged(), {});
  stackTrace_.Set(self, Cut(entry.StackTrace.Text()), PropertyChanged(), {});
  // An old handler would otherwise be told about the new record's state.
  onExpandedChanged_ = nullptr;
  SetIsExpanded(entry.IsExpanded || entry.IsAutoExpanded);
  onExpandedChanged_ = std::move(expandedChangedHandler);
}

PropertyBindingSystem::ButtonCommand& LogEntryViewModel::ToggleStackTraceExpandedCommand() {
  if (!toggleStackTraceExpandedCommand_) {
    toggleStackTraceExpandedCommand_ = std::make_unique<PropertyBindingSystem::ButtonCommand>(
        [this] { ToggleStackTraceExpanded(); });
  }
  return *toggleStackTraceExpandedCommand_;
}

void LogEntryViewModel::SetIsExpanded(bool value) {
  // Set returns true on a change, so repeating a value stays silent.
  if (isExpanded_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {}) &&
      onExpandedChanged_) {
    onExpandedChanged_(value);
  }
}

}  // namespace Core::Utilities
