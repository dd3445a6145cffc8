/*
 * Converts playthroughs between JSON and PlaythroughData. The reader collects id and state first,
 * because the constructor needs both and enforces a positive id, then fills in the optional
 * fields. States are written by name but read by name or number. A wrong kind of value for the
 * object, the state or a number raises a JSON error, while a text field of the wrong kind is
 * passed over.
 */
#include "backend/api/playthrough_data.h"

#include "backend/api/enum_text.h"
#include "backend/api/json_integer.h"
#include "foundation/argument_exception.h"

namespace Core::Backend::Api {

PlaythroughData::PlaythroughData(std::int32_t id, LifetimeState state) : State(state), Id(id) {
  if (id <= 0) throw ArgumentOutOfRangeException("id", "must not be equal or less than zero");
}

std::span<const engine::EnumName<PlaythroughData::LifetimeState>> EnumNames(
    PlaythroughData::LifetimeState) {
  using State = PlaythroughData::LifetimeState;
  static constexpr engine::EnumName<State> kNames[] = {{State::Created, "Created"},
                                                       {State::Started, "Started"},
                                                       {State::Updated, "Updated"},
                                                       {State::Stopped, "Stopped"}};
  return kNames;
}

std::string PlaythroughData::ToString(LifetimeState state) { return EnumText(state); }

std::optional<PlaythroughData::LifetimeState> PlaythroughData::ParseState(const std::string& name) {
  return engine::EnumFromName<LifetimeState>(name);
}

void to_json(nlohmann::ordered_json& json, PlaythroughData::LifetimeState state) {
  json = PlaythroughData::ToString(state);
}

PlaythroughData::LifetimeState StateFromJson(const nlohmann::json& json) {
  if (json.is_string()) {
    if (auto state = PlaythroughData::ParseState(json.get<std::string>())) return *state;
  } else if (auto value = engine::Json::TryAs<int>(json); value && *value >= 0 && *value <= 3) {
    return static_cast<PlaythroughData::LifetimeState>(*value);
  }
  // Reached by an unknown name, a number out of range such as 4, and other kinds of value.
  throw nlohmann::json::type_error::create(302, "unknown playthrough state " + json.dump(), &json);
}

}  // namespace Core::Backend::Api

namespace nlohmann {

// Returns the value instead of filling a reference, so nlohmann needs no default-constructed
// PlaythroughData.
Core::Backend::Api::PlaythroughData adl_serializer<Core::Backend::Api::PlaythroughData>::from_json(
    const json& json) {
  using Core::Backend::Api::PlaythroughData;
  if (!json.is_object()) {
    throw json::type_error::create(302, "a playthrough must be an object", &json);
  }
  // A missing or null id stays 0, which the constructor below refuses with
  // ArgumentOutOfRangeException, not with a JSON error.
  std::int32_t id = 0;
  if (auto it = json.find("id"); it != json.end() && !it->is_null()) {
    id = Core::Backend::Api::IntegerOf<std::int32_t>(*it, "the playthrough's \"id\"");
  }
  PlaythroughData::LifetimeState state = PlaythroughData::LifetimeState::Created;
  if (auto it = json.find("state"); it != json.end() && !it->is_null()) {
    state = Core::Backend::Api::StateFromJson(*it);
  }
  PlaythroughData data(id, state);
  // Null or absent scores leave the optional unset; an empty array sets it to an empty list.
  if (auto it = json.find("scores"); it != json.end() && !it->is_null()) {
    data.Scores = it->get<std::vector<Core::Backend::Api::PlaythroughScore>>();
  }
  // Lenient: a missing key or a value that is not a string keeps the field's default.
  auto text = [&](const char* key, std::string& target) {
    if (auto it = json.find(key); it != json.end() && it->is_string())
      target = it->get<std::string>();
  };
  // Stricter than text: only a missing or null value is skipped, and a fraction or a number beyond
  // 32 bits throws with the key in its message.
  auto number = [&](const char* key, std::int32_t& target) {
    if (auto it = json.find(key); it != json.end() && !it->is_null()) {
      target = Core::Backend::Api::IntegerOf<std::int32_t>(
          *it, std::string("the playthrough's \"") + key + "\"");
    }
  };
  text("scenario", data.ScenarioToken);
  number("scenario_id", data.ScenarioId);
  number("schedule_id", data.ScheduleId);
  number("user_id", data.UserId);
  text("created_at", data.CreatedAt);
  text("updated_at", data.UpdatedAt);
  return data;
}

}  // namespace nlohmann
