#pragma once

#include <functional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace devplatform {

// Registers handlers on the server, each behind an optional guard that runs first, once the
// request's body has been read, and may answer (or drop) the request instead (the test
// switches). Patterns are regular expressions matched against the whole path.
class Router {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  // True when the guard has dealt with the request and the handler must not run.
  using Guard = std::function<bool(const httplib::Request&, httplib::Response&)>;

  Router(httplib::Server& server, Guard guard);

  void Get(const std::string& pattern, Handler handler);
  void Post(const std::string& pattern, Handler handler);
  void Put(const std::string& pattern, Handler handler);
  void Patch(const std::string& pattern, Handler handler);

  // A handler that calls a member function of `self`.
  template <class T>
  static Handler Bind(T* self, void (T::*method)(const httplib::Request&, httplib::Response&)) {
    return [self, method](const httplib::Request& req, httplib::Response& res) {
      (self->*method)(req, res);
    };
  }

 private:
  Handler Guarded(Handler handler) const;

  httplib::Server& server_;
  Guard guard_;
};

}  // namespace devplatform
