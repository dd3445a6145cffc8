#include "engine/core/debug.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace engine {
namespace {

constexpr int kMaxFrames = 48;

using Listeners = std::vector<std::pair<int, Debug::Listener>>;

struct LogState {
  std::mutex mutex;
  // Replaced, never changed in place: a line takes the list without copying it.
  std::shared_ptr<const Listeners> listeners = std::make_shared<const Listeners>();
  int nextId = 1;
  bool consoleSink = true;
};

LogState& State() {
  static LogState state;
  return state;
}

std::shared_ptr<const Listeners> CurrentListeners(bool* console = nullptr) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (console) *console = state.consoleSink;
  return state.listeners;
}

std::string ContextPrefix(const Object* /*context*/) { return {}; }

std::string Demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

// One frame as a line: the demangled function where the symbol is known, else what
// backtrace_symbols gives ("object(+offset) [address]"). Looking a symbol up walks the symbol
// table of its object, so every address is looked up once per process.
std::string FrameLine(void* address) {
  static std::mutex mutex;
  static std::unordered_map<void*, std::string> lines;
  {
    std::lock_guard lock(mutex);
    auto it = lines.find(address);
    if (it != lines.end()) return it->second;
  }
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(&address, 1), std::free);
  std::string line = symbols ? symbols.get()[0] : "[unknown frame]";
  // Demangle the "(symbol+offset)" part where there is one.
  auto open = line.find('(');
  auto plus = line.find('+', open);
  if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
    std::string mangled = line.substr(open + 1, plus - open - 1);
    std::string name = Demangled(mangled.c_str());
    if (name != mangled) line = name;
  }
  std::lock_guard lock(mutex);
  return lines.emplace(address, std::move(line)).first->second;
}

void Deliver(LogLevel level, const std::string& text, const CallStack& stackTrace,
             const Listeners& listeners, bool console) {
  if (console) {
    if (level == LogLevel::Message) {
      std::cout << text << '\n';
    } else {
      std::cerr << LogLevelName(level) << ": " << text << '\n';
    }
  }
  // A listener that throws must not take the log down with it.
  for (const auto& [id, listener] : listeners) {
    try {
      listener(text, stackTrace, level);
    } catch (...) {
      if (console) std::cerr << "Error: a log listener threw\n";
    }
  }
}

// Frames of a trace made for a log call that are the log's own: Capture, Emit and the public call.
constexpr int kLogFrames = 3;

// Sends a line to the console and the listeners; the stack is captured only when a listener can
// receive it. Kept out of line, and never a tail call (its callers destroy temporaries after it),
// so that the count of the log's own frames holds.
[[gnu::noinline]] void Emit(LogLevel level, const std::string& text) {
  bool console = false;
  // The list as it was when the line came; listeners may come and go while it is delivered.
  std::shared_ptr<const Listeners> listeners = CurrentListeners(&console);
  const CallStack trace = listeners->empty() ? CallStack() : CallStack::Capture(kLogFrames);
  Deliver(level, text, trace, *listeners, console);
}

}  // namespace

struct CallStack::State {
  std::array<void*, kMaxFrames> frames{};
  int count = 0;
  std::once_flag resolved;
  std::string text;
};

CallStack::CallStack(std::string text) {
  if (text.empty()) return;
  state_ = std::make_shared<State>();
  state_->text = std::move(text);
}

CallStack::CallStack(const char* text) : CallStack(std::string(text ? text : "")) {}

CallStack CallStack::Capture(int skip) {
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  // Frame 1 is found by its address rather than counted: a sanitizer's stand-in for backtrace
  // adds a frame of its own in front.
  int caller = 1;
  void* const returnAddress = __builtin_return_address(0);
  for (int i = 0; i < count; ++i) {
    if (frames[i] == returnAddress) {
      caller = i;
      break;
    }
  }
  CallStack stack;
  const int first = skip <= 0 ? 0 : std::clamp(caller + skip - 1, 0, count);
  if (first == count) return stack;
  stack.state_ = std::make_shared<State>();
  stack.state_->count = count - first;
  std::copy(frames + first, frames + count, stack.state_->frames.begin());
  return stack;
}

