#pragma once

#include <string>
#include <vector>

namespace engine {

// The key-value preference store: int, float and string values kept as one
// JSON file in the persistent data path. Changes stay in memory until Save
// (also done when the app quits); a save replaces the file atomically.
class Preferences {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Every key in the store, in their sorted order.
  static std::vector<std::string> Keys();
  // Returns false (and logs) when the file could not be written.
  static bool Save();

  // The file behind the store; the store reloads from it on next use.
  static std::string FilePath();
  static void SetFilePath(const std::string& path);
  // Forgets what is in memory (tests, and a new data path).
  static void Unload();
};

}  // namespace engine
