/*
 * Keeps typed values in one process-wide map backed by a JSON file. Public calls lock that state,
 * and those that read or change entries first load the file if this has not happened yet; Save
 * writes the whole map back. Each entry is stored with a type tag, so an int and a float stay
 * apart across a reload. A file that does not parse is moved aside, while a single unusable entry
 * is only logged and left out. SetFilePath and Unload empty the map, so unsaved changes are lost
 * and the next use reads the file again.
 */
#include "engine/core/preferences.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/resources/files.h"
#include "engine/text/json.h"
#include "engine/text/result.h"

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

// An explicitly set path wins; an empty one selects the default, which is worked out on each call
// and so follows a change of the data path.
std::string PathOf(PrefsState& s) {
  return s.path.empty() ? Application::persistentDataPath() + "/preferences.json" : s.path;
}

// Whole seconds since the clock's epoch, used as a suffix that tells set-aside files apart.
std::string Stamp() {
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count());
}

// A file that does not parse is kept aside, never overwritten, and the store starts empty.
void SetAsideCorrupt(const std::string& path, const std::string& reason) {
  std::string aside = path + ".corrupt-" + Stamp();
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  Debug::LogError("Preferences file '" + path + "' is corrupt (" + reason + "); kept as '" + aside +
                  "', starting with empty preferences");
}

// Infinity and NaN have no JSON number; they are stored as these texts so that they read back.
constexpr const char* kInfinity = "Infinity";
constexpr const char* kNegativeInfinity = "-Infinity";
constexpr const char* kNaN = "NaN";

nlohmann::json FloatToJson(float value) {
  // NaN is tested on its own because it is neither infinite nor greater than zero.
  if (std::isnan(value)) return kNaN;
  if (std::isinf(value)) return value > 0 ? kInfinity : kNegativeInfinity;
  return value;
}

// The entry, or the reason it cannot be used.
Result<Entry> EntryFromJson(const nlohmann::json& entry) {
  const nlohmann::json* type = Json::Find(entry, "t");
  const nlohmann::json* v = Json::Find(entry, "v");
  if (type == nullptr || v == nullptr || !type->is_string()) {
    return Failure{"is not a {\"t\": type, \"v\": value} pair"};
  }
  const std::string& kind = type->get_ref<const std::string&>();
  if (kind == "int") {
    if (!v->is_number()) return Failure{"holds no number"};
    // The number must fit an int exactly. A plain narrowing would typically turn 4294967297 into 1
    // and 2.5 into 2, and the wrong value would pass for a real preference.
    if (auto whole = Json::TryAs<int>(*v)) return Entry(*whole);
    return Failure{"holds " + Json::Dump(*v) +
                   ", which is no whole number within the range of an int"};
  }
  if (kind == "float") {
    if (v->is_string()) {
      const std::string& text = v->get_ref<const std::string&>();
      // Only the three texts that FloatToJson writes count as numbers; another text, such as
      // "inf", falls through to the number check and is refused.
      if (text == kInfinity) return Entry(std::numeric_limits<float>::infinity());
      if (text == kNegativeInfinity) return Entry(-std::numeric_limits<float>::infinity());
      if (text == kNaN) return Entry(std::numeric_limits<float>::quiet_NaN());
    }
    if (!v->is_number()) return Failure{"holds no number"};
    const double number = v->get<double>();
    // The range is tested while the value is still a double, because converting one beyond the
    // float range is undefined. 1e39 is refused, as the largest float is about 3.4e38.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
      return Failure{"holds " + Json::Dump(*v) + ", beyond the range of a float"};
    }
    return Entry(static_cast<float>(number));
  }
  if (kind == "string") {
    if (!v->is_string()) return Failure{"holds no text"};
    return Entry(v->get<std::string>());
  }
  return Failure{"has the unknown type " + Json::Dump(*type)};
}

void EnsureLoaded(PrefsState& s) {
  if (s.loaded) return;
  // Set before the file is read, so a missing or unusable file is handled and logged once rather
  // than on every access.
  s.loaded = true;
  s.values.clear();
  std::string path = PathOf(s);
  if (!Files::Exists(path)) return;
  auto text = Files::ReadAllText(path);
  if (!text) {
    Debug::LogError("Preferences file '" + path + "' could not be read: " + text.Error());
    return;
  }
  auto doc = Json::Parse(*text, path);
  if (!doc || !doc->is_object()) {
    SetAsideCorrupt(path, doc ? "not a JSON object" : doc.Error());
    return;
  }
  // One bad entry costs only itself; a copy of the file keeps what it held until the next save
  // writes the store without it.
  bool keptCopy = false;
  for (auto& [key, value] : doc->items()) {
    auto entry = EntryFromJson(value);
    if (entry) {
      s.values[key] = std::move(*entry);
      continue;
    }
    std::string note;
    // One copy per load is enough, since it holds the whole file. With two bad entries the first
    // makes the copy and the second is only logged; if copying fails, the next bad entry tries
    // again.
    if (!keptCopy) {
      std::string aside = path + ".corrupt-" + Stamp();
      std::error_code ec;
      // Stamp changes only once a second, so the name may already be taken; overwriting lets the
      // copy succeed then.
      std::filesystem::copy_file(path, aside, std::filesystem::copy_options::overwrite_existing,
                                 ec);
      keptCopy = !ec;
      note = keptCopy ? "; the file is kept as '" + aside + "'" : "";
    }
    Debug::LogError("Preferences file '" + path + "': entry '" + key + "' " + entry.Error() +
                    "; it is left out" + note);
  }
}

template <class T>
T Get(const std::string& key, const T& fallback) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return fallback;
  // The stored type must match exactly, with no conversion: after SetInt("x", 1), GetFloat("x",
  // 0.5f) returns 0.5.
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return fallback;
}

template <class T>
void Set(const std::string& key, T value) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  // Loading has to come first, because EnsureLoaded clears the map and would otherwise wipe this
  // value on the next access. The assignment also replaces an entry of another type under the same
  // key.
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
void Preferences::SetString(const std::string& key, const std::string& v) {
  Set<std::string>(key, v);
}

// True whatever the type of the entry, so a key can exist while a getter of another type still
// returns its default.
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
  // Without this the next access would load the file and bring the deleted entries back. The file
  // itself keeps them until Save.
  EnsureLoaded(s);
  s.values.clear();
  s.dirty = true;
}

std::vector<std::string> Preferences::Keys() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  std::vector<std::string> keys;
  keys.reserve(s.values.size());
  for (const auto& entry : s.values) keys.push_back(entry.first);
  return keys;
}

bool Preferences::Save() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  // Saving before any other use must load first, or an empty map would replace the existing file.
  EnsureLoaded(s);
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [key, value] : s.values) {
    if (auto* i = std::get_if<int>(&value))
      doc[key] = {{"t", "int"}, {"v", *i}};
    else if (auto* f = std::get_if<float>(&value))
      doc[key] = {{"t", "float"}, {"v", FloatToJson(*f)}};
    else
      doc[key] = {{"t", "string"}, {"v", std::get<std::string>(value)}};
  }
  auto status = Files::WriteAllTextAtomic(PathOf(s), Json::Dump(doc, 1));
  // On failure the values stay in memory, so a later Save can try again.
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

// Nothing is read here. Later calls load from the new path, and an empty path returns to the
// default one.
void Preferences::SetFilePath(const std::string& path) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.path = path;
  s.loaded = false;
  s.values.clear();
}

// The path is kept, so the next use reads the same file again.
void Preferences::Unload() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.loaded = false;
  s.dirty = false;
  s.values.clear();
}

}  // namespace engine
