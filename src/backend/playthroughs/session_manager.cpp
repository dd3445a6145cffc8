/*
 * Runs a playthrough session against the score service, mostly as coroutines started from static
 * entry points. OpenSession repeats a start request until an answer yields an id, which lands in
 * the static s_sessionId; a positive value there is what counts as an open session, and it
 * outlives the manager object. Meanwhile SendScoreUpdate and AddSessionData fill a queue on the
 * instance. CloseSession saves the preferences, uploads that queue packet by packet, and goes on
 * to the stop request only if the whole queue went up. QuitToSurvey prepares a survey address and
 * quits; the page itself is opened from OnOnDestroy.
 */
#include "backend/playthroughs/session_manager.h"

#include <charconv>

#include "app/brisdal_sim.h"
#include "app/config.h"
#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "app/log.h"
#include "dialogs/storyline.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/preferences.h"
#include "engine/core/type_registry.h"
#include "engine/text/ascii_case.h"
#include "engine/web/web_form.h"
#include "foundation/extensions.h"
#include "scoring/achievement.h"
#include "scoring/achievement_manager.h"
#include "scoring/score_manager.h"
#include "scoring/score_renderer.h"

namespace Core::Utilities {
namespace {

using X = Core::Extension::Extensions;
using Core::Extension::Log;

// The lambda is called on the spot, so the type is registered as a side effect of initialising
// this constant.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<SessionManager>("Core.Utilities.SessionManager")
      .Field("CurrentScenario", &SessionManager::CurrentScenario);
  return true;
}();

// The playthrough id before the first "," of an open answer.
std::optional<std::int32_t> LeadingId(const std::string& answer) {
  // Without a comma, find returns npos and the whole answer is taken. For "812,Started" the comma
  // is at 3, so part is "812" and the result is 812.
  const std::string part = answer.substr(0, answer.find(','));
  std::int32_t id = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), id);
  // The number must fill the whole part: "812 " or "812x" stops from_chars early and gives no id,
  // as does a value beyond 32 bits.
  if (error != std::errc() || end != part.data() + part.size() || part.empty()) return std::nullopt;
  return id;
}

}  // namespace

void SessionManager::SessionManagerEvents::RemoveAllListeners() {
  onSessionOpened.RemoveAllListeners();
  onSessionClosed.RemoveAllListeners();
  onSessionDataSaved.RemoveAllListeners();
}

// ---------------------------------------------------------------- static face

void SessionManager::OpenSession(Completion onComplete) {
  (void)kRegistered;
  SessionManager& self = Instance();
  if (self.Traces(TraceLevel::Info)) engine::Debug::Log(Log::Method(&self, "OpenSession"));
  // An open session is answered at once, so onComplete can run before OpenSession returns.
  if (IsSessionOpen()) {
    if (self.Traces(TraceLevel::Warning))
      engine::Debug::LogWarning("Session is already opened : " + std::to_string(s_sessionId));
    X::SafeInvoke(onComplete, true);
    return;
  }
  // The routine is virtual: with a SessionManagerAWS as the instance, this same call runs the REST
  // version.
  self.StartRoutine(self.OpenSessionOnServer(std::move(onComplete)), "OpenSessionOnServer");
}

void SessionManager::CloseSession(Completion onComplete) {
  SessionManager& self = Instance();
  if (self.Traces(TraceLevel::Info)) engine::Debug::Log(Log::Method(&self, "CloseSession"));
  // With nothing to close, the call ends here and onComplete is not invoked.
  if (!IsSessionOpen()) {
    if (self.Traces(TraceLevel::Warning)) engine::Debug::LogWarning("No active session to close.");
    return;
  }
  self.StartRoutine(self.SaveAndClose(std::move(onComplete)), "SaveAndClose");
}

void SessionManager::QuitToSurvey() {
  SessionManager& self = Instance();
  self.StartRoutine(self.GoToSurveyAndQuit(), "GoToSurveyAndQuit");
}

