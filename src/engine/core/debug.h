#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Object;

// Numbered as the log viewers store them.
enum class LogLevel { Error = 0, Assertion = 1, Warning = 2, Message = 3, Exception = 4 };

const char* LogLevelName(LogLevel level);
// Message 0 < Warning 1 < Error 2 < Assertion 3 < Exception 4, for "at least" filters.
int LogSeverity(LogLevel level);

// The engine log. Every line goes to the registered listeners (the in-game log
// viewers subscribe) and, unless switched off, to stdout (messages) or stderr.
class Debug {
 public:
  using Listener = std::function<void(const std::string& text, const std::string& stackTrace,
                                      LogLevel level)>;

  static void Log(const std::string& text, const Object* context = nullptr);
  static void LogWarning(const std::string& text, const Object* context = nullptr);
  static void LogError(const std::string& text, const Object* context = nullptr);
  static void LogAssertion(const std::string& text, const Object* context = nullptr);
  static void LogException(const std::exception& e, const Object* context = nullptr);
  // Logs the exception currently being handled (call from a catch block).
  static void LogCurrentException(const std::string& where = {});
  static void Write(LogLevel level, const std::string& text, const std::string& stackTrace = {});

  static int AddListener(Listener listener);
  static void RemoveListener(int id);
  static void ClearListeners();

  // Tests switch the console sink off to keep their output readable.
  static void SetConsoleSinkEnabled(bool enabled);
  static bool ConsoleSinkEnabled();

  // The current call stack, one frame a line, skipping the innermost `skip` frames.
  static std::string StackTrace(int skip = 1);
};

// The system clipboard, reduced to the one text it holds.
class Clipboard {
 public:
  static void SetText(const std::string& text);
  static std::string GetText();
};

}  // namespace engine
