#include "app/console_settings.h"

#include <optional>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/resources/files.h"
#include "engine/text/json.h"

namespace Core::ConsoleSystem {
namespace {

std::optional<ConsoleSettings>& Cached() {
  static std::optional<ConsoleSettings> cached;
  return cached;
}

}  // namespace

ConsoleSettings ConsoleSettings::Load() {
  return LoadFrom(std::filesystem::path(engine::Application::ConfigFile(kRelativePath)));
}

ConsoleSettings ConsoleSettings::LoadFrom(const std::filesystem::path& path) {
  auto text = engine::Files::ReadAllText(path);
  if (!text) {
    engine::Debug::LogWarning("Console settings: cannot read " + path.string() + " (" +
                              text.Error() + "); the console has no unlock code");
    return {};
  }
  return Parse(*text, path.string());
}

ConsoleSettings ConsoleSettings::Parse(std::string_view json, std::string_view source) {
  ConsoleSettings settings;
  auto document = engine::Json::Parse(json, source);
  if (!document || !document->is_object()) {
    engine::Debug::LogError(
        "Console settings: " +
        (document ? std::string(source) + " is not a JSON object" : document.Error()) +
        "; the console has no unlock code");
    return settings;
  }
  const nlohmann::json* code = engine::Json::Find(*document, "unlockCode");
  if (code && code->is_string()) {
    settings.unlockCode = code->get<std::string>();
  } else {
    engine::Debug::LogWarning("Console settings: " + std::string(source) +
                              " has no text \"unlockCode\"; the console has no unlock code");
  }
  const nlohmann::json* limit = engine::Json::Find(*document, "maxLogRecords");
  if (limit && limit->is_number_integer() && limit->get<long long>() >= 1) {
    settings.maxLogRecords = static_cast<std::size_t>(limit->get<long long>());
  } else if (limit) {
    engine::Debug::LogWarning("Console settings: " + std::string(source) +
                              " has no positive whole \"maxLogRecords\"; keeping " +
                              std::to_string(kDefaultMaxLogRecords) + " records");
  }
  return settings;
}

const ConsoleSettings& ConsoleSettings::Current() {
  static bool loading = false;
  static const ConsoleSettings defaults;
  if (Cached()) return *Cached();
  if (loading) return defaults;
  loading = true;
  ConsoleSettings loaded = Load();
  loading = false;
  Cached() = std::move(loaded);
  return *Cached();
}

void ConsoleSettings::SetCurrent(ConsoleSettings settings) { Cached() = std::move(settings); }

void ConsoleSettings::Reset() { Cached().reset(); }

}  // namespace Core::ConsoleSystem