bool SessionManager::AddSessionData(SessionDataPtr sessionData) {
  if (!IsSessionOpen() || !sessionData) return false;
  auto& queue = Instance().sessionDatasToSave_;
  // Packets are compared by pointer, not by content: two packets with equal data both go in. A
  // packet being uploaded has already left the queue, so it isn't found here.
  for (const SessionDataPtr& queued : queue)
    if (queued == sessionData) return false;
  queue.push_back(std::move(sessionData));
  return true;
}

// Adopts a playthrough that already exists on the server: no request is sent and no event is
// raised. Zero and negative ids are ignored, as they would read as closed.
void SessionManager::ForceSessionOpen(std::int32_t playthroughId) {
  if (playthroughId > 0) s_sessionId = playthroughId;
}

void SessionManager::AddOnSessionOpened(SceneAction<> listener) {
  Instance().events.onSessionOpened.AddListener(std::move(listener));
}
void SessionManager::RemoveOnSessionOpened(const SceneAction<>& listener) {
  if (Exists()) Instance().events.onSessionOpened.RemoveListener(listener);
}
void SessionManager::AddOnSessionClosed(SceneAction<> listener) {
  Instance().events.onSessionClosed.AddListener(std::move(listener));
}
void SessionManager::RemoveOnSessionClosed(const SceneAction<>& listener) {
  if (Exists()) Instance().events.onSessionClosed.RemoveListener(listener);
}
void SessionManager::AddOnSessionDataSaved(SceneAction<> listener) {
  Instance().events.onSessionDataSaved.AddListener(std::move(listener));
}
void SessionManager::RemoveOnSessionDataSaved(const SceneAction<>& listener) {
  if (Exists()) Instance().events.onSessionDataSaved.RemoveListener(listener);
}

void SessionManager::ResetStatics() {
  // Zero means no session yet, whereas Closed leaves -1; IsSessionOpen treats both as closed.
  // Queue, listeners and survey state belong to the instance and stay untouched.
  s_sessionId = 0;
  s_sessionScore = 0;
}

// ---------------------------------------------------------------- lifecycle

void SessionManager::OnStart() {
  // The id is static, so a manager started in a later scene finds the session still open and must
  // not replace it. The carried id is used only when there is none.
  if (IsSessionOpen()) {
    engine::Debug::Log("[PlaythroughId=" + std::to_string(DataCarrier::playthroughId) + "]");
  } else if (DataCarrier::playthroughId > 0) {
    engine::Debug::Log(engine::FormatArgs(
        "Start().ForceSessionOpen({0}) (Fetched from DataCarrier)", DataCarrier::playthroughId));
    ForceSessionOpen(DataCarrier::playthroughId);
  }
}

void SessionManager::OnOnDestroy() {
  events.RemoveAllListeners();
  if (openSurveyOnShutdown_ && !surveyUrl_.empty() && !JSMediator::HasSurveyBeenOpenedOnQuit()) {
    // The flag is set before the page opens and lives outside this object, so another manager
    // destroyed later doesn't open the survey a second time.
    JSMediator::SetHasSurveyBeenOpenedOnQuit(true);
    engine::Application::OpenURL(surveyUrl_);
  }
}

// ---------------------------------------------------------------- protocol

std::string SessionManager::StartPlaythroughRequestString() const {
  // The root is joined without a separator, so it has to end in a slash. User 7 and schedule 12
  // give "sim/start?id=7&scheduleId=12&language=...".
  return JSMediator::URLScoreDB() + "sim/start?id=" + std::to_string(JSMediator::UserDataId()) +
         "&scheduleId=" + std::to_string(JSMediator::ScheduleId()) +
         "&language=" + JSMediator::Language() + "&recover=False";
}

std::string SessionManager::StopPlaythroughRequestString() const {
  // Reads the live id and score, so it has to be built before Closed overwrites the id with -1.
  return JSMediator::URLScoreDB() + "sim/stop?playthroughId=" + std::to_string(s_sessionId) +
         "&score=" + std::to_string(s_sessionScore);
}

