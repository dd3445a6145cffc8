#pragma once

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace devplatform {

class Router;

class FaultInjector;
class PlatformStore;
class RequestLog;
class RestApi;

// The "/_test/..." resources: the failure switches (POST "/_test/fail?count=N&status=S",
// "/_test/drop?count=N[&after=true]", "/_test/slow?ms=N", each with an optional "path" prefix, and
// "/_test/reset"), seeding (POST "/_test/users", "/_test/tokens", "/_test/surveys", and
// "/_test/prefs?user_id=N" with a preference set as the body, e.g. a learner record with chapters
// finished) and
// inspection (GET "/_test/playthroughs", "/_test/prefs?user_id=N", "/_test/events?kind=K",
// "/_test/requests", "/_test/verification_code?contact=C"). These requests are never subject
// to the switches themselves.
class TestControl {
 public:
  TestControl(FaultInjector& faults, PlatformStore& store, RestApi& rest, RequestLog& requests);

  void Register(Router& router);

 private:
  void Fail(const httplib::Request& req, httplib::Response& res);
  void Drop(const httplib::Request& req, httplib::Response& res);
  void Slow(const httplib::Request& req, httplib::Response& res);
  void Reset(const httplib::Request& req, httplib::Response& res);
  void AddUser(const httplib::Request& req, httplib::Response& res);
  void AddToken(const httplib::Request& req, httplib::Response& res);
  void Survey(const httplib::Request& req, httplib::Response& res);
  void Playthroughs(const httplib::Request& req, httplib::Response& res);
  void Prefs(const httplib::Request& req, httplib::Response& res);
  void SeedPrefs(const httplib::Request& req, httplib::Response& res);
  void Events(const httplib::Request& req, httplib::Response& res);
  void Requests(const httplib::Request& req, httplib::Response& res);
  void VerificationCode(const httplib::Request& req, httplib::Response& res);

  FaultInjector& faults_;
  PlatformStore& store_;
  RestApi& rest_;
  RequestLog& requests_;
};

}  // namespace devplatform
