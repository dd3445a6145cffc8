/*
 * Keeps a bounded record of engine log messages and serves it, filtered, to a recycling list, the
 * clipboard or a text file. The static callback appends to the shared record first and then tells
 * the current viewer, which schedules a refresh; the list's content methods read the entries
 * through VisibleLogEntries. That method caches its result, so code that changes the record or a
 * filter has to raise s_hasNewLogEntriesOrFilterChanged. Record, cache and subscription are static
 * and outlive a viewer, while switches, commands and the filter text belong to one viewer.
 */
#include "app/runtime_log.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/console_settings.h"
#include "app/js_mediator.h"
#include "app/log_date.h"
#include "app/log_entry_view_model.h"
#include "engine/core/culture.h"
#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/resources/files.h"
#include "engine/text/regex.h"
#include "engine/ui/input_field.h"
#include "engine/ui/recycling_list_view.h"
#include "foundation/extensions.h"

namespace Core::Utilities {
namespace {

// The constant exists to run the lambda during static initialization, which registers the type
// without a call from elsewhere.
const bool kRegistered = [] {
  using R = RuntimeLog;
  auto type = engine::TypeRegistry::Register<RuntimeLog>("Core.Utilities.RuntimeLog");
  type.Field("visibilityToggleKey",
             [](R& r, const nlohmann::json& j) {
               // get<std::string>() throws when the scene value is not a string.
               r.visibilityToggleKey = engine::KeyCodeFromName(j.get<std::string>());
             })
      .Field("filterInputField",
             [](R& r, const nlohmann::json& j) {
               engine::SceneObject* object = engine::SceneFile::ResolveRef(j);
               // A reference that resolves to nothing is stored as null; OnAwake checks for that
               // before it adds its listener.
               r.filterInputField =
                   object ? object->GetComponent<engine::ui::InputField>() : nullptr;
             })
      .Field(
          "rowTemplate",
          [](R& r, const nlohmann::json& j) { r.rowTemplate = engine::SceneFile::ResolveRef(j); })
      .Field("listView",
             [](R& r, const nlohmann::json& j) {
               engine::SceneObject* object = engine::SceneFile::ResolveRef(j);
               r.listView =
                   object ? object->GetComponent<engine::ui::RecyclingListView>() : nullptr;
             })
      .Field("scrollDurationMilliseconds", &R::scrollDurationMilliseconds);
  // The panel's controls find their commands by these names; each is made on first request.
  auto command = [&type](const char* name, auto get) {
    type.Property({name,
                   "ICommand",
                   false,
                   false,
                   [get](const engine::Object* o) {
                     // The property getter receives a const object, but the command getters may
                     // create their command on first use, so constness is cast away. The value
                     // carries the address of a command the viewer owns, so it must not be used
                     // after the viewer is gone.
                     auto* log = const_cast<R*>(static_cast<const R*>(o));
                     return engine::Value(&(log->*get)());
                   },
                   {}});
  };
  command("ClearLogCommand", &R::ClearLogCommand);
  command("SaveLogToFileCommand", &R::SaveLogToFileCommand);
  command("ToggleIsVisibleCommand", &R::ToggleIsVisibleCommand);
  command("ToggleAutoScrollCommand", &R::ToggleAutoScrollCommand);
  command("ToggleAutoExpandStackTraceCommand", &R::ToggleAutoExpandStackTraceCommand);
  command("ToggleDisplayMessagesCommand", &R::ToggleDisplayMessagesCommand);
  command("ToggleDisplayWarningsCommand", &R::ToggleDisplayWarningsCommand);
  command("ToggleDisplayCriticalCommand", &R::ToggleDisplayCriticalCommand);
  command("ToggleUseStringFilterAsRegexCommand", &R::ToggleUseStringFilterAsRegexCommand);
  command("ToggleFilterStringCaseSensitiveCommand", &R::ToggleFilterStringCaseSensitiveCommand);
  return true;
}();

// For "  err " the first kept character is at 2 and the last at 4, so substr(2, 3) gives "err".
std::string TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Text of blanks only has no first character to keep; substr would throw if it were given npos
  // as its start.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// The parentheses select the repeat constructor and give 81 dashes; braces would build a
// two-character string.
const std::string kRule(RuntimeLog::kRecordRuleLength, '-');

}  // namespace

// Copies the scene settings and the switches. The commands are left out because they are uniquely
// owned and their callbacks capture the viewer that made them. The filter text, counters, listener
// id and initialized flag start afresh, so the copy has to go through its own OnAwake and OnStart.
RuntimeLog::RuntimeLog(const RuntimeLog& other)
    : Highlander<RuntimeLog>(other),
      visibilityToggleKey(other.visibilityToggleKey),
      filterInputField(other.filterInputField),
      rowTemplate(other.rowTemplate),
      listView(other.listView),
      scrollDurationMilliseconds(other.scrollDurationMilliseconds),
      isVisible_(other.isVisible_),
      isAutoScrollEnabled_(other.isAutoScrollEnabled_),
      isAutoExpandStackTraceEnabled_(other.isAutoExpandStackTraceEnabled_),
      areLogCriticalsVisible_(other.areLogCriticalsVisible_),
      areLogWarningsVisible_(other.areLogWarningsVisible_),
      areLogMessagesVisible_(other.areLogMessagesVisible_),
      isBlockingRayCasts_(other.isBlockingRayCasts_),
      isTextFilterRegExp_(other.isTextFilterRegExp_),
      isTextFilterCaseSensitive_(other.isTextFilterCaseSensitive_) {}

// ---- Recording

void RuntimeLog::NotifyCanClearOrSaveChanged() {
  // Messages can be recorded while no viewer exists, and then there is no button to update.
  if (!Exists()) return;
  RuntimeLog& viewer = Instance();
  // A command nobody has asked for yet is null; it will query CanClearOrSave() itself once it
  // exists.
  if (viewer.clearLogCommand_) viewer.clearLogCommand_->RaiseCanExecuteChanged();
  if (viewer.saveLogToFileCommand_) viewer.saveLogToFileCommand_->RaiseCanExecuteChanged();
}

void RuntimeLog::Record(std::shared_ptr<LogEntry> entry) {
  s_logEntries.push_back(std::move(entry));
  // CanClearOrSave() changes here only when the first entry arrives in an empty record, so later
  // messages need no notification.
  if (s_logEntries.size() == 1) NotifyCanClearOrSaveChanged();
  // The limit is at least 1, so a setting of 0 still keeps the newest entry. Trimming drops from
  // the front, the oldest end, and loops because the setting may have been lowered: with 10
  // entries and a new limit of 4, six are dropped.
  const std::size_t limit =
      std::max<std::size_t>(1, ConsoleSystem::ConsoleSettings::Current().maxLogRecords);
  while (s_logEntries.size() > limit) s_logEntries.pop_front();
  s_hasNewLogEntriesOrFilterChanged = true;
}

void RuntimeLog::HandleLogMessageReceived(const std::string& message,
                                          const engine::CallStack& stackTrace,
                                          engine::LogLevel level) {
  // Recording comes first so that a viewer reacting to the message already finds it in the record.
  Record(std::make_shared<LogEntry>(level, message, stackTrace));
  if (Exists()) Instance().HandleLogMessageReceived();
}

void RuntimeLog::HandleLogMessageReceived() {
  ++logsCollected_;
  engine::ui::RecyclingListView* list = listView.Get();
  // The message is already recorded at this point; these conditions only decide whether the list
  // is updated now. With auto scroll off, new messages do not refresh the list from here.
  if (!isInitialized_ || !IsVisible() || !list || !IsAutoScrollEnabled()) return;
  if (!list->IsInitialized()) list->Initialize(this);
  // A marked list already has a refresh on the way, so a burst of messages within one frame does
  // not queue one refresh per message.
  if (list->IsMarkedForRefresh()) return;
  list->MarkListForRefresh();
  Extension::Extensions::ExecuteOnEndOfFrame(*this, [this] { RefreshContentAndScroll(); });
}

void RuntimeLog::RefreshContentAndScroll() {
  if (engine::ui::RecyclingListView* list = listView.Get()) list->Refresh();
  // The scroll is held back three frames after the refresh. ScrollToLastEntry checks the list
  // again, since it may have been marked anew or have gone away by then.
  Extension::Extensions::ExecuteAfterFrames(
      *this, [this] { ScrollToLastEntry(); }, 3);
}

void RuntimeLog::SubscribeToDebugLogs() {
  // Removing the old listener first keeps a second call from recording each message twice; OnAwake
  // and OnEnable both subscribe.
  UnsubscribeFromDebugLogs();
  s_listenerId = engine::Debug::AddListener(
      [](const std::string& text, const engine::CallStack& trace, engine::LogLevel level) {
        HandleLogMessageReceived(text, trace, level);
      });
}

void RuntimeLog::UnsubscribeFromDebugLogs() {
  // -1 stands for no subscription, which makes repeated calls harmless.
  if (s_listenerId >= 0) engine::Debug::RemoveListener(s_listenerId);
  s_listenerId = -1;
}

void RuntimeLog::ClearLog() {
  // Both containers share ownership of the entries, so both must be emptied for the entries to be
  // released.
  s_logEntries.clear();
  s_filteredLogEntriesCached.clear();
  s_hasNewLogEntriesOrFilterChanged = true;
  if (!Exists()) return;
  // Comes after the clearing, so the commands see CanClearOrSave() as false when they ask again.
  NotifyCanClearOrSaveChanged();
  if (engine::ui::RecyclingListView* list = Instance().listView.Get();
      list && list->IsInitialized()) {
    list->Refresh();
  }
}

const RuntimeLog::Entries& RuntimeLog::LogEntries() { return s_logEntries; }

// ---- The view

bool RuntimeLog::IsLogTypeVisible(engine::LogLevel level) const {
  switch (level) {
    case engine::LogLevel::Warning:
      return AreLogWarningsVisible();
    case engine::LogLevel::Message:
      return AreLogMessagesVisible();
    case engine::LogLevel::Error:
    case engine::LogLevel::Assertion:
    case engine::LogLevel::Exception:
      return AreLogCriticalsVisible();
  }
  // Reached only by a value outside the five levels above, such as one added to the enum later.
  throw std::out_of_range("logType");
}

bool RuntimeLog::IsValidRegex(std::string_view pattern) {
  return !pattern.empty() && engine::Regex::IsValid(pattern);
}

const RuntimeLog::Entries& RuntimeLog::VisibleLogEntries() {
  // With nothing filtered the record itself is returned without a copy. The stale flag is left as
  // it is, so the first call after a filter is switched on still rebuilds the cache.
  if (AreLogCriticalsVisible() && AreLogWarningsVisible() && AreLogMessagesVisible() &&
      logFilterString_.empty()) {
    return s_logEntries;
  }
  // The list asks for the entries once per row and more; without the cache each of those calls
  // would run the regular expression over the whole record.
  if (!s_hasNewLogEntriesOrFilterChanged) return s_filteredLogEntriesCached;
  s_hasNewLogEntriesOrFilterChanged = false;
  s_filteredLogEntriesCached.clear();
  // The level check runs first, so the regular expression sees only entries that passed it. The
  // cache shares the entries with the record, so expanding a row changes the same object in both.
  for (const auto& entry : s_logEntries)
    if (IsLogTypeVisible(entry->LogType)) s_filteredLogEntriesCached.push_back(entry);

  // rfind with position 0 tests for the prefix only. "-r net " hides entries that match "net";
  // text without the prefix is used as typed, blanks included.
  const bool hideMatches = logFilterString_.rfind("-r", 0) == 0;
  const std::string pattern =
      hideMatches ? TrimBlanks(std::string_view(logFilterString_).substr(2)) : logFilterString_;
  // "-r" alone, or followed by blanks, leaves an empty pattern. That would match every message and
  // hide them all, so the entries chosen by level are returned instead.
  if (pattern.empty()) return s_filteredLogEntriesCached;
  // Compiled once per rebuild; a malformed pattern filters nothing.
  auto regex = engine::Regex::Compile(pattern, IsFilterMatchCaseSensitive());
  if (!regex) return s_filteredLogEntriesCached;
  // Erases where the match result equals hideMatches. With "net" (false), entries that do not
  // match go; with "-r net" (true), those that match go.
  std::erase_if(s_filteredLogEntriesCached, [&](const std::shared_ptr<LogEntry>& entry) {
    return regex->IsMatch(entry->Message) == hideMatches;
  });
  return s_filteredLogEntriesCached;
}

bool RuntimeLog::IsLastEntry(int index) {
  // Counts filtered entries, not the record: with 10 recorded and 4 visible, index 3 is the last.
  // An empty view has no last entry.
  return index + 1 == static_cast<int>(VisibleLogEntries().size());
}

bool RuntimeLog::IsIndexWithinRangeOfLastEntry(int index, int range) {
  const int count = static_cast<int>(VisibleLogEntries().size());
  // With 10 visible entries and a range of 3, indices 7, 8 and 9 qualify.
  return index >= 0 && index < count && index >= count - range;
}

void RuntimeLog::ScrollToLastEntry() {
  engine::ui::RecyclingListView* list = listView.Get();
  if (!list || !list->IsInitialized() || list->IsMarkedForRefresh()) return;
  // Uses the count last given to the list, not the current one, so the target is a row the list
  // has been told about. A count of 5 scrolls to item 4; with 0 or 1 there is nothing to scroll
  // to.
  if (lastRetrievedItemCount_ - 1 > 0) {
    list->ScrollToItem(lastRetrievedItemCount_ - 1,
                       engine::ui::RecyclingListView::ScrollAnchor::Beginning, 0,
                       scrollDurationMilliseconds);
  }
}

// ---- The list's content

int RuntimeLog::GetItemCount() {
  // The count is remembered for ScrollToLastEntry.
  lastRetrievedItemCount_ = static_cast<int>(VisibleLogEntries().size());
  return lastRetrievedItemCount_;
}

int RuntimeLog::GetItemType(int /*index*/) { return 0; }

engine::SceneObject* RuntimeLog::GetListItem(int index, int /*itemType*/,
                                             engine::SceneObject* existing) {
  const Entries& visible = VisibleLogEntries();
  // The view may have shrunk since the list last asked for its count; a stale index gets its row
  // back unchanged.
  if (index < 0 || index >= static_cast<int>(visible.size())) return existing;
  engine::SceneObject* row = existing;
  // The template is cloned only when the list has no row to reuse; a reused row is simply filled
  // again below.
  if (!row) {
    engine::SceneObject* original = rowTemplate.Get();
    if (!original) {
      engine::Debug::LogError("RuntimeLog has no row template", this);
      return nullptr;
    }
    row = engine::Instantiate(*original);
  }
  LogEntry& entry = *visible[static_cast<std::size_t>(index)];
  // Set anew each time a row is fetched, so an entry that is no longer last loses its automatic
  // expansion the next time it is shown.
  entry.IsAutoExpanded = IsAutoExpandStackTraceEnabled() && IsLastEntry(index);
  if (auto* model = row->GetComponent<LogEntryViewModel>()) {
    // The callback remembers a position, not an entry. Each fill passes a new one, so a reused row
    // reports the index it now shows.
    model->SetContent(entry,
                      [this, index](bool expanded) { OnRowExpandedChanged(index, expanded); });
  }
  return row;
}

void RuntimeLog::OnRowExpandedChanged(int index, bool expanded) {
  // The view may have changed between filling the row and the click, hence the range check before
  // the entry is touched.
  const Entries& visible = VisibleLogEntries();
  if (index >= 0 && index < static_cast<int>(visible.size()))
    visible[static_cast<std::size_t>(index)]->IsExpanded = expanded;
  engine::ui::RecyclingListView* list = listView.Get();
  if (!list) return;
  // The refresh comes before the scroll, so that scrolling works on the list with the changed row.
  list->Refresh();
  if (expanded && IsIndexWithinRangeOfLastEntry(index, kScrollToExpandedRange)) {
    list->ScrollToItem(index, engine::ui::RecyclingListView::ScrollAnchor::Beginning, 0,
                       kScrollToExpandedDelta);
  }
}

// ---- Copy and save

std::string RuntimeLog::ToPlainFileName(std::string_view name) {
  constexpr std::size_t kMaxLength = 120;
  std::string plain;
  // Works byte by byte, so a character that takes two bytes in UTF-8 turns into two underscores.
  for (char c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
    plain += keep ? c : '_';
  }
  // "../My Co" has become ".._My_Co" by now and ends as "_My_Co". For a name of dots only the
  // search gives npos, everything is erased and the "Log" fallback applies.
  plain.erase(0, plain.find_first_not_of('.'));
  if (plain.size() > kMaxLength) plain.resize(kMaxLength);
  return plain.empty() ? std::string("Log") : plain;
}

std::string RuntimeLog::LogFileName() {
  // Company "A" and module "B" give "A_B-Log"; without a company the name starts with the
  // underscore. The 120-character cut applies to the joined name, so a very long one can lose its
  // "-Log" ending.
  return ToPlainFileName(Core::JSMediator::CompanyName().value_or("") + "_" +
                         Core::JSMediator::ModuleName() + "-Log");
}

// Writes the whole record; the viewer's level and text filters play no part. The two forms differ
// in the header and in the blank line the file form puts after each entry.
std::string RuntimeLog::RecordText(bool forClipboard) {
  const std::string name = LogFileName();
  const std::string date = LogDate::General(engine::Time::UtcNow(), engine::Culture::Current());
  std::string text;
  if (forClipboard) {
    text = name + "(" + date + ")\n" + kRule + "\n";
    for (const auto& entry : s_logEntries)
      text += entry->Message + "\n" + entry->StackTrace.Text() + "\n";
  } else {
    text = name + "\nDate: " + date + "\n\n" + kRule + "\n";
    for (const auto& entry : s_logEntries)
      text += entry->Message + "\n" + entry->StackTrace.Text() + "\n\n";
  }
  return text;
}

engine::Status RuntimeLog::WriteLogToFileOrClipboard(bool useClipboard) {
  const std::string text = RecordText(useClipboard);
  if (useClipboard) {
    engine::Clipboard::SetText(text);
    return {};
  }
  std::error_code error;
  // The overload with an error code does not throw; if the current folder cannot be determined,
  // the relative path "." is used.
  std::filesystem::path folder = std::filesystem::current_path(error);
  if (error) folder = ".";
  const std::filesystem::path path = folder / (LogFileName() + ".txt");
  engine::Status written = engine::Files::WriteAllTextAtomic(path, text);
  if (!written) {
    // This message goes through the engine's log too, so while subscribed the failure itself
    // becomes an entry. The text to save was built before that and is not affected.
    engine::Debug::LogError("RuntimeLog: cannot save the log to " + path.string() + ": " +
                            written.Error());
  }
  return written;
}

// ---- Switches

bool RuntimeLog::SetFlag(PropertyBindingSystem::BoolObservable& flag, bool value) {
  // The setters below take a true result as the sign that the value changed and run their
  // follow-up work only then.
  return flag.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

void RuntimeLog::HandleLogFilterChanged() {
  // Any change of what is shown makes the cached view stale, initialized or not.
  s_hasNewLogEntriesOrFilterChanged = true;
  // A hidden or unstarted viewer only has its cache marked stale; the rebuild waits until the
  // entries are next requested.
  if (!isInitialized_ || !IsVisible()) return;
  if (engine::ui::RecyclingListView* list = listView.Get(); list && list->IsInitialized())
    list->Refresh();
}

void RuntimeLog::SetIsVisible(bool value) {
  // The flag must be set first, because the message path returns early while IsVisible() is false.
  // It is run here to catch up on messages that came in while the viewer was hidden.
  if (SetFlag(isVisible_, value) && value && isInitialized_) HandleLogMessageReceived();
}

void RuntimeLog::SetIsAutoScrollEnabled(bool value) {
  // Switching on jumps to the end at once instead of waiting for the next message.
  if (SetFlag(isAutoScrollEnabled_, value) && value) ScrollToLastEntry();
}

void RuntimeLog::SetIsAutoExpandStackTraceEnabled(bool value) {
  if (!SetFlag(isAutoExpandStackTraceEnabled_, value)) return;
  HandleLogFilterChanged();
  // Expansion is decided when a row is filled, so the rows have to be fetched again. Unlike
  // HandleLogFilterChanged, this also refreshes a hidden list.
  if (engine::ui::RecyclingListView* list = listView.Get(); list && list->IsInitialized()) {
    list->Refresh();
    ScrollToLastEntry();
  }
}

void RuntimeLog::SetAreLogCriticalsVisible(bool value) {
  if (SetFlag(areLogCriticalsVisible_, value)) HandleLogFilterChanged();
}

void RuntimeLog::SetAreLogWarningsVisible(bool value) {
  if (SetFlag(areLogWarningsVisible_, value)) HandleLogFilterChanged();
}

void RuntimeLog::SetAreLogMessagesVisible(bool value) {
  if (SetFlag(areLogMessagesVisible_, value)) HandleLogFilterChanged();
}

void RuntimeLog::SetIsBlockingRayCasts(bool value) { SetFlag(isBlockingRayCasts_, value); }

void RuntimeLog::SetIsTextFilterRegExp(bool value) { SetFlag(isTextFilterRegExp_, value); }

void RuntimeLog::SetIsTextFilterCaseSensitive(bool value) {
  if (SetFlag(isTextFilterCaseSensitive_, value)) HandleLogFilterChanged();
}

void RuntimeLog::SetLogFilterString(const std::string& text) {
  // Setting the same text again would otherwise force a needless rebuild and refresh.
  if (text == logFilterString_) return;
  logFilterString_ = text;
  HandleLogFilterChanged();
}

// ---- Commands

PropertyBindingSystem::ButtonCommand& RuntimeLog::ClearLogCommand() {
  if (!clearLogCommand_) {
    // The predicate is evaluated when the command asks, so NotifyCanClearOrSaveChanged has to
    // announce each change between an empty and a filled record.
    clearLogCommand_ = std::make_unique<PropertyBindingSystem::ButtonCommand>(
        [] { ClearLog(); }, [this] { return CanClearOrSave(); });
  }
  return *clearLogCommand_;
}

PropertyBindingSystem::ButtonCommand& RuntimeLog::SaveLogToFileCommand() {
  if (!saveLogToFileCommand_) {
    saveLogToFileCommand_ = std::make_unique<PropertyBindingSystem::ButtonCommand>(
        [] { (void)WriteLogToFileOrClipboard(true); }, [this] { return CanClearOrSave(); });
  }
  return *saveLogToFileCommand_;
}

PropertyBindingSystem::ButtonCommand& RuntimeLog::ToggleIsVisibleCommand() {
  if (!toggleIsVisibleCommand_) {
    toggleIsVisibleCommand_ =
        std::make_unique<PropertyBindingSystem::ButtonCommand>([this] { ToggleIsVisible(); });
  }
  return *toggleIsVisibleCommand_;
}

// The setter is a member pointer, so one helper serves all the switches. The initial state counts
// only on the call that creates the command; later calls return the existing one and ignore it.
PropertyBindingSystem::ToggleCommand& RuntimeLog::MakeToggle(Toggle& slot, bool initial,
                                                             void (RuntimeLog::*setter)(bool)) {
  if (!slot) {
    slot = std::make_unique<PropertyBindingSystem::ToggleCommand>(
        [this, setter](bool on) { (this->*setter)(on); }, initial);
  }
  return *slot;
}

PropertyBindingSystem::ToggleCommand& RuntimeLog::ToggleAutoScrollCommand() {
  return MakeToggle(toggleAutoScrollCommand_, IsAutoScrollEnabled(),
                    &RuntimeLog::SetIsAutoScrollEnabled);
}
PropertyBindingSystem::ToggleCommand& RuntimeLog::ToggleAutoExpandStackTraceCommand() {
  return MakeToggle(toggleAutoExpandStackTraceCommand_, IsAutoExpandStackTraceEnabled(),
                    &RuntimeLog::SetIsAutoExpandStackTraceEnabled);
}
PropertyBindingSystem::ToggleCommand& RuntimeLog::ToggleDisplayMessagesCommand() {
  return MakeToggle(toggleDisplayMessagesCommand_, AreLogMessagesVisible(),
                    &RuntimeLog::SetAreLogMessagesVisible);
}
PropertyBindingSystem::ToggleCommand& RuntimeLog::ToggleDisplayWarningsCommand() {
  return MakeToggle(toggleDisplayWarningsCommand_, AreLogWarningsVisible(),
                    &RuntimeLog::SetAreLogWarningsVisible);
}
PropertyBindingSystem::ToggleCommand& RuntimeLog::ToggleDisplayCriticalCommand() {
  return MakeToggle(toggleDisplayCriticalCommand_, AreLogCriticalsVisible(),
                    &RuntimeLog::SetAreLogCriticalsVisible);
}
PropertyBindingSystem::ToggleCommand& RuntimeLog::ToggleUseStringFilterAsRegexCommand() {
  return MakeToggle(toggleUseStringFilterAsRegexCommand_, IsTextFilterRegExp(),
                    &RuntimeLog::SetIsTextFilterRegExp);
}
PropertyBindingSystem::ToggleCommand& RuntimeLog::ToggleFilterStringCaseSensitiveCommand() {
  return MakeToggle(toggleFilterStringCaseSensitiveCommand_, IsTextFilterCaseSensitive(),
                    &RuntimeLog::SetIsTextFilterCaseSensitive);
}

// ---- Lifecycle

void RuntimeLog::OnAwake() {
  // Subscribes before anything else so that messages logged during the rest of the start-up are
  // recorded.
  SubscribeToDebugLogs();
  if (engine::ui::InputField* field = filterInputField.Get()) {
    // Each edit of the field goes straight to the filter; SetLogFilterString drops edits that
    // leave the text the same.
    filterListenerId_ =
        field->onValueChanged.Add([this](const std::string& text) { SetLogFilterString(text); });
  }
}

void RuntimeLog::OnStart() {
  // Must be set before the two calls below, which both leave the list alone while it is false.
  isInitialized_ = true;
  HandleLogFilterChanged();
  HandleLogMessageReceived();
}

void RuntimeLog::OnMergeData(RuntimeLog& other) {
  // Only these two switches are taken over from the other viewer; its level switches and filter
  // text are not. Using the setters keeps observers and the list up to date.
  SetIsAutoScrollEnabled(other.IsAutoScrollEnabled());
  SetIsAutoExpandStackTraceEnabled(other.IsAutoExpandStackTraceEnabled());
}

void RuntimeLog::OnEnable() { SubscribeToDebugLogs(); }

// A viewer handing over to a newcomer leaves the newcomer's subscription alone.
void RuntimeLog::OnDisable() {
  if (!Exists() || &Instance() == this) UnsubscribeFromDebugLogs();
}

void RuntimeLog::Update() {
  // Control has to be held while the other key goes down in this frame, so keeping both pressed
  // toggles once.
  if (engine::Input::GetKey(engine::KeyCode::LeftControl) &&
      engine::Input::GetKeyDown(visibilityToggleKey)) {
    ToggleIsVisible();
  }
  // Comes after the toggle, so a viewer shown in this frame raises the flag in the same frame.
  if (IsVisible()) SetIsBlockingRayCasts(true);
}

}  // namespace Core::Utilities
