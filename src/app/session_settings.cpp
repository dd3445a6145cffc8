/*
 * Builds the session settings from a JSON document, filling gaps with built-in values, and keeps
 * one loaded copy for the app. LoadFrom and Parse both end in From, which merges document and
 * fallbacks, so files and in-memory text follow the same rules. Current loads on first use and
 * then serves the kept copy, while Reload replaces it.
 */
#include "app/session_settings.h"

#include "engine/core/application.h"
#include "engine/core/debug.h"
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

const engine::JsonSettings::Reporting kReporting{"Session settings", "using the built-in values",
                                                 engine::JsonSettings::MissingFile::Unreadable,
                                                 engine::LogLevel::Error};

}  // namespace

// The key, the score service root and the bug report recipient stay empty. The other values must
// match the shipped session.json, as a test compares the two.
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
  // True only while a load is running, so a nested call takes the built-in values instead of
  // recursing.
  static bool loading = false;
  if (loading) {
    static const SessionSettings builtIn = SessionSettings::BuiltIn();
    return builtIn;
  }
  loading = true;
  SessionSettings loaded = SessionSettings::Load();
  loading = false;
  // Stored only once loading is done. On a reload the same object is assigned to, so references
  // from Current show the new values, but pointers into its old strings or map entries must not be
  // kept.
  Cached() = std::move(loaded);
  return *Cached();
}

}  // namespace

// During a reload the kept copy still exists, so a nested call here gets the previous settings;
// the built-in ones serve only during the first load.
const SessionSettings& SessionSettings::Current() { return Cached() ? *Cached() : LoadCached(); }

const SessionSettings& SessionSettings::Reload() { return LoadCached(); }

namespace {

// The settings of a read file, else the built-in ones.
SessionSettings From(const std::optional<engine::JsonSettings>& file, std::string_view source) {
  SessionSettings fallback = SessionSettings::BuiltIn();
  if (!file) {
    LogNoKey(source);
    return fallback;
  }
  SessionSettings settings;
  settings.apiRoot =
      AsRoot(file->TextOr("apiRoot", fallback.apiRoot, engine::JsonSettings::Missing::Logged));
  settings.logServiceUrl =
      file->TextOr("logServiceUrl", fallback.logServiceUrl, engine::JsonSettings::Missing::Logged);
  settings.bugReportRecipient = file->TextOr("bugReportRecipient", fallback.bugReportRecipient,
                                             engine::JsonSettings::Missing::Allowed);
  settings.scoreServiceRoot = AsRoot(file->TextOr("scoreServiceRoot", fallback.scoreServiceRoot,
                                                  engine::JsonSettings::Missing::Allowed));

  // An object in the file replaces the built-in map as a whole: one naming only "rc" leaves
  // "production" unknown.
  if (const nlohmann::json* environments = file->Object("environments", "using the built-in roots",
                                                        engine::JsonSettings::Missing::Logged)) {
    for (const auto& [name, root] : environments->items()) {
      // The type check must come first, since get_ref throws on a value that is not a string.
      if (root.is_string() && !root.get_ref<const std::string&>().empty()) {
        // Keys are stored in lower case for RootOf. Names that differ only in case share one
        // entry, and the later one read wins.
        settings.environments[engine::ToLowerAscii(name)] = AsRoot(root.get<std::string>());
      } else {
        file->Report(engine::LogLevel::Warning,
                     "has no text root for the environment \"" + name + "\"; it is left out");
      }
    }
  } else {
    settings.environments = fallback.environments;
  }

  // The key has no built-in value; only its absence is logged, never what it holds.
  auto key = engine::Json::TryGet<std::string>(file->document(), "apiKey");
  if (key && !key->empty()) {
    settings.apiKey = std::move(*key);
  } else {
    LogNoKey(source);
  }
  return settings;
}

}  // namespace

SessionSettings SessionSettings::LoadFrom(const std::filesystem::path& path) {
  return From(engine::JsonSettings::Load(path, kReporting), path.string());
}

SessionSettings SessionSettings::Parse(std::string_view json, std::string_view source) {
  return From(engine::JsonSettings::Parse(json, source, kReporting), source);
}

std::optional<std::string> SessionSettings::RootOf(std::string_view environment) const {
  // The map's own lookup is case-sensitive, so the query is lowered like the keys: "STAGING" finds
  // "staging".
  auto found = environments.find(engine::ToLowerAscii(environment));
  if (found == environments.end()) return std::nullopt;
  return found->second;
}

}  // namespace Core
