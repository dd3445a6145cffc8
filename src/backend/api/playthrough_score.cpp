/*
 * Turns a score into log text and into ordered JSON, and fills a score from JSON in place. Reading
 * first makes sure it has an object, then passes each member to a ReadIfPresent overload chosen by
 * the member's type, so the type decides how strictly a value is checked. The overloads share
 * Present, which makes an absent key and a null look the same.
 */
#include "backend/api/playthrough_score.h"

#include "backend/api/json_integer.h"

namespace Core::Backend::Api {
namespace {

const char* Flag(bool value) { return value ? "True" : "False"; }

// The pointer refers into json and is valid only as long as json is.
const nlohmann::json* Present(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  return it != json.end() && !it->is_null() ? &*it : nullptr;
}

// Serves the text and the flags; get_to throws on a value of another kind.
template <class T>
void ReadIfPresent(const nlohmann::json& json, const char* key, T& target) {
  if (const nlohmann::json* value = Present(json, key)) value->get_to(target);
}

// Chosen over the template for std::int32_t, because a plain get_to would convert 4294967297 to 1
// without complaint.
void ReadIfPresent(const nlohmann::json& json, const char* key, std::int32_t& target) {
  if (const nlohmann::json* value = Present(json, key)) {
    target = IntegerOf<std::int32_t>(*value, std::string("the score's \"") + key + "\"");
  }
}

// Entries are put into the map already there, so names that the JSON does not mention stay.
void ReadIfPresent(const nlohmann::json& json, const char* key,
                   std::map<std::string, std::int32_t>& target) {
  const nlohmann::json* values = Present(json, key);
  if (values == nullptr) return;
  if (!values->is_object()) {
    throw nlohmann::json::type_error::create(
        302, std::string("the score's \"") + key + "\" must be an object", values);
  }
  for (const auto& [name, value] : values->items()) {
    target[name] =
        IntegerOf<std::int32_t>(value, std::string("the score's \"") + key + "\" \"" + name + "\"");
  }
}

}  // namespace

std::string PlaythroughScore::ToString() const {
  return "PlaythroughScore:\nToken -> " + Token + "\nAffectsHighScore -> " +
         Flag(AffectsHighScore) + "\nAffectsPercentage -> " + Flag(AffectsPercentage) +
         "\nAffectsNone -> " + Flag(AffectsNone) + "\nMax -> " + std::to_string(Max) +
         "\nTotal -> " + std::to_string(Total);
}

void to_json(nlohmann::ordered_json& json, const PlaythroughScore& score) {
  json = nlohmann::ordered_json::object();
  json["token"] = score.Token;
  json["affects_high_score"] = score.AffectsHighScore;
  json["affects_percentage"] = score.AffectsPercentage;
  json["affects_none"] = score.AffectsNone;
  json["max"] = score.Max;
  json["total"] = score.Total;
  // Set before the loop, which adds nothing for an empty map.
  json["sub_values"] = nlohmann::ordered_json::object();
  for (const auto& [name, value] : score.SubValues) json["sub_values"][name] = value;
}

void from_json(const nlohmann::json& json, PlaythroughScore& score) {
  if (!json.is_object())
    throw nlohmann::json::type_error::create(302, "a score must be an object", &json);
  ReadIfPresent(json, "token", score.Token);
  ReadIfPresent(json, "affects_high_score", score.AffectsHighScore);
  ReadIfPresent(json, "affects_percentage", score.AffectsPercentage);
  ReadIfPresent(json, "affects_none", score.AffectsNone);
  ReadIfPresent(json, "max", score.Max);
  ReadIfPresent(json, "total", score.Total);
  ReadIfPresent(json, "sub_values", score.SubValues);
}

}  // namespace Core::Backend::Api
