/*
 * Limits waits on the older web requests by a game-time deadline, and builds the addresses and log
 * lines that go with them, reading user, schedule and language from JSMediator afresh at each
 * call.
 */
#include "login/older_requests.h"

#include "app/app_log.h"
#include "app/js_mediator.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/web/legacy_web_request.h"

namespace Core::OlderRequests {

// The condition holds its own copy of the shared pointer, so the request stays alive even if the
// caller lets go of it during the wait. Being done is tested before the deadline: a request that
// finishes just as time runs out keeps its answer instead of being disposed.
engine::detail::SimpleWait<engine::WaitSpec::Kind::Until> WaitForRequest(const Request& request,
                                                                         double seconds) {
  const double deadline = engine::Time::time() + seconds;
  return {0, [request, deadline] {
            if (request->IsDone()) return true;
            if (engine::Time::time() < deadline) return false;
            request->Dispose();
            return true;
          }};
}

// The upper bound is left out of the draw, so 10000 never comes up.
std::string RandomQueryValue() { return std::to_string(engine::Random::Range(1, 10000)); }

std::string SessionStartAddress(const std::string& root, const std::string& resource,
                                bool recover) {
  return root + resource + "?id=" + std::to_string(JSMediator::UserDataId()) +
         "&scheduleId=" + std::to_string(JSMediator::ScheduleId()) +
         "&language=" + JSMediator::Language() + "&recover=" + (recover ? "True" : "False");
}

void ReportNoPlaythrough(const std::string& logPrefix) {
  const std::string line = "Could not create playthrough for user: " +
                           std::to_string(JSMediator::UserDataId()) +
                           " schedule: " + std::to_string(JSMediator::ScheduleId()) +
                           " language: " + JSMediator::Language();
  // The same line goes to both logs, but only the engine's carries the prefix.
  LogError(logPrefix, line);
  AppLog::Critical(line);
}

void LogInfo(const std::string& where, const std::string& message) {
  engine::Debug::Log(where + " ~ " + message);
}

void LogWarning(const std::string& where, const std::string& message) {
  engine::Debug::LogWarning(where + " ~ " + message);
}

void LogError(const std::string& where, const std::string& message) {
  engine::Debug::LogError(where + " ~ " + message);
}

}  // namespace Core::OlderRequests
