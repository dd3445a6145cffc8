#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "app/runtime_log_entry.h"
#include "engine/core/debug.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/text/result.h"
#include "engine/ui/content_filler.h"
#include "foundation/bool_observable.h"
#include "foundation/button_command.h"
#include "foundation/highlander.h"
#include "foundation/toggle_command.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class InputField;
class RecyclingListView;
}  // namespace engine::ui

namespace Core::Utilities {

// The in-game log viewer: records every message that reaches the engine's log from the moment it
// first wakes and shows them in a recycling list, one row per entry. Left Ctrl with G shows and
// hides it. The view can be limited by level and by a text filter, which is a regular expression
// matched in linear time (a leading "-r" hides the matches instead of keeping them). The record
// keeps the newest ConsoleSettings::maxLogRecords entries, shared by every viewer and kept across
// scene loads; it can be copied to the clipboard or saved to a file. Main thread only.
class RuntimeLog : public Highlander<RuntimeLog>, public engine::ui::IContentFiller {
 public:
  using LogEntry = RuntimeLogEntry;
  using Entries = std::deque<std::shared_ptr<LogEntry>>;

  static constexpr int kRecordRuleLength = 81;
  // Rows opened this close to the end are scrolled into view.
  static constexpr int kScrollToExpandedRange = 3;
  static constexpr float kScrollToExpandedDelta = 10000;

  // Scene settings.
  engine::KeyCode visibilityToggleKey = engine::KeyCode::G;
  engine::Ref<engine::ui::InputField> filterInputField;
  engine::Ref<engine::SceneObject> rowTemplate;
  engine::Ref<engine::ui::RecyclingListView> listView;
  float scrollDurationMilliseconds = 600;

  RuntimeLog() = default;
  RuntimeLog(const RuntimeLog& other);

  // The engine's log callback: records the message, then tells the viewer.
  static void HandleLogMessageReceived(const std::string& message,
                                       const engine::CallStack& stackTrace, engine::LogLevel level);
  void HandleLogMessageReceived();
  // Subscribed at most once, however often it is called.
  static void SubscribeToDebugLogs();
  static void UnsubscribeFromDebugLogs();
  static void ClearLog();
  static const Entries& LogEntries();

  // The entries the current filters let through; the whole record when nothing is filtered.
  const Entries& VisibleLogEntries();
  bool IsLogTypeVisible(engine::LogLevel level) const;
  bool IsLastEntry(int index);
  bool IsIndexWithinRangeOfLastEntry(int index, int range);
  static bool IsValidRegex(std::string_view pattern);
  // Filters match case-sensitively when the case switch is on.
  bool IsFilterMatchCaseSensitive() const { return IsTextFilterCaseSensitive(); }
  void ScrollToLastEntry();

  // The record as text: the clipboard form or the file form.
  static std::string RecordText(bool forClipboard);
  // The saved file's name without ".txt": company, "_", module and "-Log", reduced to a plain
  // file name (the company comes from outside).
  static std::string LogFileName();
  // Copies the record to the clipboard, or writes it atomically to LogFileName() + ".txt" in the
  // current folder; a failed write is logged and returned.
  static engine::Status WriteLogToFileOrClipboard(bool useClipboard);
  // Letters, digits, "-", "_" and "." stay; everything else becomes "_"; no leading dots.
  static std::string ToPlainFileName(std::string_view name);

  // The list's content.
  int GetItemCount() override;
  int GetItemType(int index) override;
  engine::SceneObject* GetListItem(int index, int itemType, engine::SceneObject* existing) override;

  // Observed switches (the panel binds to them).
  bool IsVisible() const { return isVisible_.Value(); }
  void SetIsVisible(bool value);
  bool IsAutoScrollEnabled() const { return isAutoScrollEnabled_.Value(); }
  void SetIsAutoScrollEnabled(bool value);
  bool IsAutoExpandStackTraceEnabled() const { return isAutoExpandStackTraceEnabled_.Value(); }
  void SetIsAutoExpandStackTraceEnabled(bool value);
  bool AreLogCriticalsVisible() const { return areLogCriticalsVisible_.Value(); }
  void SetAreLogCriticalsVisible(bool value);
  bool AreLogWarningsVisible() const { return areLogWarningsVisible_.Value(); }
  void SetAreLogWarningsVisible(bool value);
  bool AreLogMessagesVisible() const { return areLogMessagesVisible_.Value(); }
  void SetAreLogMessagesVisible(bool value);
  bool IsBlockingRayCasts() const { return isBlockingRayCasts_.Value(); }
  void SetIsBlockingRayCasts(bool value);
  bool IsTextFilterRegExp() const { return isTextFilterRegExp_.Value(); }
  void SetIsTextFilterRegExp(bool value);
  bool IsTextFilterCaseSensitive() const { return isTextFilterCaseSensitive_.Value(); }
  void SetIsTextFilterCaseSensitive(bool value);

