/*
 * Ties the typed settings to the engine's preference store. Each constructor passes a setter and
 * getter for its type to the shared base, which adds the key check, the flush and the user prefix;
 * later reads and writes run through these functions.
 */
#include "backend/prefs/player_prefs_wrapper.h"

#include "app/js_mediator.h"

namespace Core::Utilities {

std::function<std::string()> PlayerPrefsWrapper::UserPrefix() {
  // Read once and captured by value: a wrapper built under user 0 keeps "0-" keys after user 1234
  // signs in.
  const std::int64_t userId = JSMediator::UserDataId();
  return [userId] { return std::to_string(userId); };
}

bool PlayerPrefsWrapper::HasKey(const std::string& key) { return engine::Preferences::HasKey(key); }

void PlayerPrefsWrapper::Save() { engine::Preferences::Save(); }

// The getter needs no fallback, because Value() stores the default before reading a missing key.
PlayerPrefsWrapper::Int::Int(std::string name, int defaultValue)
    : PlayerPrefsWrapperBase<int>(
          std::move(name),
          [](const std::string& key, const int& value) { engine::Preferences::SetInt(key, value); },
          [](const std::string& key) { return engine::Preferences::GetInt(key); }, defaultValue) {}

PlayerPrefsWrapper::String::String(std::string name, std::string defaultValue)
    : PlayerPrefsWrapperBase<std::string>(
          std::move(name),
          [](const std::string& key, const std::string& value) {
            engine::Preferences::SetString(key, value);
          },
          [](const std::string& key) { return engine::Preferences::GetString(key); },
          std::move(defaultValue)) {}

PlayerPrefsWrapper::Bool::Bool(std::string name, bool defaultValue)
    : PlayerPrefsWrapperBase<bool>(std::move(name), &Bool::SetBool, &Bool::GetBool, defaultValue) {}

bool PlayerPrefsWrapper::Bool::GetBool(const std::string& variableName) {
  return engine::Preferences::GetInt(variableName) == 1;
}

void PlayerPrefsWrapper::Bool::SetBool(const std::string& variableName, bool value) {
  engine::Preferences::SetInt(variableName, value ? 1 : 0);
}

}  // namespace Core::Utilities
