#pragma once

#include "devplatform/dev_platform_config.h"
#include "devplatform/platform_store.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace devplatform {

class Router;

// The older services the app still speaks: the score service's "sim/..." session protocol and
// tag tracking, the account and user resources, the password reset, the bug-report mail
// resource "api/mails", the remote log "log.jsonp" and the analytics gateway
// "prod/scheduleevent". They record what arrives and answer as the app expects (plain
// "success" texts, "id,recover" for a new session, JSON where the app reads JSON).
class LegacyService {
 public:
  LegacyService(PlatformStore& store, const DevPlatformConfig& config);

  void Register(Router& router);

  // Largest log text kept of one bug report.
  static constexpr std::size_t kMaxKeptLogBytes = 1024 * 1024;

 private:
  void Ping(const httplib::Request& req, httplib::Response& res);
  void StartSession(const httplib::Request& req, httplib::Response& res);
  void Recover(const httplib::Request& req, httplib::Response& res);
  void Save(const httplib::Request& req, httplib::Response& res, const std::string& kind);
  void StopSession(const httplib::Request& req, httplib::Response& res);
  void Track(const httplib::Request& req, httplib::Response& res);
  void HasSurvey(const httplib::Request& req, httplib::Response& res);
  void SessionInfo(const httplib::Request& req, httplib::Response& res);
  void SessionInfoUser(const httplib::Request& req, httplib::Response& res);
  void ChangePassword(const httplib::Request& req, httplib::Response& res);
  void RegisterUser(const httplib::Request& req, httplib::Response& res);
  void UserData(const httplib::Request& req, httplib::Response& res);
  void HasPlayed(const httplib::Request& req, httplib::Response& res);
  void Schedule(const httplib::Request& req, httplib::Response& res);
  void ResetPassword(const httplib::Request& req, httplib::Response& res);
  void Mail(const httplib::Request& req, httplib::Response& res);
  void RemoteLog(const httplib::Request& req, httplib::Response& res);
  void AnalyticsEvent(const httplib::Request& req, httplib::Response& res);

  PlatformStore& store_;
  const DevPlatformConfig& config_;
};

}  // namespace devplatform
