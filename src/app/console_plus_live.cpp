/*
 * Records engine log lines in one static deque and draws them in a panel on the right of the
 * screen. A waking panel registers the static HandleLog, which appends each line and trims the
 * oldest ones; OnGUI later reads the same deque to draw the filtered list. s_dropped counts what
 * has left the front, by trimming or clearing, and translates between a record's place in the
 * whole run and its current index. Code that removes records has to keep that count right, or an
 * open stack trace jumps to another message.
 */
#include "app/console_plus_live.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "app/console_settings.h"
#include "app/log_date.h"
#include "engine/core/culture.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/gui/gui.h"
#include "engine/resources/files.h"

namespace Core::Utilities {
namespace {

// Registration happens as a side effect of initialising this constant. The strings are the keys
// looked up in the scene's JSON, so renaming one breaks existing scenes; the key binding is stored
// there by name and converted on load.
const bool kRegistered = [] {
  using P = ConsolePlusLive;
  engine::TypeRegistry::Register<ConsolePlusLive>("Core.Utilities.ConsolePlusLive")
      .Field("log", &P::log)
      .Field("warning", &P::warning)
      .Field("error", &P::error)
      .Field("showHideKey",
             [](P& p, const nlohmann::json& j) {
               p.showHideKey = engine::KeyCodeFromName(j.get<std::string>());
             })
      .Field("viewAllLines", &P::viewAllLines)
      .Field("criticalFilter", &P::criticalFilter)
      .Field("warningFilter", &P::warningFilter)
      .Field("logFilter", &P::logFilter)
      .Field("showTimestamps", &P::showTimestamps)
      .Field("followNewLine", &P::followNewLine);
  return true;
}();

constexpr float kWidth = ConsolePlusLive::WINDOW_WIDTH;

}  // namespace

// A copy takes over the scene settings only. Visibility, scroll position and the open line start
// from their defaults, so a copy of a visible panel begins hidden.
ConsolePlusLive::ConsolePlusLive(const ConsolePlusLive& other)
    : Component(other),
      log(other.log),
      warning(other.warning),
      error(other.error),
      showHideKey(other.showHideKey),
      viewAllLines(other.viewAllLines),
      criticalFilter(other.criticalFilter),
      warningFilter(other.warningFilter),
      logFilter(other.logFilter),
      showTimestamps(other.showTimestamps),
      followNewLine(other.followNewLine) {}

// ---- The record

void ConsolePlusLive::HandleLog(const std::string& message, const engine::CallStack& stackTrace,
                                engine::LogLevel level) {
  // The time stamp is turned into text now, so a later change of culture leaves older records as
  // they were. The record is also stored before the settings are asked for below, which keeps the
  // order right if reading them logs a line and calls back into this method.
  s_records.push_back({message, stackTrace.empty() ? engine::CallStack::Capture(4) : stackTrace,
                       level, GetTimeStampAsString()});
  // The limit is read for every message, so a new setting applies from the next line on. The lower
  // bound of 1 keeps the record just added even if code has set the limit to 0.
  const std::size_t limit =
      std::max<std::size_t>(1, ConsoleSystem::ConsoleSettings::Current().maxLogRecords);
  // A loop is needed because the limit may have shrunk by more than one since the last message.
  while (s_records.size() > limit) {
    s_records.pop_front();
    ++s_dropped;
  }
}

std::string ConsolePlusLive::GetTimeStampAsString() {
  return FormatTimeStamp(engine::Time::time());
}

// Always three decimals with the culture's own separator (a "," culture gets "3,500", never a
// second separator appended).
std::string ConsolePlusLive::FormatTimeStamp(double seconds) {
  // The small addition makes up for binary rounding before the floor: 1.005 * 1000 comes out just
  // below 1005 and would otherwise be cut to 1004. Real fractions are still truncated, so 12.3456
  // gives 12345 and then "12.345".
  const double milliseconds = std::floor(seconds * 1000.0 + 1e-6);
  return engine::Culture::Current().FormatNumber(milliseconds / 1000.0, 3, false);
}

bool ConsolePlusLive::ValidateStackTrace(const std::string& trace) {
  // A colon anywhere in the text is enough, as in "Ship.cs:12".
  return !trace.empty() && trace.find(':') != std::string::npos;
}

std::string ConsolePlusLive::GetLogText() {
  std::string text;
  // Here a blank line separates message and trace, while the saved and copied forms use a single
  // line break.
  for (const Record& r : s_records)
    text += r.timeStamp + " - " + r.message + "\n\n" + r.stackTrace.Text() + "\n\n";
  return text;
}

engine::Status ConsolePlusLive::SaveToFile(bool useClipboard) {
  std::string text;
  // Only the clipboard form starts with a dated heading, and it always reports success.
  if (useClipboard) {
    text = "Brisdal Sim Log - " +
           LogDate::General(engine::Time::LocalNow(), engine::Culture::Current()) + "\n";
    for (const Record& r : s_records)
      text += r.timeStamp + " - " + r.message + "\n" + r.stackTrace.Text() + "\n\n";
    engine::Clipboard::SetText(text);
    return {};
  }
  for (const Record& r : s_records)
    text += r.timeStamp + " - " + r.message + "\n" + r.stackTrace.Text() + "\n\n";
  std::error_code failure;
  // The overload with an error code does not throw when the current folder cannot be determined;
  // the relative "." is used then.
  std::filesystem::path folder = std::filesystem::current_path(failure);
  if (failure) folder = ".";
  engine::Status written = engine::Files::WriteAllTextAtomic(folder / kLogFileName, text);
  // The failure is both logged and returned. The text was built earlier, so this error line is not
  // part of it.
  if (!written)
    engine::Debug::LogError("Cannot save the log to " + std::string(kLogFileName) + ": " +
                            written.Error());
  return written;
}

void ConsolePlusLive::ClearLog() {
  // Cleared records count as dropped, so an open line from before the clear falls below s_dropped
  // and closes. Without this, the new record at the same index would appear expanded.
  s_dropped += static_cast<long long>(s_records.size());
  s_records.clear();
}

int ConsolePlusLive::ExpandedLine() const {
  // s_dropped is never negative, so the "none" value -1 also ends here. Otherwise the difference
  // is the index: place 1 after one dropped record is index 0.
  if (expandedLine_ < s_dropped) return -1;
  const long long index = expandedLine_ - s_dropped;
  return index < static_cast<long long>(s_records.size()) ? static_cast<int>(index) : -1;
}

// ---- Lifecycle

void ConsolePlusLive::Subscribe() {
  // All panels share one listener. Removing the earlier registration first keeps a second panel
  // from recording every message twice.
  if (s_listenerId >= 0) engine::Debug::RemoveListener(s_listenerId);
  s_listenerId = engine::Debug::AddListener(&ConsolePlusLive::HandleLog);
}

void ConsolePlusLive::ComputeWindow() {
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  window_ = engine::Rect(width - kWidth, 0, kWidth, height);
}

void ConsolePlusLive::Awake() {
  Subscribe();
  engine::DontDestroyOnLoad(Owner());
  ComputeWindow();
  // The latest panel to wake replaces the earlier one here, though both draw from the same record.
  s_instance = this;
}

void ConsolePlusLive::Update() {
  if (showHideKey != engine::KeyCode::None && engine::Input::GetKeyDown(showHideKey)) {
    engine::Debug::Log("Toogle in-game log panel.");
    drawPanel_ = !drawPanel_;
  }
}

// ---- Drawing

void ConsolePlusLive::OnGUI() {
  if (!drawPanel_) return;
  // Recomputed on every pass so the panel stays at the right edge after a resize; a screen 800
  // wide puts it at x = 400.
  ComputeWindow();
  engine::ui::Gui::SetDepth(kGuiDepth);
  DrawTopArea();
  DrawLines();
}

// Each toggle takes the current value and returns the new one, so the result has to be assigned
// back. The two boxes end at y = 149, just above the list at 150. This runs before DrawLines, so a
// click on "Clear log" already empties the list in the same pass.
void ConsolePlusLive::DrawTopArea() {
  using engine::Rect;
  using engine::ui::Gui;
  const float x = window_.x;
  Gui::Box(window_);
  Gui::Box(Rect(x + 3, 3, kWidth, 95));
  Gui::Label(Rect(x + 10, 8, 100, 15), "Settings");
  showTimestamps = Gui::Toggle(Rect(x + 10, 25, 225, 20), showTimestamps, "Display timestamps");
  viewAllLines =
      Gui::Toggle(Rect(x + 10, 45, 225, 20), viewAllLines, "View all lines (performance heavy)");
  followNewLine = Gui::Toggle(Rect(x + 10, 65, 225, 20), followNewLine, "Scroll to new lines");
  if (Gui::Button(Rect(x + kWidth - 130, 25, BUTTON_WIDTH, BUTTON_HEIGHT), "Copy log"))
    (void)SaveToFile(true);
  if (Gui::Button(Rect(x + kWidth - 130, 57, BUTTON_WIDTH, BUTTON_HEIGHT), "Clear log")) ClearLog();
  Gui::Box(Rect(x + 3, 99, kWidth, 50));
  Gui::Label(Rect(x + 17, 102, 100, 15), "Type filters");
  criticalFilter = Gui::Toggle(Rect(x + 40, 123, 100, 20), criticalFilter, "Critical");
  warningFilter = Gui::Toggle(Rect(x + 170, 123, 100, 20), warningFilter, "Warning");
  logFilter = Gui::Toggle(Rect(x + 300, 123, 100, 20), logFilter, "Log");
}

bool ConsolePlusLive::IsListed(engine::LogLevel level) const {
  switch (level) {
    case engine::LogLevel::Error:
    case engine::LogLevel::Exception:
      return criticalFilter;
    case engine::LogLevel::Warning:
      return warningFilter;
    case engine::LogLevel::Message:
      return logFilter;
    case engine::LogLevel::Assertion:
      return false;
  }
  // Reached only by a value that matches none of the cases above; a new level needs a case both
  // here and in IconFor.
  throw std::out_of_range("logType");
}

const std::string* ConsolePlusLive::IconFor(engine::LogLevel level) const {
  switch (level) {
    case engine::LogLevel::Error:
    case engine::LogLevel::Exception:
      return &error;
    case engine::LogLevel::Warning:
      return &warning;
    case engine::LogLevel::Message:
      return &log;
    case engine::LogLevel::Assertion:
      return nullptr;
  }
  throw std::out_of_range("logType");
}

void ConsolePlusLive::DrawLines() {
  using engine::Rect;
  using engine::ui::Gui;
  const int count = static_cast<int>(s_records.size());
  // Aims 500 units down per record, so 3 records give 1500, well beyond the height of short lines.
  if (followNewLine && count > logLinesLastTick_) scrollPos_ = {0, count * 500.0f};
  logLinesLastTick_ = count;

  const float screenHeight = static_cast<float>(engine::Screen::height());
  // The content height comes from the previous pass, because line heights are known only once the
  // lines have been laid out below.
  scrollPos_ = Gui::BeginScrollView(Rect(window_.x, 150, kWidth, screenHeight - 150), scrollPos_,
                                    Rect(0, 0, kWidth - 18, static_cast<float>(lineOffset_)));
  lineOffset_ = 0;
  // With 250 records the list starts at index 50. The cut comes before the type filters, so hidden
  // records use up places and fewer than 200 lines may show.
  const int first = (count > MAX_MESSAGES && !viewAllLines) ? count - MAX_MESSAGES : 0;
  const int expanded = ExpandedLine();
  float extra = 0;
  constexpr float kLineWidth = kWidth - 19;
  for (int i = first; i < count; ++i) {
    const Record& record = s_records[static_cast<std::size_t>(i)];
    if (!IsListed(record.type)) continue;
    const std::string text =
        showTimestamps ? record.timeStamp + ": " + record.message : record.message;
    const float h = std::floor(Gui::LabelHeight(text, kLineWidth));
    // lineOffset_ sums the heights of the lines above, and extra becomes 69 once the open line has
    // been passed. With h = 20 a closed line takes 36 and an open one 105, which is 36 + 69.
    const float top = static_cast<float>(lineOffset_) + extra;
    const bool isExpanded = i == expanded;
    Gui::Box(Rect(3, top, kLineWidth, isExpanded ? h + 85 : h + 16));
    if (const std::string* icon = IconFor(record.type)) {
      Gui::DrawTexture(
          Rect(ELEMENT_LEFT_MARGIN, top + (h + 16 - kIconSize) / 2, kIconSize, kIconSize), *icon);
    }
    // The label leaves the line's right end to the 30 by 20 expand button.
    Gui::Label(Rect(35, top + 8, kLineWidth - 35 - 40, h), text);
    // The check has to come first: the button is drawn by the call that tests it, so a trace that
    // fails gets no button at all.
    if (ValidateStackTrace(record.stackTrace.Text()) &&
        Gui::Button(Rect(3 + kLineWidth - 35, top + 5, 30, 20), isExpanded ? "-" : "+")) {
      // Stored as a place in the whole run, not as an index, so that trimming does not shift it.
      // The open index was read before the loop, so the layout changes from the next pass on.
      expandedLine_ = isExpanded ? -1 : s_dropped + i;
    }
    if (isExpanded) {
      Gui::Box(Rect(5, top + h + 16, kWidth - 27, 68), record.stackTrace.Text());
      extra = 69;
    }
    lineOffset_ += static_cast<int>(h) + 16;
  }
  Gui::EndScrollView();
}

}  // namespace Core::Utilities
