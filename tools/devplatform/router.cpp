/*
 * Registers each handler on the server wrapped in the guard, so the four verb methods differ just
 * in the httplib call they make. The guard's verdict, taken afresh per request, decides whether
 * the handler runs and whether the cutter follows.
 */
#include "devplatform/router.h"

#include <httplib.h>

namespace devplatform {

Router::Router(httplib::Server& server, Guard guard, Cutter cutter)
    : server_(server), guard_(std::move(guard)), cutter_(std::move(cutter)) {}

Router::Handler Router::Guarded(Handler handler) const {
  if (!guard_) return handler;
  return [guard = guard_, cutter = cutter_, handler = std::move(handler)](
             const httplib::Request& req, httplib::Response& res) {
    const Verdict verdict = guard(req, res);
    if (verdict == Verdict::Answered) return;
    handler(req, res);
    // By now the handler has finished, so its effects stay even though its answer is taken away.
    if (verdict == Verdict::RunThenCut && cutter) cutter(req, res);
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
