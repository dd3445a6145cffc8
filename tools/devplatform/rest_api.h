#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "devplatform/dev_platform_config.h"
#include "devplatform/platform_store.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace devplatform {

class Router;

// The platform's REST interface, version 1, below "/api/v1": the signed-in user, the
// server-synced preferences, sign-in by password or one-time code, the current application,
// the company leaderboard and the playthrough resources. Every request must carry the
// "API-Token" header; those that act for a user also "Authorization: Bearer <token>". Missing
// or unknown credentials answer 401 with {"success": false, "status", "message"}.
class RestApi {
 public:
  RestApi(PlatformStore& store, const DevPlatformConfig& config);

  void Register(Router& router);

  // The last one-time code sent to an e-mail address or phone number (none when expired).
  std::optional<std::string> VerificationCode(const std::string& contact);

  // JSON forms the app reads.
  static nlohmann::ordered_json PlaythroughJson(const PlaythroughRecord& record);
  static nlohmann::ordered_json UserJson(const UserRecord& user);
  // Checks a server-synced preference set and brings it into its wire form ("timeStamp",
  // "names", "values"); nothing when it is not one.
  static std::optional<nlohmann::ordered_json> NormalisePrefs(const std::string& text,
                                                              std::string& error);
  // Checks a list of playthrough scores and brings each into the seven-key form; nothing when
  // an entry is not a score.
  static std::optional<nlohmann::json> NormaliseScores(const nlohmann::json& scores,
                                                       std::string& error);
  static std::optional<std::string> NormaliseState(const std::string& state);

 private:
  struct Code {
    std::string code;
    std::int64_t userId = 0;
    std::chrono::steady_clock::time_point expires;
  };

  bool CheckApiToken(const httplib::Request& req, httplib::Response& res) const;
  std::optional<UserRecord> Authorize(const httplib::Request& req, httplib::Response& res);
  // The signed-in user's playthrough named by the path, or nothing with the answer written.
  std::optional<PlaythroughRecord> OwnedPlaythrough(const httplib::Request& req,
                                                    httplib::Response& res,
                                                    std::optional<UserRecord>& user);

  void GetMe(const httplib::Request& req, httplib::Response& res);
  void GetPrefs(const httplib::Request& req, httplib::Response& res);
  void SavePrefs(const httplib::Request& req, httplib::Response& res);
  void Token(const httplib::Request& req, httplib::Response& res);
  void SignIn(const httplib::Request& req, httplib::Response& res);
  void CurrentApplication(const httplib::Request& req, httplib::Response& res);
  void Leaderboard(const httplib::Request& req, httplib::Response& res);
  void CreatePlaythrough(const httplib::Request& req, httplib::Response& res);
  void ModifyPlaythrough(const httplib::Request& req, httplib::Response& res);
  void GetPlaythrough(const httplib::Request& req, httplib::Response& res);

  PlatformStore& store_;
  const DevPlatformConfig& config_;
  std::mutex codesMutex_;
  std::map<std::string, Code> codes_;
};

}  // namespace devplatform
