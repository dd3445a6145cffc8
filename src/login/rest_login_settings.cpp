/*
 * Builds the settings by laying a JSON document over the built-in values one member at a time, so
 * an unusable member does not cost the others. Load resolves the path for LoadFrom, and LoadFrom
 * and Parse differ only in where the text comes from. Both end in From, which holds the rules for
 * each member.
 */
#include "login/rest_login_settings.h"

#include <optional>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/text/json.h"

namespace Core {

namespace {

const engine::JsonSettings::Reporting kReporting{
    "REST sign-in settings", "using the built-in values", engine::JsonSettings::MissingFile::Noted,
    engine::LogLevel::Warning};

// A missing member gives the built-in value without a report from here; a wrong type or a value
// below `minimum` is reported first. The minimum itself is accepted: with 1, a 0 falls back and a
// 1 is kept. There is no upper limit.
template <class T>
T NumberOr(const engine::JsonSettings& file, std::string_view key, T builtIn, T minimum) {
  const nlohmann::json* member = file.Find(key);
  if (member == nullptr) return builtIn;
  const auto value = engine::Json::TryAs<T>(*member);
  if (!value || *value < minimum) {
    file.Report(engine::LogLevel::Warning,
                "has an unusable \"" + std::string(key) + "\"; using the built-in value");
    return builtIn;
  }
  return *value;
}

RestLoginSettings From(const std::optional<engine::JsonSettings>& file) {
  RestLoginSettings settings = RestLoginSettings::BuiltIn();
  if (!file) return settings;
  settings.connectionProbeUrl = file->TextOr("connectionProbeUrl", settings.connectionProbeUrl);
  settings.productionApiRoot = file->TextOr("productionApiRoot", settings.productionApiRoot);
  settings.portalWebRoot = file->TextOr("portalWebRoot", settings.portalWebRoot);
  if (!settings.portalWebRoot.empty() && settings.portalWebRoot.back() != '/') {
    settings.portalWebRoot += '/';
  }
  settings.requestTimeoutSeconds =
      NumberOr(*file, "requestTimeoutSeconds", settings.requestTimeoutSeconds, 1);
  settings.contentWaitSeconds =
      NumberOr(*file, "contentWaitSeconds", settings.contentWaitSeconds, 0.1f);
  settings.probeLimitSeconds =
      NumberOr(*file, "probeLimitSeconds", settings.probeLimitSeconds, 0.1f);
  settings.fakeDataIdWaitSeconds =
      NumberOr(*file, "fakeDataIdWaitSeconds", settings.fakeDataIdWaitSeconds, 0.1f);
  settings.testPlaythroughId = NumberOr(*file, "testPlaythroughId", settings.testPlaythroughId, 1);
  // A member that is present but no boolean switches the sender off, so the text "true" reads as
  // false.
  if (const nlohmann::json* send = file->Find("sendFakeData")) {
    settings.sendFakeData = send->is_boolean() && send->get<bool>();
  }
  // An array replaces the built-in tokens rather than adding to them, so [] leaves none. Entries
  // that are not strings are skipped; a member of another type leaves the built-in list standing.
  if (const nlohmann::json* tokens = file->Find("fakeDataTokens"); tokens && tokens->is_array()) {
    settings.fakeDataTokens.clear();
    for (const auto& token : *tokens) {
      if (token.is_string()) settings.fakeDataTokens.push_back(token.get<std::string>());
    }
  }
  return settings;
}

}  // namespace

// Sets only the texts and tokens; the limits and the sender switch keep the initialisers of the
// struct.
RestLoginSettings RestLoginSettings::BuiltIn() {
  RestLoginSettings settings;
  settings.connectionProbeUrl = "https://www.example.com/";
  settings.productionApiRoot = "https://api.platform.example.com/";
  settings.portalWebRoot = "https://portal.platform.example.com/";
  settings.fakeDataTokens = {"3f1a2b", "7c9d0e", "a41f52", "0b8e3c", "d2c7a9",
                             "5e6f10", "9a0b1c", "c3d4e5", "1f2e3d", "8b7a69"};
  return settings;
}

RestLoginSettings RestLoginSettings::Load() {
  return LoadFrom(std::filesystem::path(engine::Application::ConfigFile(kRelativePath)));
}

RestLoginSettings RestLoginSettings::LoadFrom(const std::filesystem::path& path) {
  return From(engine::JsonSettings::Load(path, kReporting));
}

RestLoginSettings RestLoginSettings::Parse(std::string_view json, std::string_view source) {
  return From(engine::JsonSettings::Parse(json, source, kReporting));
}

}  // namespace Core
