#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The passwords and addresses of the menu's older local-user screens. They live in
// "config/local_users.json" below the content folder, so no build carries them: a password
// that is empty (the shipped value) switches its screen's feature off. A missing file, or a
// member that is no text, is logged; a member left out or not read keeps the built-in value
// (the passwords have none).
struct LocalUserSettings {
  static constexpr const char* kRelativePath = "config/local_users.json";

  // The device password's first value, until the device stores its own.
  std::string devicePassword;
  // Opens the admin screen's password change.
  std::string adminPassword;
  // Wipes the device's local-user data from the admin screen.
  std::string deletePrefsPassword;
  // Signs the fixed test user in from the device password screen.
  std::string brisdalPassword;
  // The test user's id and e-mail address.
  std::string testUserEmail;
  // The contact address the older registration request carries.
  std::string registerContactAddress;

  static LocalUserSettings BuiltIn();
  static LocalUserSettings Load();
  static LocalUserSettings LoadFrom(const std::filesystem::path& path);
  // `source` names the document in log lines.
  static LocalUserSettings Parse(std::string_view json, std::string_view source);
};
