#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devplatform/dev_platform_config.h"
#include "devplatform/fault_injector.h"
#include "devplatform/platform_store.h"
#include "devplatform/request_log.h"
#include "devplatform/router.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace devplatform {

class ContentHost;
class LegacyService;
class LoginPage;
class RestApi;
class TestControl;

// A loopback stand-in of the training platform: its REST interface, login page, content host,
// older score service, analytics gateway and mail resource on one port. Start() opens the
// database, seeds the configured users and serves from a background thread until Stop(), so it
// runs inside a test process as well as behind main(). Stopping and starting again (or a new
// instance on the same database file) keeps every user, preference and playthrough.
class DevPlatform {
 public:
  // Every fault a switch injects is kept as an event of this kind: {"fault": "status", "cut"
  // or "answer lost", "method", "path", "status" (not for a cut), "answer" (a lost answer's
  // JSON)}, so a test can tell which requests were hit, across restarts of the platform.
  static constexpr const char* kFaultEvent = "fault";
  static constexpr std::size_t kMaxRecordedAnswerBytes = 64 * 1024;

  explicit DevPlatform(DevPlatformConfig config);
  ~DevPlatform();
  DevPlatform(const DevPlatform&) = delete;
  DevPlatform& operator=(const DevPlatform&) = delete;

  // False (with a log line) when the database cannot be opened, the configuration is unusable
  // or the address cannot be bound.
  bool Start();
  void Stop();
  bool Running() const;
  // The bound port (the picked one when the configuration asked for 0); 0 when not running.
  int Port() const;
  // "http://127.0.0.1:<port>" with a trailing "/" left off.
  std::string BaseUrl() const;
  const DevPlatformConfig& Config() const { return config_; }

  // Seeding while running (throws std::logic_error when not started).
  std::int64_t AddUser(const UserSeed& seed);
  void AddAccessToken(std::int64_t userId, const std::string& token);
  void SetSurveyCompleted(std::int64_t userId, std::int64_t scheduleId, bool completed);

  // Failure switches; a non-empty prefix limits a switch to paths that begin with it.
  void FailNextRequests(int count, int status, const std::string& pathPrefix = {});
  // Dropped requests lose their connection in the middle of the answer; with `afterHandling`
  // they are handled first (their effects stay) and only the answer is lost.
  void DropNextRequests(int count, const std::string& pathPrefix = {}, bool afterHandling = false);
  void SetResponseDelay(std::chrono::milliseconds delay, const std::string& pathPrefix = {});
  void ClearFaults();

  // Inspection.
  std::vector<PlaythroughRecord> Playthroughs();
  std::optional<std::string> Prefs(std::int64_t userId);
  std::vector<EventRecord> Events(const std::string& kind = {});
  std::vector<RequestLogEntry> Requests() const;
  std::optional<std::string> VerificationCode(const std::string& contact);
  PlatformStore& Store();

 private:
  Router::Verdict ApplyFaults(const httplib::Request& req, httplib::Response& res);
  void RecordFault(const std::string& fault, const httplib::Request& req,
                   const httplib::Response& res);
  static bool CutConnection(const httplib::Request& req, int status);
  static void Cut(const httplib::Request& req, httplib::Response& res);
  void Serve();
  void ReleaseComponents();

  DevPlatformConfig config_;
  FaultInjector faults_;
  RequestLog requests_;
  std::unique_ptr<PlatformStore> store_;
  std::unique_ptr<RestApi> rest_;
  std::unique_ptr<LoginPage> login_;
  std::unique_ptr<ContentHost> content_;
  std::unique_ptr<LegacyService> legacy_;
  std::unique_ptr<TestControl> testControl_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::atomic<bool> serving_{false};
  int port_ = 0;
};

}  // namespace devplatform
