#include "backend/api/web_request_promise_extensions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "backend/api/web_request_exception.h"
#include "foundation/argument_exception.h"
#include "foundation/execute.h"

namespace Core::Networking {
namespace {

bool HasFailed(const engine::WebRequest& request) {
  return request.IsNetworkError() || request.IsHttpError();
}

}  // namespace

WebRequestPromiseExtensions::RequestPromise WebRequestPromiseExtensions::Promise(
    engine::WebRequest::Ptr request) {
  if (!request) throw ArgumentNullException("request");
  if (request->IsDone()) {
    if (HasFailed(*request)) return RequestPromise::Rejected(WebRequestException(request));
    return RequestPromise::Resolved(request);
  }
  return WebRequestPromise::Send(std::move(request));
}

WebRequestPromiseExtensions::RequestPromise WebRequestPromiseExtensions::WebRequestPromise::Send(
    engine::WebRequest::Ptr request) {
  auto self = std::make_shared<WebRequestPromise>();
  RequestPromise promise = self->promise_;
  // A request already in flight is followed, not sent a second time.
  self->operation_ =
      request->IsModifiable() ? request->Send() : engine::WebRequestAsyncOperation(request);
  // The progress entry holds the state only weakly: the completion listener owns it.
  std::weak_ptr<WebRequestPromise> weak = self;
  self->progressExecution_ = Core::Utilities::Execute::Until(
      [weak] {
        auto state = weak.lock();
        return !state || !state->promise_.IsPending();
      },
      [weak] {
        auto state = weak.lock();
        if (!state || !state->promise_.IsPending()) return;
        const float progress = state->operation_.Progress();
        if (std::fabs(progress - state->lastProgress_) > std::numeric_limits<float>::epsilon()) {
          state->lastProgress_ = progress;
          state->promise_.ReportProgress(progress);
        }
      },
      nullptr);
  self->completionListener_ = self->operation_.AddCompletedListener(
      [self](engine::WebRequest& finished) { self->Complete(finished); });
  return promise;
}

void WebRequestPromiseExtensions::WebRequestPromise::Complete(engine::WebRequest& request) {
  operation_.RemoveCompletedListener(completionListener_);
  operation_ = {};
  if (progressExecution_) {
    progressExecution_->Cancel();
    progressExecution_.reset();
  }
  if (!promise_.IsPending()) return;
  engine::WebRequest::Ptr owner = request.shared_from_this();
  if (HasFailed(request)) {
    promise_.Reject(WebRequestException(owner));
  } else {
    promise_.Resolve(owner);
  }
}

bool WebRequestPromiseExtensions::IsTimedOut(const engine::WebRequest& request) {
  if (!request.IsNetworkError()) return false;
  std::string error = request.Error();
  std::transform(error.begin(), error.end(), error.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return error.find("timeout") != std::string::npos;
}

}  // namespace Core::Networking
