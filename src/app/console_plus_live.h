#pragma once

#include <deque>
#include <string>

#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/input.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/text/result.h"

namespace Core::Utilities {

// The live log panel: records every message of the engine's log with its stack trace, level and
// game-clock time from the moment the first panel wakes, and on demand draws them along the right
// edge of the screen with the immediate-mode GUI, in front of the debug console. The record is
// shared by every panel, survives scene loads and keeps the newest ConsoleSettings::maxLogRecords
// messages. Main thread only.
class ConsolePlusLive : public engine::Component {
 public:
  static constexpr int ELEMENT_LEFT_MARGIN = 10;
  static constexpr int WINDOW_WIDTH = 400;
  static constexpr int MAX_MESSAGES = 200;
  static constexpr int BUTTON_WIDTH = 120;
  static constexpr int BUTTON_HEIGHT = 25;
  static constexpr int kGuiDepth = -1000;
  static constexpr float kIconSize = 16;
  static constexpr const char* kLogFileName = "Log.txt";

  struct Record {
    std::string message;
    // Its text is made when the panel or the saved log shows it.
    engine::CallStack stackTrace;
    engine::LogLevel type;
    std::string timeStamp;
  };

  // Scene settings: the level icons (texture names) and the key that shows and hides the panel.
  std::string log;
  std::string warning;
  std::string error;
  engine::KeyCode showHideKey = engine::KeyCode::None;

  bool viewAllLines = false;
  bool criticalFilter = true;
  bool warningFilter = true;
  bool logFilter = true;
  bool showTimestamps = false;
  bool followNewLine = false;

  ConsolePlusLive() = default;
  ConsolePlusLive(const ConsolePlusLive& other);

  // The engine's log callback.
  static void HandleLog(const std::string& message, const engine::CallStack& stackTrace,
                        engine::LogLevel level);
  // The game clock in seconds with three decimals, in the current culture.
  static std::string GetTimeStampAsString();
  // Seconds truncated to whole milliseconds, with three decimals in the current culture.
  static std::string FormatTimeStamp(double seconds);
  // Only traces with a file position get an expand button.
  static bool ValidateStackTrace(const std::string& trace);
  static std::string GetLogText();
  // The clipboard form, or the file "Log.txt" in the current folder, written atomically.
  static engine::Status SaveToFile(bool useClipboard);
  static void ClearLog();
  static const std::deque<Record>& Records() { return s_records; }

  // The panel that woke last; null before any did.
  static ConsolePlusLive* Instance() { return s_instance.Get(); }
  bool DrawPanel() const { return drawPanel_; }
  void SetDrawPanel(bool value) { drawPanel_ = value; }
  const engine::Rect& Window() const { return window_; }
  // The record index whose stack trace is open, -1 for none.
  int ExpandedLine() const;
  const engine::Vector2& ScrollPosition() const { return scrollPos_; }

 protected:
  void Awake() override;
  void Update() override;
  void OnGUI() override;

 private:
  static void Subscribe();
  void ComputeWindow();
  void DrawTopArea();
  void DrawLines();
  // The icon of a level; none for assert. A level outside the engine's is refused.
  const std::string* IconFor(engine::LogLevel level) const;
  bool IsListed(engine::LogLevel level) const;

  static inline std::deque<Record> s_records;
  static inline int s_listenerId = -1;
  // Records dropped from the front so far: an open line is kept by its place in the whole run,
  // so trimming the record does not move it to another message.
  static inline long long s_dropped = 0;
  static inline engine::Ref<ConsolePlusLive> s_instance;

  engine::Rect window_{0, 0, WINDOW_WIDTH, 0};
  engine::Vector2 scrollPos_{0, 0};
  long long expandedLine_ = -1;  // counted from the first record ever made
  int logLinesLastTick_ = 0;
  int lineOffset_ = 0;
  bool drawPanel_ = false;
};

}  // namespace Core::Utilities
