#pragma once

#include <memory>
#include <string>

#include "engine/core/routine.h"

namespace engine {
class LegacyWebRequest;
}

namespace Core {

// What the older sign-in and launcher screens share about the older services' requests.
namespace OlderRequests {

using Request = std::shared_ptr<engine::LegacyWebRequest>;

// Waits until `request` is done or `seconds` of game time have passed; a request still running
// then is dropped, and reads as failed with "Request aborted". The requests have no time-out of
// their own, so every wait of the screens goes through here.
engine::detail::SimpleWait<engine::WaitSpec::Kind::Until> WaitForRequest(const Request& request,
                                                                         double seconds);

// The random value from 1 to 9999 that content requests carry after "?time=".
std::string RandomQueryValue();

// The score service's session start for the session's user, schedule and language:
// `root` + `resource` + "?id=...&scheduleId=...&language=...&recover=True|False".
std::string SessionStartAddress(const std::string& root, const std::string& resource,
                                bool recover);

// "Could not create playthrough for user: ... schedule: ... language: ...", logged at error level
// and at the application log's critical level.
void ReportNoPlaythrough(const std::string& logPrefix);

// "<type>.<member> ~ <message>" at message, warning or error level.
void LogInfo(const std::string& where, const std::string& message);
void LogWarning(const std::string& where, const std::string& message);
void LogError(const std::string& where, const std::string& message);

}  // namespace OlderRequests
}  // namespace Core