  const std::string& LogFilterString() const { return logFilterString_; }
  void SetLogFilterString(const std::string& text);
  int LogsCollected() const { return logsCollected_; }
  bool IsInitializedViewer() const { return isInitialized_; }

  // What the panel's buttons and toggles run, each made on first request and kept. Clearing and
  // copying are possible while entries exist.
  bool CanClearOrSave() const { return !s_logEntries.empty(); }
  void ToggleIsVisible() { SetIsVisible(!IsVisible()); }
  PropertyBindingSystem::ButtonCommand& ClearLogCommand();
  PropertyBindingSystem::ButtonCommand& SaveLogToFileCommand();
  PropertyBindingSystem::ButtonCommand& ToggleIsVisibleCommand();
  PropertyBindingSystem::ToggleCommand& ToggleAutoScrollCommand();
  PropertyBindingSystem::ToggleCommand& ToggleAutoExpandStackTraceCommand();
  PropertyBindingSystem::ToggleCommand& ToggleDisplayMessagesCommand();
  PropertyBindingSystem::ToggleCommand& ToggleDisplayWarningsCommand();
  PropertyBindingSystem::ToggleCommand& ToggleDisplayCriticalCommand();
  PropertyBindingSystem::ToggleCommand& ToggleUseStringFilterAsRegexCommand();
  PropertyBindingSystem::ToggleCommand& ToggleFilterStringCaseSensitiveCommand();

 protected:
  void OnAwake() override;
  void OnStart() override;
  void OnMergeData(RuntimeLog& other) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool SetFlag(PropertyBindingSystem::BoolObservable& flag, bool value);
  void HandleLogFilterChanged();
  void RefreshContentAndScroll();
  void OnRowExpandedChanged(int index, bool expanded);
  static void Record(std::shared_ptr<LogEntry> entry);
  static void NotifyCanClearOrSaveChanged();

  static inline Entries s_logEntries;
  static inline bool s_hasNewLogEntriesOrFilterChanged = true;
  static inline Entries s_filteredLogEntriesCached;
  static inline int s_listenerId = -1;

  PropertyBindingSystem::BoolObservable isVisible_{"IsVisible"};
  PropertyBindingSystem::BoolObservable isAutoScrollEnabled_{"IsAutoScrollEnabled"};
  PropertyBindingSystem::BoolObservable isAutoExpandStackTraceEnabled_{
      "IsAutoExpandStackTraceEnabled"};
  PropertyBindingSystem::BoolObservable areLogCriticalsVisible_{"AreLogCriticalsVisible"};
  PropertyBindingSystem::BoolObservable areLogWarningsVisible_{"AreLogWarningsVisible"};
  PropertyBindingSystem::BoolObservable areLogMessagesVisible_{"AreLogMessagesVisible"};
  PropertyBindingSystem::BoolObservable isBlockingRayCasts_{"IsBlockingRayCasts"};
  PropertyBindingSystem::BoolObservable isTextFilterRegExp_{"IsTextFilterRegExp"};
  PropertyBindingSystem::BoolObservable isTextFilterCaseSensitive_{"IsTextFilterCaseSensitive"};
  int logsCollected_ = 0;
  int lastRetrievedItemCount_ = 0;
  std::string logFilterString_;
  bool isInitialized_ = false;
  int filterListenerId_ = -1;

  using Button = std::unique_ptr<PropertyBindingSystem::ButtonCommand>;
  using Toggle = std::unique_ptr<PropertyBindingSystem::ToggleCommand>;
  PropertyBindingSystem::ToggleCommand& MakeToggle(Toggle& slot, bool initial,
                                                   void (RuntimeLog::*setter)(bool));
  Button clearLogCommand_;
  Button saveLogToFileCommand_;
  Button toggleIsVisibleCommand_;
  Toggle toggleAutoScrollCommand_;
  Toggle toggleAutoExpandStackTraceCommand_;
  Toggle toggleDisplayMessagesCommand_;
  Toggle toggleDisplayWarningsCommand_;
  Toggle toggleDisplayCriticalCommand_;
  Toggle toggleUseStringFilterAsRegexCommand_;
  Toggle toggleFilterStringCaseSensitiveCommand_;
};

}  // namespace Core::Utilities
