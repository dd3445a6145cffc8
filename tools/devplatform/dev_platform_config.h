#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devplatform {

// A user put into the store at start-up (or later through the test API). An existing user with
// the same e-mail keeps its id and takes the new values; an empty password leaves the stored
// one as it is, and an empty access token adds none.
struct UserSeed {
  std::string email;
  std::string username;  // defaults to the e-mail when empty
  std::string password;
  std::string accessToken;
  std::string firstName;
  std::string lastName;
  std::string department;
  std::string country;  // ISO code; the national leaderboard groups by it
  std::string phoneNumber;
  std::string companyNameKey;   // defaults to the platform's default company when empty
  std::int64_t scheduleId = 0;  // defaults to the platform's default schedule when 0
  // A standing leaderboard value (co-workers who played before); the board shows the better of
  // it and the user's stopped playthroughs. None: only playthroughs count.
  std::optional<std::int64_t> highScore;
};

struct DevPlatformConfig {
  // Only loopback addresses make sense for this server; the default is the IPv4 one.
  std::string host = "127.0.0.1";
  int port = 0;  // 0: pick a free port (see DevPlatform::Port)
  // The SQLite file that keeps users, preferences, playthroughs and recorded events.
  std::string databasePath = "devplatform.sqlite";
  // Root of the content host (see README: <root>/<company>/<module>/Versions.xml ...).
  std::string dataRoot;
  // Expected value of the "API-Token" header of every REST request (64 characters, as the app
  // expects of a key). A deployment setting; the default only serves local runs.
  std::string apiToken = "devplatform0local0api0token00000000000000000000000000000000000000";
  // Expected value of the analytics gateway's "x-api-key" header (40 alphanumerics).
  std::string analyticsApiKey = "devplatformLocalAnalyticsKey000000000000";
  std::string defaultCompanyNameKey = "dovek";
  std::int64_t defaultScheduleId = 7813;
  std::int64_t productId = 7913;
  // JSON answered by "api/v1/applications/current"; empty: a plain default document.
  std::string applicationJson;
  // The one-time sign-in code every request for one gets, for scripted local runs that cannot
  // read the test resource; empty (the default): a fresh random code each time.
  std::string fixedVerificationCode;
  std::vector<UserSeed> users;
  // Serves the "/_test/..." switches and inspection resources.
  bool enableTestApi = true;
  // Largest accepted request body (the bug report carries a screenshot).
  std::size_t maxBodyBytes = 32u * 1024u * 1024u;
};

}  // namespace devplatform
