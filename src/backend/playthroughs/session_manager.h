#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/scene_event.h"
#include "engine/core/routine.h"
#include "engine/web/legacy_web_request.h"
#include "foundation/highlander.h"

namespace Core::Utilities {

// The older way of reporting a play to the score service: opens a session (a playthrough) with
// plain GET requests, queues data packets while it is open, uploads them when it closes, and can
// send the learner to the survey page when the app quits. Requests go below the session
// context's score-service root and poll once a second, giving up on a try after 10 s and after 10
// tries. Outcomes reach callers through completion callbacks; nothing throws. Main thread only.
//
// A packet whose upload fails stays queued and the close reports failure (the session stays
// open), so a later close sends it again instead of losing it.
class SessionManager : public Highlander<SessionManager> {
 public:
  enum class TraceLevel { Off = 0, Error = 1, Warning = 2, Info = 3, Verbose = 4 };
  using Completion = std::function<void(bool)>;

  struct SessionManagerEvents {
    SceneEvent<> onSessionOpened;
    SceneEvent<> onSessionClosed;
    // Declared for scenes that wire it; never raised.
    SceneEvent<> onSessionDataSaved;
    void RemoveAllListeners();
  };

  // One upload packet: no name for the scores, "achievement", "moods".
  struct SessionData {
    std::optional<std::string> Name;
    std::map<std::string, std::string> Data;
    bool IsSaved = false;
  };
  using SessionDataPtr = std::shared_ptr<SessionData>;

  static constexpr int kMaxTries = 10;
  static constexpr int kTrySeconds = 10;

  SessionManagerEvents events;
  TraceLevel logTraceLevel = TraceLevel::Verbose;
  std::string CurrentScenario;

  static std::int32_t SessionId() { return s_sessionId; }
  static bool IsSessionOpen() { return s_sessionId > 0; }
  static std::int32_t SessionScore() { return s_sessionScore; }
  static void SetSessionScore(std::int32_t score) { s_sessionScore = score; }

  static void OpenSession(Completion onComplete);
  static void CloseSession(Completion onComplete);
  static void QuitToSurvey();
  // False while no session is open and for a packet already queued.
  static bool AddSessionData(SessionDataPtr sessionData);
  static void ForceSessionOpen(std::int32_t playthroughId);

  // Listeners of the singleton's events; removing touches only a live singleton.
  static void AddOnSessionOpened(SceneAction<> listener);
  static void RemoveOnSessionOpened(const SceneAction<>& listener);
  static void AddOnSessionClosed(SceneAction<> listener);
  static void RemoveOnSessionClosed(const SceneAction<>& listener);
  static void AddOnSessionDataSaved(SceneAction<> listener);
  static void RemoveOnSessionDataSaved(const SceneAction<>& listener);

  std::size_t QueuedDataCount() const { return sessionDatasToSave_.size(); }
  const std::string& SurveyUrl() const { return surveyUrl_; }
  bool OpenSurveyOnShutdown() const { return openSurveyOnShutdown_; }

  void OnStart() override;
  void OnOnDestroy() override;

  // Forgets the static session (tests and a full restart).
  static void ResetStatics();

  // Queues the standard packets (the score readouts, the achievement levels and the characters'
  // moods, each when the scene has what it needs); they go up with the next close. Scene controls
  // call it; the REST variant replaces it.
  virtual void SendScoreUpdate();

 protected:
  // The protocol operations; the REST variant replaces them.
  virtual std::string StartPlaythroughRequestString() const;
  virtual std::string StopPlaythroughRequestString() const;
  virtual engine::Routine OpenSessionOnServer(Completion onComplete);
  virtual engine::Routine CloseSessionOnServer(Completion onComplete);

  bool Traces(TraceLevel level) const { return logTraceLevel >= level; }
  static void SetSessionId(std::int32_t id) { s_sessionId = id; }
  // Logs the close URL and stops with success when the session context is offline.
  bool CloseOffline(const Completion& onComplete) const;
  // An attempt that brought an id opens the session; one without logs `error`. Either way the
  // caller hears of it.
  void OpenAttemptEnded(int attempt, std::optional<std::int32_t> id, const std::string& error,
                        const Completion& onComplete);
  void StopAttemptStarted(int attempt) const;
  void Closed(const Completion& onComplete);

 private:
  // The characters' mood counts with an interrupted play's recovered counts; none without the
  // hub's storyline and its character list.
  std::optional<std::array<int, 3>> MoodSummary() const;
  engine::Routine SaveAndClose(Completion onComplete);
  engine::Routine UploadSessionData(std::shared_ptr<bool> success);
  engine::Routine GoToSurveyAndQuit();

  static inline std::int32_t s_sessionId = 0;
  static inline std::int32_t s_sessionScore = 0;

  bool openSurveyOnShutdown_ = false;
  std::string surveyUrl_;
  std::deque<SessionDataPtr> sessionDatasToSave_;
};

}  // namespace Core::Utilities