// Nothing is sent here. Each call makes new packets, so calling twice before a close queues two
// sets, and without an open session AddSessionData turns them all away.
void SessionManager::SendScoreUpdate() {
  if (ScoreManager* scores = ScoreManager::Exists() ? ScoreManager::Instance() : nullptr) {
    auto packet = std::make_shared<SessionData>();
    for (const auto& readout : scores->ScoreRendrers) {
      // The readout's name is the form key, so of two readouts with the same name the later one
      // wins.
      if (readout) packet->Data[readout->Name()] = std::to_string(readout->ScoreModificator());
    }
    AddSessionData(packet);
  }
  BrisdalSim* hub = BrisdalSim::Exists() ? BrisdalSim::Instance() : nullptr;
  AchievementManager* achievements = hub ? hub->AchievementManager().Get() : nullptr;
  if (achievements && !achievements->GetAchievements().empty()) {
    auto packet = std::make_shared<SessionData>();
    packet->Name = "achievement";
    for (const auto& achievement : achievements->GetAchievements()) {
      if (!achievement) continue;
      // A certified achievement is reported as 3 whatever its current level; an uncertified one at
      // level 1 is reported as "1".
      packet->Data[achievement->SystemName()] =
          std::to_string(achievement->IsCertified() ? 3 : achievement->CurrentLevel());
    }
    AddSessionData(packet);
  } else if (Traces(TraceLevel::Verbose)) {
    engine::Debug::LogWarning("No achievements to save ...");
  }
  if (const std::optional<std::array<int, 3>> moods = MoodSummary()) {
    auto packet = std::make_shared<SessionData>();
    packet->Name = "moods";
    for (std::size_t i = 0; i < moods->size(); ++i) {
      // Produces the fixed keys mood0, mood1 and mood2, in the order of the summary array.
      packet->Data["mood" + std::to_string(i)] = std::to_string((*moods)[i]);
    }
    AddSessionData(packet);
  } else if (Traces(TraceLevel::Verbose)) {
    engine::Debug::LogWarning("No moods to save ...");
  }
}

std::optional<std::array<int, 3>> SessionManager::MoodSummary() const {
  Storyline* storyline = BrisdalSim::Exists() ? Storyline::HubStoryline() : nullptr;
  if (!storyline) return std::nullopt;
  std::optional<std::array<int, 3>> counts = storyline->GetMoodSummary();
  if (!counts) return std::nullopt;
  // AddRecoveredMoods is asked only when there are recovered moods. If it refuses them, a warning
  // is logged and counts is still returned, so the moods packet goes out anyway.
  if (!storyline->RecoveredMoods.empty() && !storyline->AddRecoveredMoods(*counts)) {
    engine::Debug::LogWarning("Unexpected Moods count " +
                              std::to_string(storyline->RecoveredMoods.size()) +
                              " ignoring recovered moods.");
  }
  return counts;
}

// Shared by both protocol variants. A failure here doesn't end the retry loop of the calling
// routine, so one open can report false several times before it reports true.
void SessionManager::OpenAttemptEnded(int attempt, std::optional<std::int32_t> id,
                                      const std::string& error, const Completion& onComplete) {
  if (!id) {
    engine::Debug::LogError("FAILED TO OPEN SESSION (Attempt:" + std::to_string(attempt) +
                            ") -> ERROR: " + error);
    X::SafeInvoke(onComplete, false);
    return;
  }
  // The id is stored before anyone is told, so the completion and the listeners already see an
  // open session; it also ends the caller's retry loop.
  s_sessionId = *id;
  engine::Debug::Log("OPENED SESSION: " + std::to_string(*id));
  X::SafeInvoke(onComplete, true);
  events.onSessionOpened.Invoke();
}

void SessionManager::StopAttemptStarted(int attempt) const {
  if (Traces(TraceLevel::Info))
    engine::Debug::Log("Attempting to stop playthrough. Try nr. " + std::to_string(attempt) + ".");
}

void SessionManager::Closed(const Completion& onComplete) {
  // Set first, so that the completion and the listeners, which run next in that order, find the
  // session closed.
  s_sessionId = -1;
  X::SafeInvoke(onComplete, true);
  events.onSessionClosed.Invoke();
  if (Traces(TraceLevel::Info)) engine::Debug::Log("Closed session successfully!");
}

