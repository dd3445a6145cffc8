/*
 * Overlays a JSON document on built-in sign-in values and keeps one result for the whole process.
 * Load, LoadFrom and Parse all end in From, which begins with the built-in set and replaces it
 * member by member, so a partial document still gives complete settings. Current and Reload share
 * the copy held by Cached.
 */
#include "game/shell/sign_in_settings.h"

#include <optional>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/text/json.h"

namespace {

std::string WithoutTrailingSlash(std::string root) {
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root;
}

const engine::JsonSettings::Reporting kReporting{"Sign-in settings", "using the built-in values",
                                                 engine::JsonSettings::MissingFile::Noted,
                                                 engine::LogLevel::Warning};

SignInSettings From(const std::optional<engine::JsonSettings>& file) {
  SignInSettings settings = SignInSettings::BuiltIn();
  if (!file) return settings;
  settings.loginPageRoot = file->TextOr("loginPageRoot", settings.loginPageRoot);
  // Only this member is trimmed, because a path starting with "/" is appended to it; the login
  // root keeps its slash.
  settings.successHost = WithoutTrailingSlash(file->TextOr("successHost", settings.successHost));
  settings.platformTag = file->TextOr("platformTag", settings.platformTag);
  settings.userAgentTag = file->TextOr("userAgentTag", settings.userAgentTag);
  return settings;
}

std::optional<SignInSettings>& Cached() {
  static std::optional<SignInSettings> cached;
  return cached;
}

}  // namespace

SignInSettings SignInSettings::BuiltIn() {
  SignInSettings settings;
  settings.loginPageRoot = "https://login.platform.example.com/";
  settings.successHost = "https://platform.example.com";
  settings.platformTag = "crew";
  settings.userAgentTag = "/ShipCrewTraining";
  return settings;
}

SignInSettings SignInSettings::Load() {
  return LoadFrom(std::filesystem::path(engine::Application::ConfigFile(kRelativePath)));
}

SignInSettings SignInSettings::LoadFrom(const std::filesystem::path& path) {
  return From(engine::JsonSettings::Load(path, kReporting));
}

SignInSettings SignInSettings::Parse(std::string_view json, std::string_view source) {
  return From(engine::JsonSettings::Parse(json, source, kReporting));
}

// The reference points into the shared copy, so a later Reload changes what its holder sees.
const SignInSettings& SignInSettings::Current() {
  if (!Cached()) Cached() = Load();
  return *Cached();
}

const SignInSettings& SignInSettings::Reload() {
  Cached() = Load();
  return *Cached();
}
