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
// request's body has been read, and may answer the request instead, or let the handler run and
// have its answer cut off afterwards (the test switches). Patterns are regular expressions
// matched against the whole path.
class Router {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  enum class Verdict {
    Run,         // the handler answers
    Answered,    // the guard has dealt with the request; the handler must not run
    RunThenCut,  // the handler runs, then the cutter takes the answer away
  };
  using Guard = std::function<Verdict(const httplib::Request&, httplib::Response&)>;
  using Cutter = std::function<void(const httplib::Request&, httplib::Response&)>;

  explicit Router(httplib::Server& server, Guard guard = nullptr, Cutter cutter = nullptr);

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
  Cutter cutter_;
};

}  // namespace devplatform
