/*
 * Turns event payloads into log lines. Scene events arrive by method name with a loosely typed
 * value, which is sorted into a bool, float or string overload; these and the timestamp all end in
 * LogMessage, which applies the switch, the optional format, the owner's name and the colour. The
 * log type set on the component then picks the log call.
 */
#include "app/event_debugger.h"

#include <charconv>
#include <stdexcept>

#include "app/log_date.h"
#include "app/persistent_call.h"
#include "app/string_extensions.h"
#include "engine/core/culture.h"
#include "engine/core/format.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace Core::Utilities {
namespace {

const bool kRegistered = [] {
  using E = EventDebugger;
  engine::TypeRegistry::Register<EventDebugger>("Core.Utilities.EventDebugger")
      .Field("_isEnabled", &E::_isEnabled)
      .Field("_logType",
             [](E& e, const nlohmann::json& j) {
               // The cast takes any integer; one that names no log type shows up only when a
               // message is logged, as the exception at the end of LogMessage.
               e._logType = static_cast<engine::LogLevel>(j.get<int>());
             })
      .Field("useStringFormat", &E::useStringFormat)
      .Field("stringFormat", &E::stringFormat);
  // The scene's events reach the component through these names.
  PersistentCall::RegisterMethod<E>("OnEvent", [](E& e, const engine::Value& v) {
    // A double is narrowed to float here, and integers and other kinds go through their string
    // form.
    if (const bool* flag = v.TryGet<bool>()) {
      e.OnEvent(*flag);
    } else if (v.Is<float>() || v.Is<double>()) {
      e.OnEvent(v.ToFloat());
    } else {
      e.OnEvent(v.ToString());
    }
  });
  PersistentCall::RegisterMethod<E>("Timestamp", [](E& e, const engine::Value&) { e.Timestamp(); });
  PersistentCall::RegisterMethod<E>(
      "LogMessage", [](E& e, const engine::Value& v) { e.LogMessage(v.ToString()); });
  return true;
}();

}  // namespace

void EventDebugger::OnEvent(bool value) { LogMessage(value ? "True" : "False"); }

// Pass a std::string, not a literal: a char pointer converts to bool more readily than to
// std::string and would log "True".
void EventDebugger::OnEvent(const std::string& value) { LogMessage(value); }

void EventDebugger::OnEvent(float value) {
  char text[32];
  // to_chars ignores the locale and writes the shortest text that reads back as the same float, so
  // 0.1f gives "0.1". It adds no terminating zero, hence the string is built from both ends.
  const auto [end, failure] = std::to_chars(text, text + sizeof text, value);
  LogMessage(failure == std::errc() ? std::string(text, end) : std::string("NaN"));
}

void EventDebugger::Timestamp() {
  LogMessage(LogDate::General(engine::Time::LocalNow(), engine::Culture::Invariant()));
}

void EventDebugger::LogMessage(const std::string& message) {
  using SE = Extension::StringExtensions;
  if (!_isEnabled) return;
  std::string text = message;
  if (useStringFormat && !stringFormat.empty()) {
    try {
      text = engine::Format(stringFormat, {engine::Value(message)});
    } catch (const engine::FormatError&) {
      // text still holds the plain message here, so a bad format costs a warning but not the
      // message.
      engine::Debug::LogWarning(kInvalidFormatWarning + stringFormat, this);
    }
  }
  const std::string line = Owner().Name() + ": " + SE::B(SE::C(text, _color));
  switch (_logType) {
    case engine::LogLevel::Error:
      engine::Debug::LogError(line);
      return;
    case engine::LogLevel::Assertion:
      engine::Debug::LogWarning("ASSERT: " + line, this);
      return;
    case engine::LogLevel::Warning:
      engine::Debug::LogWarning(line, this);
      return;
    case engine::LogLevel::Message:
      engine::Debug::Log(line, this);
      return;
    case engine::LogLevel::Exception:
      // The exception is only wrapped around the line for the log, not thrown.
      engine::Debug::LogException(std::runtime_error(line), this);
      return;
  }
  throw std::out_of_range("_logType");
}

}  // namespace Core::Utilities
