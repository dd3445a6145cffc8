#include "engine/core/preferences.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/resources/files.h"

namespace engine {
namespace {

using Entry = std::variant<int, float, std::string>;

struct PrefsState {
  std::recursive_mutex mutex;
  std::map<std::string, Entry> values;
  bool loaded = false;
  bool dirty = false;
  std::string path;
};

PrefsState& S() {
  static PrefsState s;
  return s;
}

std::string PathOf(PrefsState& s) {
  return s.path.empty() ? Application::persistentDataPath() + "/preferences.json" : s.path;
}

// A file that does not parse is kept aside, never overwritten, and the store starts empty.
void SetAsideCorrupt(const std::string& path, const std::string& reason) {
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  std::string aside = path + ".corrupt-" + std::to_string(stamp);
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  Debug::LogError("Preferences file '" + path + "' is corrupt (" + reason + "); kept as '" + aside +
                  "', starting with empty preferences");
}

void EnsureLoaded(PrefsState& s) {
  if (s.loaded) return;
  s.loaded = true;
  s.values.clear();
  std::string path = PathOf(s);
  if (!Files::Exists(path)) return;
  auto text = Files::ReadAllText(path);
  if (!text) {
    Debug::LogError("Preferences file '" + path + "' could not be read: " + text.Error());
    return;
  }
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    SetAsideCorrupt(path, "not a JSON object");
    return;
  }
  for (auto& [key, entry] : doc.items()) {
    if (!entry.is_object() || !entry.contains("t") || !entry.contains("v")) {
      SetAsideCorrupt(path, "entry '" + key + "' is malformed");
      s.values.clear();
      return;
    }
    const auto& type = entry["t"];
    const auto& v = entry["v"];
    if (type == "int" && v.is_number_integer()) {
      s.values[key] = v.get<int>();
    } else if (type == "float" && v.is_number()) {
      s.values[key] = v.get<float>();
    } else if (type == "string" && v.is_string()) {
      s.values[key] = v.get<std::string>();
    } else {
      SetAsideCorrupt(path, "entry '" + key + "' has a bad value");
      s.values.clear();
      return;
    }
  }
}

template <class T>
T Get(const std::string& key, const T& fallback) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return fallback;
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return fallback;
}

template <class T>
void Set(const std::string& key, T value) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  s.values[key] = std::move(value);
  s.dirty = true;
}

}  // namespace

int Preferences::GetInt(const std::string& key, int d) { return Get<int>(key, d); }
void Preferences::SetInt(const std::string& key, int v) { Set<int>(key, v); }
float Preferences::GetFloat(const std::string& key, float d) { return Get<float>(key, d); }
void Preferences::SetFloat(const std::string& key, float v) { Set<float>(key, v); }
std::string Preferences::GetString(const std::string& key, const std::string& d) {
  return Get<std::string>(key, d);
}
void Preferences::SetString(const std::string& key, const std::string& v) { Set<std::string>(key, v); }

bool Preferences::HasKey(const std::string& key) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  return s.values.count(key) > 0;
}

void Preferences::DeleteKey(const std::string& key) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  if (s.values.erase(key)) s.dirty = true;
}

void Preferences::DeleteAll() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  s.values.clear();
  s.dirty = true;
}

bool Preferences::Save() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [key, value] : s.values) {
    if (auto* i = std::get_if<int>(&value)) doc[key] = {{"t", "int"}, {"v", *i}};
    else if (auto* f = std::get_if<float>(&value)) doc[key] = {{"t", "float"}, {"v", *f}};
    else doc[key] = {{"t", "string"}, {"v", std::get<std::string>(value)}};
  }
  auto status = Files::WriteAllTextAtomic(PathOf(s), doc.dump(1));
  if (!status) {
    Debug::LogError("Preferences not saved: " + status.Error());
    return false;
  }
  s.dirty = false;
  return true;
}

std::string Preferences::FilePath() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  return PathOf(s);
}

void Preferences::SetFilePath(const std::string& path) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.path = path;
  s.loaded = false;
  s.values.clear();
}

void Preferences::Unload() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.loaded = false;
  s.dirty = false;
  s.values.clear();
}

}  // namespace engine
