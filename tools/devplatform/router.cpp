#include "devplatform/router.h"

#include <httplib.h>

namespace devplatform {

Router::Router(httplib::Server& server, Guard guard) : server_(server), guard_(std::move(guard)) {}

Router::Handler Router::Guarded(Handler handler) const {
  if (!guard_) return handler;
  return [guard = guard_, handler = std::move(handler)](const httplib::Request& req,
                                                        httplib::Response& res) {
    if (guard(req, res)) return;
    handler(req, res);
  };
}

void Router::Get(const std::string& pattern, Handler handler) {
  server_.Get(pattern, Guarded(std::move(handler)));
}

void Router::Post(const std::string& pattern, Handler handler) {
  server_.Post(pattern, Guarded(std::move(handler)));
}

void Router::Put(const std::string& pattern, Handler handler) {
  server_.Put(pattern, Guarded(std::move(handler)));
}

void Router::Patch(const std::string& pattern, Handler handler) {
  server_.Patch(pattern, Guarded(std::move(handler)));
}

}  // namespace devplatform
