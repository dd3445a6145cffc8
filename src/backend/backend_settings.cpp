#include "backend/backend_settings.h"

#include <optional>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/resources/files.h"
#include "engine/text/json.h"

namespace Core::Backend {
namespace {

std::string WithoutTrailingSlash(std::string root) {
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root;
}

// A non-empty string member, else the fallback. Values never reach the log.
std::string TextOr(const nlohmann::json& document, const char* key, std::string fallback,
                   std::string_view source) {
  const nlohmann::json* member = engine::Json::Find(document, key);
  if (member && member->is_string() && !member->get<std::string>().empty())
    return member->get<std::string>();
  if (member) {
    engine::Debug::LogWarning("Backend settings: " + std::string(source) + " member \"" + key +
                              "\" is not a text; using the built-in value");
  }
  return fallback;
}

std::string CipherTextOr(const nlohmann::json& document, const char* key, std::size_t length,
                         std::string fallback, std::string_view source) {
  std::string value = TextOr(document, key, fallback, source);
  if (BackendSettings::IsCipherText(value, length)) return value;
  engine::Debug::LogError("Backend settings: " + std::string(source) + " member \"" + key +
                          "\" must be " + std::to_string(length) +
                          " ASCII characters; using the built-in value");
  return fallback;
}

std::optional<BackendSettings>& Cached() {
  static std::optional<BackendSettings> cached;
  return cached;
}

}  // namespace

BackendSettings BackendSettings::BuiltIn() {
  BackendSettings settings;
  settings.contentHostRoot = "https://content.example.com";
  settings.analyticsGatewayRoot = "https://analytics.example.com";
  settings.analyticsApiKey = "LocalAnalyticsKeyReplaceInDeployments000";
  settings.localDataKey = "ShipCrewLocalData-Key-32-Chars!!";
  settings.localDataIv = "ShipCrew-IV-16ch";
  return settings;
}

BackendSettings BackendSettings::Load() {
  return LoadFrom(std::filesystem::path(engine::Application::ConfigFile(kRelativePath)));
}

BackendSettings BackendSettings::LoadFrom(const std::filesystem::path& path) {
  if (!engine::Files::Exists(path)) {
    engine::Debug::Log("Backend settings: no " + path.string() + "; using the built-in values");
    return BuiltIn();
  }
  auto text = engine::Files::ReadAllText(path);
  if (!text) {
    engine::Debug::LogWarning("Backend settings: cannot read " + path.string() + " (" +
                              text.Error() + "); using the built-in values");
    return BuiltIn();
  }
  return Parse(*text, path.string());
}

BackendSettings BackendSettings::Parse(std::string_view json, std::string_view source) {
  BackendSettings settings = BuiltIn();
  auto document = engine::Json::Parse(json, source);
  if (!document || !document->is_object()) {
    engine::Debug::LogWarning(
        "Backend settings: " +
        (document ? std::string(source) + " is not an object" : document.Error()) +
        "; using the built-in values");
    return settings;
  }
  const nlohmann::json& doc = *document;
  settings.contentHostRoot =
      WithoutTrailingSlash(TextOr(doc, "contentHostRoot", settings.contentHostRoot, source));
  settings.analyticsGatewayRoot = WithoutTrailingSlash(
      TextOr(doc, "analyticsGatewayRoot", settings.analyticsGatewayRoot, source));
  settings.analyticsApiKey = TextOr(doc, "analyticsApiKey", settings.analyticsApiKey, source);
  settings.localDataKey =
      CipherTextOr(doc, "localDataKey", kLocalDataKeyLength, settings.localDataKey, source);
  settings.localDataIv =
      CipherTextOr(doc, "localDataIv", kLocalDataIvLength, settings.localDataIv, source);
  return settings;
}

const BackendSettings& BackendSettings::Current() {
  if (!Cached()) Cached() = Load();
  return *Cached();
}

const BackendSettings& BackendSettings::Reload() {
  Cached() = Load();
  return *Cached();
}

bool BackendSettings::IsCipherText(std::string_view text, std::size_t length) {
  if (text.size() != length) return false;
  for (char c : text) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

}  // namespace Core::Backend
