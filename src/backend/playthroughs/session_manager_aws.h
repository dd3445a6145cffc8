#pragma once

#include <optional>
#include <string>

#include "backend/playthroughs/playthroughs_data.h"
#include "backend/playthroughs/session_manager.h"

namespace Core::Utilities {

// The session manager over the platform's REST interface: the playthrough is created with a JSON
// POST and updated and stopped with JSON PATCH requests carrying the credential headers. Tries,
// waits, events, packets and survey are the base's. A success is an answer without network error
// and with a status below 400.
class SessionManagerAWS : public SessionManager {
 public:
  static constexpr std::int32_t kScoreMax = 1000;

  // Made by the open; a close or update of a session adopted from elsewhere starts one for the
  // current scenario.
  std::optional<PlaythroughsData> CurrentPlaythroughData;

 protected:
  std::string StartPlaythroughRequestString() const override;
  std::string StopPlaythroughRequestString() const override;
  void SendScoreUpdate() override;
  engine::Routine OpenSessionOnServer(Completion onComplete) override;
  engine::Routine CloseSessionOnServer(Completion onComplete) override;

 private:
  PlaythroughsData& Record();
  // The scene's score widgets as scores; false when the scene has none.
  bool SetScores();
  static bool IsSuccess(const engine::WebRequest& request);
};

}  // namespace Core::Utilities
