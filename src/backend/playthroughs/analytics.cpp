/*
 * Builds JSON events about scores and dialog choices and posts them to the analytics gateway. A
 * score is first turned into a payload; FireScheduleEvent() then adds schedule, user and
 * playthrough, logs the event and passes it to FireEvent(), which sends it without waiting for a
 * reply. Address and key are taken from the current settings at each call. The survey is separate
 * and keeps state for the whole process that decides whether its page is opened.
 */
#include "backend/playthroughs/analytics.h"

#include "app/js_mediator.h"
#include "backend/api/http_request_helper.h"
#include "backend/backend_settings.h"
#include "backend/playthroughs/playthrough.h"
#include "engine/core/application.h"

namespace Core::Backend {
namespace {

// An absent text stays in the record as JSON null, so the key is there either way.
nlohmann::ordered_json TextOrNull(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json ScoresJson(const std::vector<Analytics::DialogScore>& scores) {
  // Starting from an array makes an empty list come out as [] and not as null.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& score : scores) {
    nlohmann::ordered_json entry;
    entry["Name"] = score.Name;
    entry["Value"] = score.Value;
    list.push_back(std::move(entry));
  }
  return list;
}

// Lets FireScoreEvent() take plain strings where empty means not given; the payload then writes
// null.
std::optional<std::string> UnlessEmpty(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

std::string Analytics::Survey::Url;
bool Analytics::Survey::IsRequired = false;
bool Analytics::Survey::opened_ = false;

std::string Analytics::c_url() {
  return BackendSettings::Current().analyticsGatewayRoot + "/prod/";
}

std::string Analytics::c_analyticsApiKey() { return BackendSettings::Current().analyticsApiKey; }

nlohmann::ordered_json Analytics::ScoreEventData::ToJson() const {
  nlohmann::ordered_json json;
  json["Id"] = Id;
  json["ScoreType"] = ScoreType;
  json["Value"] = Value;
  json["ValueType"] = ValueType;
  json["ContextType"] = TextOrNull(ContextType);
  json["Context"] = TextOrNull(Context);
  json["Description"] = TextOrNull(Description);
  return json;
}

nlohmann::ordered_json Analytics::DialogNodeSelectionEventData::ToJson() const {
  nlohmann::ordered_json json;
  json["NodeId"] = NodeId;
  json["ParentNodeId"] = ParentNodeId;
  json["Color"] = Color;
  json["Scores"] = ScoresJson(Scores);
  json["BestSiblingId"] = BestSiblingId;
  json["BestSiblingScores"] = ScoresJson(BestSiblingScores);
  return json;
}

nlohmann::ordered_json Analytics::ScheduleEvent::ToJson() const {
  nlohmann::ordered_json json;
  json["ScenarioId"] = ScenarioId;
  json["ScheduleId"] = ScheduleId;
  json["PlaythroughId"] = PlaythroughId;
  json["UserId"] = UserId;
  json["EventName"] = EventName;
  json["EventData"] = EventData ? EventData->ToJson() : nlohmann::ordered_json(nullptr);
  return json;
}

std::string Analytics::ScoresText(const std::vector<DialogScore>& scores) {
  std::string text;
  for (const auto& score : scores) {
    // The separator goes before each entry but the first, as in "A 1, B -2".
    if (!text.empty()) text += ", ";
    text += score.Name + " " + std::to_string(score.Value);
  }
  return text;
}

void Analytics::FireScheduleEvent(const std::string& eventName,
                                  std::shared_ptr<const EventData> eventData) {
  ScheduleEvent se;
  const auto& current = Playthrough::Current();
  // Without a current playthrough the event is still sent, with "na" and -1 in place of its
  // values.
  se.ScenarioId = current ? current->ScenarioToken() : "na";
  se.ScheduleId = JSMediator::ScheduleId();
  se.PlaythroughId = current ? current->Id() : -1;
  se.UserId = static_cast<std::int32_t>(JSMediator::UserDataId());
  se.EventName = eventName;
  se.EventData = std::move(eventData);
  nlohmann::ordered_json logged = se.ToJson();
  // Only the logged copy loses the scenario. FireEvent() serializes the event again, so the
  // gateway still gets it.
  logged.erase("ScenarioId");
  // Bytes that are not valid UTF-8 are replaced, because dump() would throw on them by default.
  engine::Debug::Log(logged.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  FireEvent(se);
}

engine::WebRequest::Ptr Analytics::FireEvent(const ScheduleEvent& se) {
  const std::string json =
      se.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  auto request = Networking::HttpRequestHelper::Post(c_url() + "scheduleevent", json);
  request->SetRequestHeader("x-api-key", c_analyticsApiKey());
  request->Send();
  return request;
}

void Analytics::FireScoreEvent(const std::string& id, const std::string& scoreType,
                               std::int32_t value, ValueTypes valueType,
                               const std::string& contextType, const std::string& context,
                               const std::string& description) {
  auto data = std::make_shared<ScoreEventData>();
  data->Id = id;
  data->ScoreType = scoreType;
  data->Value = value;
  if (valueType == ValueTypes::None) {
    data->ValueType = "none";
  } else {
    // With a type other than None the sign of the value decides the text: 5 gives "positive", 0
    // "neutral" and -5 "negative".
    data->ValueType = value > 0 ? "positive" : value == 0 ? "neutral" : "negative";
  }
  data->Context = UnlessEmpty(context);
  data->Description = UnlessEmpty(description);
  data->ContextType = UnlessEmpty(contextType);
  FireScheduleEvent(Score, std::move(data));
}

void Analytics::Survey::Open() {
  // This is only a warning; the page is opened all the same.
  if (!IsRequired) engine::Debug::LogWarning("A survey has not been explictly required.");
  if (Url.empty()) {
    engine::Debug::LogError("Survey.Url not set.");
    return;
  }
  // Once the page was opened, further calls end here until Reset(). A call that failed for lack of
  // an address does not count as opened.
  if (opened_) return;
  engine::Application::OpenURL(Url);
  opened_ = true;
}

void Analytics::Survey::Reset() { opened_ = false; }

}  // namespace Core::Backend
