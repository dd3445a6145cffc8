/*
 * Lays the text members of a JSON document over the built-in values. Load, LoadFrom and Parse
 * differ in where the document comes from and share From for everything after that. Each call
 * returns a new value, and nothing is cached here.
 */
#include "game/shell/local_user_settings.h"

#include <optional>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/text/json.h"

namespace {

const engine::JsonSettings::Reporting kReporting{
    "Local-user settings", "the older local-user screens stay off",
    engine::JsonSettings::MissingFile::Noted, engine::LogLevel::Warning};

// An empty optional gives the built-in values alone, so a caller always gets settings and can't
// tell from the result that the document was not loaded.
LocalUserSettings From(const std::optional<engine::JsonSettings>& file) {
  LocalUserSettings settings = LocalUserSettings::BuiltIn();
  if (!file) return settings;
  // The current value serves as its own fallback: when Text yields nothing for the key, `value` is
  // assigned what BuiltIn put there.
  const auto read = [&file](std::string_view key, std::string& value) {
    value = file->Text(key, "the built-in value is used").value_or(value);
  };
  read("devicePassword", settings.devicePassword);
  read("adminPassword", settings.adminPassword);
  read("deletePrefsPassword", settings.deletePrefsPassword);
  read("brisdalPassword", settings.brisdalPassword);
  // Here the built-in value goes in as the fallback argument, and no message is passed for the
  // log.
  settings.testUserEmail = file->TextOr("testUserEmail", settings.testUserEmail);
  read("registerContactAddress", settings.registerContactAddress);
  return settings;
}

}  // namespace

LocalUserSettings LocalUserSettings::BuiltIn() {
  LocalUserSettings settings;
  settings.testUserEmail = "testuser@example.com";
  return settings;
}

LocalUserSettings LocalUserSettings::Load() {
  return LoadFrom(std::filesystem::path(engine::Application::ConfigFile(kRelativePath)));
}

LocalUserSettings LocalUserSettings::LoadFrom(const std::filesystem::path& path) {
  return From(engine::JsonSettings::Load(path, kReporting));
}

LocalUserSettings LocalUserSettings::Parse(std::string_view json, std::string_view source) {
  return From(engine::JsonSettings::Parse(json, source, kReporting));
}