// True tells the calling routine that the close is dealt with and no stop request is due. The
// session id is left as it is and onSessionClosed is not raised.
bool SessionManager::CloseOffline(const Completion& onComplete) const {
  if (!JSMediator::IsOffline()) return false;
  engine::Debug::Log("Scores Saved Offline");
  X::SafeInvoke(onComplete, true);
  return true;
}

engine::Routine SessionManager::OpenSessionOnServer(Completion onComplete) {
  if (IsSessionOpen()) {
    engine::Debug::LogWarning("Session already open: " + std::to_string(s_sessionId));
    X::SafeInvoke(onComplete, true);
    co_return;
  }
  // The loop ends through the session id, which OpenAttemptEnded sets on success. Ten tries of up
  // to ten one-second waits bound the whole open to about 100 seconds.
  for (int attempt = 0; attempt < kMaxTries && !IsSessionOpen(); ++attempt) {
    auto request = std::make_shared<engine::LegacyWebRequest>(StartPlaythroughRequestString());
    // Completion is noticed only between one-second waits: an answer after 3.4 s is picked up at
    // about 4 s.
    for (int waited = 0; waited < kTrySeconds && !request->IsDone(); ++waited)
      co_await engine::WaitForSeconds(1);
    // A request still running after the try's time is abandoned without a call.
    if (!request->IsDone()) continue;
    // The text is parsed only if the request reported no error. An unreadable answer gives no id
    // and counts as a failed attempt, with the text quoted in the log.
    const std::optional<std::int32_t> id =
        request->Error().empty() ? LeadingId(request->Text()) : std::nullopt;
    OpenAttemptEnded(
        attempt, id,
        request->Error().empty() ? "not a playthrough id: " + request->Text() : request->Error(),
        onComplete);
  }
}

engine::Routine SessionManager::CloseSessionOnServer(Completion onComplete) {
  if (CloseOffline(onComplete)) co_return;
  // Built once, so every try stops the same playthrough with the same score even if the static
  // score changes during the waits.
  const std::string url = StopPlaythroughRequestString();
  if (Traces(TraceLevel::Info)) engine::Debug::Log("STOP REQUEST: " + url);
  for (int attempt = 1; attempt <= kMaxTries && IsSessionOpen(); ++attempt) {
    StopAttemptStarted(attempt);
    auto request = std::make_shared<engine::LegacyWebRequest>(url);
    for (int waited = 0; waited < kTrySeconds && !request->IsDone(); ++waited)
      co_await engine::WaitForSeconds(1);
    if (request->IsDone() && X::Successful(*request)) {
      // The routine must leave right after this: a listener may have adopted a new session, and
      // the loop condition would then hold again for the old address.
      Closed(onComplete);
      co_await engine::NextFrame();
      co_return;
    }
  }
  // Still open here means that all tries were used up. If the session was ended elsewhere during
  // the waits, this is not a failure.
  if (IsSessionOpen()) {
    engine::Debug::LogError("Failed to close session!");
    X::SafeInvoke(onComplete, false);
  }
}

// ---------------------------------------------------------------- close and packets

engine::Routine SessionManager::SaveAndClose(Completion onComplete) {
  if (Traces(TraceLevel::Verbose)) engine::Debug::Log("SAVE AND FINISH");
  engine::Preferences::Save();
  // A routine hands back no value, so the result travels through a flag that both coroutines own;
  // it stays valid whichever of them ends first.
  auto uploaded = std::make_shared<bool>(false);
  // The upload has to finish before the close, because each packet is sent under the id of the
  // open session.
  co_await StartRoutine(UploadSessionData(uploaded), "UploadSessionData");
  if (*uploaded) {
    co_await StartRoutine(CloseSessionOnServer(onComplete), "CloseSessionOnServer");
  } else {
    X::SafeInvoke(onComplete, false);
  }
}

