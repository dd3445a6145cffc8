#include "app/session_settings.h"

#include <cctype>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/resources/files.h"
#include "engine/text/ascii_case.h"
#include "engine/text/json.h"

namespace Core {
namespace {

const char* const kProductionRoot = "https://platform.example.com/";

// Callers append paths to the roots directly, so each must end with "/".
std::string AsRoot(std::string root) {
  if (!root.empty() && root.back() != '/') root += '/';
  return root;
}

void LogNoKey(std::string_view source) {
  engine::Debug::LogError("Session settings: " + std::string(source) +
                          " gives no API key; requests that need one will be refused");
}

// A string member, else the fallback with a warning naming the member.
std::string TextOr(const nlohmann::json& document, const char* key, std::string fallback,
                   std::string_view source) {
  const nlohmann::json* member = engine::Json::Find(document, key);
  if (member && member->is_string() && !member->get<std::string>().empty())
    return member->get<std::string>();
  engine::Debug::LogWarning("Session settings: " + std::string(source) + " has no text \"" + key +
                            "\"; using the built-in value");
  return fallback;
}

}  // namespace

SessionSettings SessionSettings::BuiltIn() {
  SessionSettings settings;
  settings.apiRoot = kProductionRoot;
  settings.environments = {{"production", kProductionRoot},
                           {"staging", "https://staging.platform.example.com/"},
                           {"rc", "https://rc.platform.example.com/"}};
  settings.logServiceUrl = "https://platform.example.com/api/log.jsonp";
  return settings;
}

SessionSettings SessionSettings::Load() {
  return LoadFrom(std::filesystem::path(engine::Application::ConfigFile(kRelativePath)));
}

namespace {

std::optional<SessionSettings>& Cached() {
  static std::optional<SessionSettings> cached;
  return cached;
}

// Loading logs; a log listener that asks for the settings meanwhile gets the built-in values
// instead of starting another load.
const SessionSettings& LoadCached() {
  static bool loading = false;
  if (loading) {
    static const SessionSettings builtIn = SessionSettings::BuiltIn();
    return builtIn;
  }
  loading = true;
  SessionSettings loaded = SessionSettings::Load();
  loading = false;
  Cached() = std::move(loaded);
  return *Cached();
}

}  // namespace

const SessionSettings& SessionSettings::Current() { return Cached() ? *Cached() : LoadCached(); }

const SessionSettings& SessionSettings::Reload() { return LoadCached(); }

SessionSettings SessionSettings::LoadFrom(const std::filesystem::path& path) {
  auto text = engine::Files::ReadAllText(path);
  if (!text) {
    engine::Debug::LogWarning("Session settings: cannot read " + path.string() + " (" +
                              text.Error() + "); using the built-in values");
    LogNoKey(path.string());
    return BuiltIn();
  }
  return Parse(*text, path.string());
}

SessionSettings SessionSettings::Parse(std::string_view json, std::string_view source) {
  SessionSettings fallback = BuiltIn();
  auto document = engine::Json::Parse(json, source);
  if (!document || !document->is_object()) {
    engine::Debug::LogError(
        "Session settings: " +
        (document ? std::string(source) + " is not a JSON object" : document.Error()) +
        "; using the built-in values");
    LogNoKey(source);
    return fallback;
  }
  SessionSettings settings;
  settings.apiRoot = AsRoot(TextOr(*document, "apiRoot", fallback.apiRoot, source));
  settings.logServiceUrl = TextOr(*document, "logServiceUrl", fallback.logServiceUrl, source);

  const nlohmann::json* environments = engine::Json::Find(*document, "environments");
  if (environments && environments->is_object()) {
    for (const auto& [name, root] : environments->items()) {
      if (root.is_string() && !root.get<std::string>().empty()) {
        settings.environments[engine::ToLowerAscii(name)] = AsRoot(root.get<std::string>());
      } else {
        engine::Debug::LogWarning("Session settings: " + std::string(source) +
                                  " has no text root for the environment \"" + name +
                                  "\"; it is left out");
      }
    }
  } else {
    engine::Debug::LogWarning("Session settings: " + std::string(source) +
                              " has no \"environments\" object; using the built-in roots");
    settings.environments = fallback.environments;
  }

  const nlohmann::json* key = engine::Json::Find(*document, "apiKey");
  if (key && key->is_string() && !key->get<std::string>().empty()) {
    settings.apiKey = key->get<std::string>();
  } else {
    LogNoKey(source);
  }
  return settings;
}

std::optional<std::string> SessionSettings::RootOf(std::string_view environment) const {
  auto found = environments.find(engine::ToLowerAscii(environment));
  if (found == environments.end()) return std::nullopt;
  return found->second;
}

}  // namespace Core
