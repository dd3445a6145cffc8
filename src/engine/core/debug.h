#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Object;

// A call stack as the log hands it to its listeners. It is captured as return addresses, and
// turned into text (one frame a line, names demangled) only when first read: looking names up
// costs far more than the rest of a log line, and most traces are never read. Copies share the
// capture and its text. It may also hold a trace that is text already (given by whoever logged).
class CallStack {
 public:
  CallStack() = default;
  CallStack(std::string text);  // NOLINT(google-explicit-constructor): a trace as text
  CallStack(const char* text);  // NOLINT(google-explicit-constructor)

  // The current call stack, skipping the innermost `skip` frames (Capture itself is frame 0).
  [[gnu::noinline]] static CallStack Capture(int skip = 1);

  // True for no frames and no text.
  bool empty() const;
  // Frames captured; 0 for a trace given as text.
  int FrameCount() const;
  // The trace as text; names are looked up on the first call.
  const std::string& Text() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Numbered as the log viewers store them.
enum class LogLevel { Error = 0, Assertion = 1, Warning = 2, Message = 3, Exception = 4 };

const char* LogLevelName(LogLevel level);
// Message 0 < Warning 1 < Error 2 < Assertion 3 < Exception 4, for "at least" filters.
int LogSeverity(LogLevel level);

// The engine log. Every line goes to the registered listeners (the in-game log
// viewers subscribe) and, unless switched off, to stdout (messages) or stderr.
class Debug {
 public:
  // Listeners that keep a trace keep the CallStack and read its text when they show it.
  using Listener =
      std::function<void(const std::string& text, const CallStack& stackTrace, LogLevel level)>;

  static void Log(const std::string& text, const Object* context = nullptr);
  static void LogWarning(const std::string& text, const Object* context = nullptr);
  static void LogError(const std::string& text, const Object* context = nullptr);
  static void LogAssertion(const std::string& text, const Object* context = nullptr);
  static void LogException(const std::exception& e, const Object* context = nullptr);
  // Logs the exception currently being handled (call from a catch block).
  static void LogCurrentException(const std::string& where = {});
  static void Write(LogLevel level, const std::string& text, const CallStack& stackTrace = {});

  static int AddListener(Listener listener);
  static void RemoveListener(int id);
  static void ClearListeners();

  // Tests switch the console sink off to keep their output readable.
  static void SetConsoleSinkEnabled(bool enabled);
  static bool ConsoleSinkEnabled();

  // The current call stack as text, one frame a line, skipping the innermost `skip` frames.
  [[gnu::noinline]] static std::string StackTrace(int skip = 1);
};

// The system clipboard, reduced to the one text it holds.
class Clipboard {
 public:
  static void SetText(const std::string& text);
  static std::string GetText();
};

}  // namespace engine
