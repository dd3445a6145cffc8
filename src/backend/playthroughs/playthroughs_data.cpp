/*
 * Assembles the session playthrough's JSON text, with ordered_json keeping keys in insertion
 * order.
 */
#include "backend/playthroughs/playthroughs_data.h"

#include <nlohmann/json.hpp>

#include "engine/text/json.h"

namespace Core::Utilities {

std::string PlaythroughsData::ToJson() const {
  // An explicit array makes an empty score list print as [] instead of null.
  nlohmann::ordered_json scores = nlohmann::ordered_json::array();
  for (const ScoreData& score : sessionPlaythrough.scores) {
    nlohmann::ordered_json entry;
    entry["token"] = score.token;
    entry["max"] = score.max;
    entry["total"] = score.total;
    scores.push_back(std::move(entry));
  }
  nlohmann::ordered_json playthrough;
  playthrough["scenario"] = sessionPlaythrough.scenario;
  playthrough["state"] = sessionPlaythrough.state;
  playthrough["scores"] = std::move(scores);
  nlohmann::ordered_json document;
  document["sessionPlaythrough"] = std::move(playthrough);
  // Indent -1 keeps the output on one line; invalid UTF-8 becomes U+FFFD, where the default
  // handler would throw.
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Core::Utilities
