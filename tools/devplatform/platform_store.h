#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "devplatform/dev_platform_config.h"
#include "devplatform/sqlite_database.h"

namespace devplatform {

struct UserRecord {
  std::int64_t id = 0;
  std::string email;
  std::string username;
  std::string firstName;
  std::string lastName;
  std::string department;
  std::string country;
  std::string phoneNumber;
  std::string companyNameKey;
  std::int64_t scheduleId = 0;
  std::optional<std::int64_t> highScore;
};

struct PlaythroughRecord {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  std::string scenario;
  std::int64_t scenarioId = 0;
  std::int64_t scheduleId = 0;
  std::string state;  // "Created", "Started", "Updated" or "Stopped"
  nlohmann::json scores = nlohmann::json::array();
  std::string createdAt;
  std::string updatedAt;
  int patchCount = 0;
};

struct LegacySessionRecord {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  std::int64_t scheduleId = 0;
  std::string language;
  bool closed = false;
  std::int64_t score = 0;
};

// Everything that arrived at a recording resource (analytics, tags, mails, logs, saves...).
struct EventRecord {
  std::int64_t id = 0;
  std::string kind;
  std::optional<std::int64_t> userId;
  nlohmann::json payload;
  std::string receivedAt;
};

// The server's state in one SQLite file, so a learner's data survives restarts. Every method is
// safe to call from the server's worker threads (one connection, one lock). Failures of the
// database surface as SqliteError.
class PlatformStore {
 public:
  // Opens or creates the file and its tables; throws SqliteError when it cannot.
  PlatformStore(const std::string& path, std::string defaultCompany, std::int64_t defaultSchedule);

  // Users and credentials.
  std::int64_t UpsertUser(const UserSeed& seed);
  void AddAccessToken(std::int64_t userId, const std::string& token);
  std::string IssueAccessToken(std::int64_t userId);
  std::optional<UserRecord> UserByAccessToken(const std::string& token);
  std::optional<UserRecord> UserById(std::int64_t id);
  // By e-mail or user name, ignoring case.
  std::optional<UserRecord> UserByLogin(const std::string& login);
  std::optional<UserRecord> UserByPhone(const std::string& phone);
  std::vector<UserRecord> UsersOfCompany(const std::string& companyNameKey);
  bool CheckPassword(std::int64_t userId, const std::string& password);
  void SetPassword(std::int64_t userId, const std::string& password);

  // Server-synced preferences: one JSON document per user.
  std::optional<std::string> Prefs(std::int64_t userId);
  void SetPrefs(std::int64_t userId, const std::string& document);

  // REST playthroughs.
  PlaythroughRecord CreatePlaythrough(std::int64_t userId, const std::string& scenario,
                                      std::int64_t scheduleId);
  std::optional<PlaythroughRecord> Playthrough(std::int64_t id);
  PlaythroughRecord UpdatePlaythrough(std::int64_t id, const std::string& state,
                                      const nlohmann::json& scores);
  std::vector<PlaythroughRecord> Playthroughs();

  // The older score service's sessions and their saved packets.
  LegacySessionRecord OpenLegacySession(std::int64_t userId, std::int64_t scheduleId,
                                        const std::string& language);
  std::optional<LegacySessionRecord> LegacySession(std::int64_t id);
  std::optional<LegacySessionRecord> LatestOpenLegacySession(std::int64_t userId,
                                                             std::int64_t scheduleId);
  void SaveLegacyData(std::int64_t sessionId, const std::string& kind,
                      const std::vector<std::pair<std::string, std::string>>& fields);
  std::vector<std::pair<std::string, std::string>> LegacyData(std::int64_t sessionId,
                                                              const std::string& kind);
  void CloseLegacySession(std::int64_t id, std::int64_t score);
  bool HasPlayed(std::int64_t userId, std::int64_t scheduleId);

  void SetSurveyCompleted(std::int64_t userId, std::int64_t scheduleId, bool completed);
  bool SurveyCompleted(std::int64_t userId, std::int64_t scheduleId);

  // Recorded arrivals, oldest first; an empty kind lists all.
  std::int64_t RecordEvent(const std::string& kind, std::optional<std::int64_t> userId,
                           const nlohmann::json& payload);
  std::vector<EventRecord> Events(const std::string& kind = {});

  static std::string UtcNow();

 private:
  std::optional<UserRecord> QueryUser(const char* sql, const std::string& value);
  std::optional<UserRecord> QueryUser(const char* sql, std::int64_t value);
  std::int64_t ScenarioIdLocked(const std::string& token);
  std::optional<PlaythroughRecord> PlaythroughLocked(std::int64_t id);

  std::mutex mutex_;
  SqliteDatabase db_;
  std::string defaultCompany_;
  std::int64_t defaultSchedule_;
};

}  // namespace devplatform
