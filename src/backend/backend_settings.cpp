#include "backend/backend_settings.h"

#include <optional>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/text/json.h"

namespace Core::Backend {
namespace {

std::string WithoutTrailingSlash(std::string root) {
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root;
}

const engine::JsonSettings::Reporting kReporting{"Backend settings", "using the built-in values",
                                                 engine::JsonSettings::MissingFile::Noted,
                                                 engine::LogLevel::Warning};

std::string CipherTextOr(const engine::JsonSettings& file, const char* key, std::size_t length,
                         std::string fallback) {
  std::string value = file.TextOr(key, fallback);
  if (BackendSettings::IsCipherText(value, length)) return value;
  file.Report(engine::LogLevel::Error, "member \"" + std::string(key) + "\" must be " +
                                           std::to_string(length) +
                                           " ASCII characters; using the built-in value");
  return fallback;
}

// The settings of a read file, else the built-in ones.
BackendSettings From(const std::optional<engine::JsonSettings>& file) {
  BackendSettings settings = BackendSettings::BuiltIn();
  if (!file) return settings;
  settings.contentHostRoot =
      WithoutTrailingSlash(file->TextOr("contentHostRoot", settings.contentHostRoot));
  settings.analyticsGatewayRoot =
      WithoutTrailingSlash(file->TextOr("analyticsGatewayRoot", settings.analyticsGatewayRoot));
  settings.analyticsApiKey = file->TextOr("analyticsApiKey", settings.analyticsApiKey);
  settings.localDataKey = CipherTextOr(*file, "localDataKey", BackendSettings::kLocalDataKeyLength,
                                       settings.localDataKey);
  settings.localDataIv =
      CipherTextOr(*file, "localDataIv", BackendSettings::kLocalDataIvLength, settings.localDataIv);
  return settings;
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
  return From(engine::JsonSettings::Load(path, kReporting));
}

BackendSettings BackendSettings::Parse(std::string_view json, std::string_view source) {
  return From(engine::JsonSettings::Parse(json, source, kReporting));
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
