#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/web/web_request.h"

namespace Core::Backend {

// Schedule events for the analytics gateway: small JSON records naming the user, schedule,
// playthrough and scenario an event belongs to, with a payload of its own. Fire and forget: no
// answer is read and nothing is retried. The gateway gets only its own key ("x-api-key"), none of
// the platform's credentials.
class Analytics {
 public:
  static constexpr const char* ApplicationTrainingBeginProcess = "ApplicationTrainingBeginProcess";
  static constexpr const char* ApplicationTrainingEndProcess = "ApplicationTrainingEndProcess";
  static constexpr const char* ApplicationTrainingClick = "ApplicationTrainingClick";
  static constexpr const char* Score = "Score";
  static constexpr const char* c_analyticsEventName = "DialogNodeSelection";

  // The gateway's root followed by "/prod/", and its key (settings).
  static std::string c_url();
  static std::string c_analyticsApiKey();

  enum class ValueTypes { None = 0, Positive = 1, Neutral = 2, Negative = 3 };

  // Base of payloads; written with the members of its actual class.
  class EventData {
   public:
    virtual ~EventData() = default;
    virtual nlohmann::ordered_json ToJson() const { return nlohmann::ordered_json::object(); }
  };

  class ScoreEventData : public EventData {
   public:
    std::string Id;
    std::string ScoreType;
    std::int32_t Value = 0;
    std::string ValueType;
    // Null when not given.
    std::optional<std::string> ContextType;
    std::optional<std::string> Context;
    std::optional<std::string> Description;

    nlohmann::ordered_json ToJson() const override;
  };

  struct DialogScore {
    std::string Name;
    std::int32_t Value = 0;
  };

  class DialogNodeSelectionEventData : public EventData {
   public:
    std::string NodeId;
    std::string ParentNodeId;
    std::string Color;
    std::vector<DialogScore> Scores;
    std::string BestSiblingId;
    std::vector<DialogScore> BestSiblingScores;

    nlohmann::ordered_json ToJson() const override;
  };

  struct ScheduleEvent {
    std::string ScenarioId;
    std::int32_t ScheduleId = 0;
    std::int32_t PlaythroughId = -1;
    std::int32_t UserId = 0;
    std::string EventName;
    std::shared_ptr<const Analytics::EventData> EventData;

    nlohmann::ordered_json ToJson() const;
  };

  // A survey page that can be opened once in the system browser.
  class Survey {
   public:
    static std::string Url;
    static bool IsRequired;
    static void Open();
    static void Reset();

   private:
    static bool opened_;
  };

  // Fills an event from the session and the current playthrough, logs it and sends it.
  static void FireScheduleEvent(const std::string& eventName,
                                std::shared_ptr<const EventData> eventData = nullptr);
  // Sends a ready event; the request is returned only for inspection.
  static engine::WebRequest::Ptr FireEvent(const ScheduleEvent& se);
  static void FireScoreEvent(const std::string& id, const std::string& scoreType,
                             std::int32_t value, ValueTypes valueType = ValueTypes::None,
                             const std::string& contextType = {}, const std::string& context = {},
                             const std::string& description = {});

  // Reports a node selection of the dialog engine; only player nodes produce an event. A node
  // gives IsPlayer, GetName() ("D{dialog}N{node}"), Scores (each with Name and Value) and
  // Meta.Color.
  template <class Node>
  static void SendSelectedNode(const Node& dialogNode);

 private:
  static std::string ScoresText(const std::vector<DialogScore>& scores);
};

template <class Node>
void Analytics::SendSelectedNode(const Node& dialogNode) {
  bool isPlayer;
  if constexpr (requires { dialogNode.IsPlayer(); }) {
    isPlayer = dialogNode.IsPlayer();
  } else {
    isPlayer = dialogNode.IsPlayer;
  }
  if (!isPlayer) return;
  auto data = std::make_shared<DialogNodeSelectionEventData>();
  data->NodeId = dialogNode.GetName();
  for (const auto& score : dialogNode.Scores) {
    data->Scores.push_back(
        DialogScore{std::string(score.Name), static_cast<std::int32_t>(score.Value)});
  }
  data->Color = std::string(dialogNode.Meta.Color);
  data->ParentNodeId = "notImplemented";
  data->BestSiblingId = "notImplemented";
  engine::Debug::Log("Selected node: " + data->NodeId);
  engine::Debug::Log("Scores: " + ScoresText(data->Scores));
  engine::Debug::Log("Color: " + data->Color);
  FireScheduleEvent(c_analyticsEventName, std::move(data));
}

}  // namespace Core::Backend