bool CallStack::empty() const { return !state_ || (state_->count == 0 && state_->text.empty()); }

int CallStack::FrameCount() const { return state_ ? state_->count : 0; }

const std::string& CallStack::Text() const {
  static const std::string kNone;
  if (!state_) return kNone;
  State& state = *state_;
  std::call_once(state.resolved, [&state] {
    for (int i = 0; i < state.count; ++i) {
      state.text += FrameLine(state.frames[static_cast<std::size_t>(i)]);
      state.text += '\n';
    }
  });
  return state.text;
}

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Message:
      return "Log";
    case LogLevel::Warning:
      return "Warning";
    case LogLevel::Error:
      return "Error";
    case LogLevel::Assertion:
      return "Assert";
    case LogLevel::Exception:
      return "Exception";
  }
  return "Log";
}

int LogSeverity(LogLevel level) {
  switch (level) {
    case LogLevel::Message:
      return 0;
    case LogLevel::Warning:
      return 1;
    case LogLevel::Error:
      return 2;
    case LogLevel::Assertion:
      return 3;
    case LogLevel::Exception:
      return 4;
  }
  return 0;
}

void Debug::Write(LogLevel level, const std::string& text, const CallStack& stackTrace) {
  bool console = false;
  std::shared_ptr<const Listeners> listeners = CurrentListeners(&console);
  Deliver(level, text, stackTrace, *listeners, console);
}

void Debug::Log(const std::string& text, const Object* context) {
  Emit(LogLevel::Message, ContextPrefix(context) + text);
}
void Debug::LogWarning(const std::string& text, const Object* context) {
  Emit(LogLevel::Warning, ContextPrefix(context) + text);
}
void Debug::LogError(const std::string& text, const Object* context) {
  Emit(LogLevel::Error, ContextPrefix(context) + text);
}
void Debug::LogAssertion(const std::string& text, const Object* context) {
  Emit(LogLevel::Assertion, ContextPrefix(context) + text);
}

void Debug::LogException(const std::exception& e, const Object* context) {
  Emit(LogLevel::Exception, ContextPrefix(context) + Demangled(typeid(e).name()) + ": " + e.what());
}

void Debug::LogCurrentException(const std::string& where) {
  std::string prefix = where.empty() ? std::string() : where + ": ";
  try {
    throw;
  } catch (const std::exception& e) {
    Emit(LogLevel::Exception, prefix + Demangled(typeid(e).name()) + ": " + e.what());
  } catch (...) {
    Emit(LogLevel::Exception, prefix + "unknown exception");
  }
}

int Debug::AddListener(Listener listener) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  int id = state.nextId++;
  auto next = std::make_shared<Listeners>(*state.listeners);
  next->emplace_back(id, std::move(listener));
  state.listeners = std::move(next);
  return id;
}

void Debug::RemoveListener(int id) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  auto next = std::make_shared<Listeners>(*state.listeners);
  std::erase_if(*next, [id](const auto& entry) { return entry.first == id; });
  state.listeners = std::move(next);
}

void Debug::ClearListeners() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.listeners = std::make_shared<const Listeners>();
}

void Debug::SetConsoleSinkEnabled(bool enabled) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.consoleSink = enabled;
}

bool Debug::ConsoleSinkEnabled() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.consoleSink;
}

std::string Debug::StackTrace(int skip) { return CallStack::Capture(skip + 1).Text(); }

namespace {
std::mutex clipboardMutex;
std::string clipboardText;
}  // namespace

void Clipboard::SetText(const std::string& text) {
  std::lock_guard lock(clipboardMutex);
  clipboardText = text;
}

std::string Clipboard::GetText() {
  std::lock_guard lock(clipboardMutex);
  return clipboardText;
}

}  // namespace engine
