#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Core::Utilities {

// Name-value pairs with a time stamp ("dd/MM/yyyy HH:mm:ss.fff"), kept by the server-synced
// preferences. `names` and `values` are parallel lists.
struct SerializableTagSet {
  std::string timeStamp;
  std::vector<std::string> names;
  std::vector<std::string> values;
};

inline void to_json(nlohmann::json& json, const SerializableTagSet& set) {
  json = nlohmann::json{{"timeStamp", set.timeStamp}, {"names", set.names}, {"values", set.values}};
}

// Missing fields stay empty.
inline void from_json(const nlohmann::json& json, SerializableTagSet& set) {
  set.timeStamp = json.value("timeStamp", std::string());
  set.names = json.value("names", std::vector<std::string>());
  set.values = json.value("values", std::vector<std::string>());
}

}  // namespace Core::Utilities