engine::Routine SessionManager::UploadSessionData(std::shared_ptr<bool> success) {
  if (!IsSessionOpen()) {
    engine::Debug::LogError("Tried to save session datas but session is not open");
    *success = false;
    co_return;
  }
  // Failures are set aside until the loop is over. Putting them straight back into the queue would
  // keep the loop running for as long as the server refuses them.
  std::deque<SessionDataPtr> failed;
  // The live queue is checked on each pass, so packets added while a request is awaited go up in
  // the same run.
  while (!sessionDatasToSave_.empty()) {
    SessionDataPtr packet = sessionDatasToSave_.front();
    sessionDatasToSave_.pop_front();
    // The name becomes part of the path: an unnamed score packet goes to "sim/save", the one named
    // "moods" to "sim/savemoods".
    const std::string name = packet->Name.value_or("");
    engine::WebForm form;
    form.AddField("PlaythroughId", std::to_string(s_sessionId));
    X::AddFields(form, packet->Data);
    auto request = std::make_shared<engine::LegacyWebRequest>(
        JSMediator::URLScoreDB() + "sim/save" + name, form);
    // Unlike the open and stop requests, this wait has no time limit of its own and no retry
    // within the run.
    co_await engine::WaitUntilDone(request);
    if (X::Successful(*request)) {
      packet->IsSaved = true;
      if (Traces(TraceLevel::Info))
        engine::Debug::Log(engine::FormatArgs("Save {0} SUCCESS", name));
    } else {
      const std::string error = request->Error().empty() ? request->Text() : request->Error();
      engine::Debug::LogError(engine::FormatArgs("Save {0} ERROR: {1}", name, error));
      failed.push_back(std::move(packet));
      co_await engine::NextFrame();
    }
  }
  // Failed packets wait for the next close rather than being lost.
  sessionDatasToSave_ = std::move(failed);
  *success = sessionDatasToSave_.empty();
  if (*success) engine::Debug::Log("Successfully uploaded all datas to server");
}

// ---------------------------------------------------------------- survey

engine::Routine SessionManager::GoToSurveyAndQuit() {
  // Without a session there is no survey to offer, so the application quits at once.
  if (!IsSessionOpen()) {
    engine::Application::Quit();
    co_return;
  }
  const std::string root = JSMediator::URLScoreDB();
  // The fallback address, kept if the configuration has no link. Until openSurveyOnShutdown_ is
  // set, OnOnDestroy won't open it.
  surveyUrl_ = root + "?scheduleId=" + std::to_string(JSMediator::ScheduleId());
  const std::string statusUrl = root + "api/users/has_survey/" +
                                std::to_string(JSMediator::UserDataId()) + "/" +
                                std::to_string(JSMediator::ScheduleId());
  auto request = std::make_shared<engine::LegacyWebRequest>(statusUrl);
  co_await engine::WaitUntilDone(request);
  engine::Debug::Log("GoToSurveyAndQuit " + statusUrl);
  std::string link;
  // A failed status request counts as not completed, so the learner gets the normal survey link.
  // Otherwise "true" anywhere in the answer, in any letter case, means completed.
  if (!request->Error().empty() ||
      engine::ToLowerAscii(request->Text()).find("true") == std::string::npos) {
    engine::Debug::Log("Has Not Completed survey");
    link = Config::Instance().SurveyLink().value_or("");
  } else {
    engine::Debug::Log("Has Completed survey");
    link = Config::Instance().AlternativeSurveyLink().value_or("");
  }
  if (!link.empty()) {
    surveyUrl_ = engine::FormatArgs("{0}?userId={1}&scheduleId={2}&store={3}&region={4}&env={5}",
                                    link, JSMediator::UserDataId(), JSMediator::ScheduleId(),
                                    JSMediator::Store(), JSMediator::Region(),
                                    root.find("test") != std::string::npos ? "Test" : "Production");
  }
  if (!surveyUrl_.empty()) {
    // Copied before the access value is appended, so that the log line below doesn't contain it.
    const std::string withoutToken = surveyUrl_;
    surveyUrl_ += surveyUrl_.find('?') != std::string::npos ? "&" : "?";
    surveyUrl_ += "access=" + JSMediator::Access();
    engine::Debug::Log("SurveyUrl: " + withoutToken);
    // Has to be set before Quit, since OnOnDestroy reads it to decide whether to open the page.
    openSurveyOnShutdown_ = true;
  }
  engine::Application::Quit();
}

}  // namespace Core::Utilities
