/*
 * Turns a tag set into one JSON object and back. Reading reports malformed input as a Failure that
 * starts with the source name or carries the parser's error, and returns a set only when every
 * check has passed.
 */
#include "backend/prefs/serializable_tag_set.h"

#include <nlohmann/json.hpp>

#include "engine/text/json.h"

namespace Core::Utilities {
namespace {

// Null and absent members both read as empty.
bool ReadTexts(const nlohmann::json& document, const char* key, std::vector<std::string>& out) {
  const nlohmann::json* member = engine::Json::Find(document, key);
  if (!member || member->is_null()) return true;
  if (!member->is_array()) return false;
  for (const nlohmann::json& item : *member) {
    // Texts read so far stay in `out`; FromJson then drops the whole set.
    if (!item.is_string()) return false;
    out.push_back(item.get<std::string>());
  }
  return true;
}

}  // namespace

std::string SerializableTagSet::ToJson() const {
  // The ordered form keeps the members in the order they are assigned.
  nlohmann::ordered_json document;
  document["timeStamp"] = timeStamp;
  document["names"] = names;
  document["values"] = values;
  // Compact output; invalid UTF-8 is replaced instead of making dump throw.
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

engine::Result<SerializableTagSet> SerializableTagSet::FromJson(std::string_view json,
                                                                std::string_view source) {
  auto document = engine::Json::Parse(json, source);
  if (!document) return engine::Failure{document.Error()};
  if (!document->is_object()) return engine::Failure{std::string(source) + ": not a JSON object"};
  SerializableTagSet set;
  if (const nlohmann::json* stamp = engine::Json::Find(*document, "timeStamp");
      stamp && !stamp->is_null()) {
    if (!stamp->is_string())
      return engine::Failure{std::string(source) + ": \"timeStamp\" is not a text"};
    set.timeStamp = stamp->get<std::string>();
  }
  if (!ReadTexts(*document, "names", set.names) || !ReadTexts(*document, "values", set.values))
    return engine::Failure{std::string(source) + ": \"names\" and \"values\" must be text lists"};
  // A name and its value share an index. {"names":["a"]} without values gives 1 against 0 and is
  // refused.
  if (set.names.size() != set.values.size())
    return engine::Failure{std::string(source) + ": \"names\" and \"values\" differ in length"};
  return set;
}

}  // namespace Core::Utilities
