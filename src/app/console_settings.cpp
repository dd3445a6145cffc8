/*
 * Reads the console's settings from JSON and keeps one shared copy for the rest of the program.
 * Loading from a file and parsing a string both end in From, which starts from the defaults and
 * replaces only the values it can use. Current() fills the copy on first use, while SetCurrent and
 * Reset replace or empty it.
 */
#include "app/console_settings.h"

#include <optional>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/text/json.h"

namespace Core::ConsoleSystem {
namespace {

// An empty optional means that nothing has been read yet, which is different from settings that
// hold only defaults.
std::optional<ConsoleSettings>& Cached() {
  static std::optional<ConsoleSettings> cached;
  return cached;
}

const engine::JsonSettings::Reporting kReporting{
    "Console settings", "the console has no unlock code",
    engine::JsonSettings::MissingFile::Unreadable, engine::LogLevel::Error};

// The settings of a read file, else the defaults. The unlock code never reaches the log.
ConsoleSettings From(const std::optional<engine::JsonSettings>& file) {
  ConsoleSettings settings;
  if (!file) return settings;
  if (auto code = file->Text("unlockCode", "the console has no unlock code",
                             engine::JsonSettings::Missing::Logged)) {
    settings.unlockCode = std::move(*code);
  }
  if (const nlohmann::json* limit = file->Find("maxLogRecords")) {
    auto records = engine::Json::TryAs<std::size_t>(*limit);
    // A limit of 0, or a value that does not convert, is reported and leaves 5000 in place; an
    // absent key keeps the default without this warning.
    if (records && *records >= 1) {
      settings.maxLogRecords = *records;
    } else {
      file->Report(engine::LogLevel::Warning,
                   "has no positive whole \"maxLogRecords\"; keeping " +
                       std::to_string(ConsoleSettings::kDefaultMaxLogRecords) + " records");
    }
  }
  return settings;
}

}  // namespace

ConsoleSettings ConsoleSettings::Load() {
  return LoadFrom(std::filesystem::path(engine::Application::ConfigFile(kRelativePath)));
}

ConsoleSettings ConsoleSettings::LoadFrom(const std::filesystem::path& path) {
  return From(engine::JsonSettings::Load(path, kReporting));
}

ConsoleSettings ConsoleSettings::Parse(std::string_view json, std::string_view source) {
  return From(engine::JsonSettings::Parse(json, source, kReporting));
}

const ConsoleSettings& ConsoleSettings::Current() {
  static bool loading = false;
  static const ConsoleSettings defaults;
  if (Cached()) return *Cached();
  // Loading may log, and the log panel's handler asks for the limit through this method. Answering
  // with the defaults stops that nested call from starting another load.
  if (loading) return defaults;
  loading = true;
  ConsoleSettings loaded = Load();
  loading = false;
  Cached() = std::move(loaded);
  return *Cached();
}

void ConsoleSettings::SetCurrent(ConsoleSettings settings) { Cached() = std::move(settings); }

// This destroys the kept object, so a reference obtained from Current() must not be used
// afterwards.
void ConsoleSettings::Reset() { Cached().reset(); }

}  // namespace Core::ConsoleSystem
