#include "engine/core/debug.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <typeinfo>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Debug::Listener>> listeners;
  int nextId = 1;
  bool consoleSink = true;
};

LogState& State() {
  static LogState state;
  return state;
}

std::string ContextPrefix(const Object* /*context*/) { return {}; }

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Message: return "Log";
    case LogLevel::Warning: return "Warning";
    case LogLevel::Error: return "Error";
    case LogLevel::Assertion: return "Assert";
    case LogLevel::Exception: return "Exception";
  }
  return "Log";
}

int LogSeverity(LogLevel level) {
  switch (level) {
    case LogLevel::Message: return 0;
    case LogLevel::Warning: return 1;
    case LogLevel::Error: return 2;
    case LogLevel::Assertion: return 3;
    case LogLevel::Exception: return 4;
  }
  return 0;
}

void Debug::Write(LogLevel level, const std::string& text, const std::string& stackTrace) {
  auto& state = State();
  std::vector<Listener> listeners;
  bool console = false;
  {
    std::lock_guard lock(state.mutex);
    listeners.reserve(state.listeners.size());
    for (auto& [id, listener] : state.listeners) listeners.push_back(listener);
    console = state.consoleSink;
  }
  if (console) {
    if (level == LogLevel::Message) {
      std::cout << text << '\n';
    } else {
      std::cerr << LogLevelName(level) << ": " << text << '\n';
    }
  }
  // A listener that throws must not take the log down with it.
  for (auto& listener : listeners) {
    try {
      listener(text, stackTrace, level);
    } catch (...) {
      if (console) std::cerr << "Error: a log listener threw\n";
    }
  }
}

void Debug::Log(const std::string& text, const Object* context) {
  Write(LogLevel::Message, ContextPrefix(context) + text, StackTrace(2));
}
void Debug::LogWarning(const std::string& text, const Object* context) {
  Write(LogLevel::Warning, ContextPrefix(context) + text, StackTrace(2));
}
void Debug::LogError(const std::string& text, const Object* context) {
  Write(LogLevel::Error, ContextPrefix(context) + text, StackTrace(2));
}
void Debug::LogAssertion(const std::string& text, const Object* context) {
  Write(LogLevel::Assertion, ContextPrefix(context) + text, StackTrace(2));
}

void Debug::LogException(const std::exception& e, const Object* context) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
  std::string type = status == 0 && name ? name.get() : typeid(e).name();
  Write(LogLevel::Exception, ContextPrefix(context) + type + ": " + e.what(), StackTrace(2));
}

void Debug::LogCurrentException(const std::string& where) {
  std::string prefix = where.empty() ? std::string() : where + ": ";
  try {
    throw;
  } catch (const std::exception& e) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    std::string type = status == 0 && name ? name.get() : typeid(e).name();
    Write(LogLevel::Exception, prefix + type + ": " + e.what(), StackTrace(2));
  } catch (...) {
    Write(LogLevel::Exception, prefix + "unknown exception", StackTrace(2));
  }
}

int Debug::AddListener(Listener listener) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  int id = state.nextId++;
  state.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Debug::RemoveListener(int id) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.listeners, [id](const auto& entry) { return entry.first == id; });
}

void Debug::ClearListeners() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.listeners.clear();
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

std::string Debug::StackTrace(int skip) {
  void* frames[48];
  int count = backtrace(frames, 48);
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
  std::ostringstream out;
  for (int i = skip; i < count && symbols; ++i) {
    std::string line = symbols.get()[i];
    // Demangle the "(symbol+offset)" part where there is one.
    auto open = line.find('(');
    auto plus = line.find('+', open);
    if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
      std::string mangled = line.substr(open + 1, plus - open - 1);
      int status = 0;
      std::unique_ptr<char, void (*)(void*)> demangled(
          abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
      if (status == 0 && demangled) line = demangled.get();
    }
    out << line << '\n';
  }
  return out.str();
}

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
