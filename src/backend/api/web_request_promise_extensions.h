#pragma once

#include <memory>

#include "engine/promise/promise.h"
#include "engine/web/web_request.h"

namespace Core::Utilities {
class IDeferredExecution;
}

namespace Core::Networking {

// Sends web requests as promises: resolved with the finished request, rejected with a
// WebRequestException for a network error or an HTTP error status (400 and above).
class WebRequestPromiseExtensions {
 public:
  using RequestPromise = engine::Promise<engine::WebRequest::Ptr>;

  // The promise of one request in flight. It reports the download progress once per frame
  // through the scheduler while pending.
  class WebRequestPromise {
   public:
    static RequestPromise Send(engine::WebRequest::Ptr request);

   private:
    void Complete(engine::WebRequest& request);

    RequestPromise promise_;
    engine::WebRequestAsyncOperation operation_;
    int completionListener_ = 0;
    std::shared_ptr<Core::Utilities::IDeferredExecution> progressExecution_;
    float lastProgress_ = 0;
  };

  // A request that has already failed is rejected at once and one that is done resolved at once;
  // neither is sent again. Others are sent. Never throws for a failed request.
  static RequestPromise Promise(engine::WebRequest::Ptr request);
  // A network error whose text contains "timeout" (any case).
  static bool IsTimedOut(const engine::WebRequest& request);
};

}  // namespace Core::Networking
