/*
 * Forwards each call to the held request; an operation holding none reports itself done with
 * progress 1, and answers a new listener with id 0 without running or keeping it.
 */
#include "engine/web/web_request_async_operation.h"

#include "engine/web/web_request.h"

namespace engine {

bool WebRequestAsyncOperation::IsDone() const { return !request_ || request_->IsDone(); }

float WebRequestAsyncOperation::Progress() const { return request_ ? request_->Progress() : 1.0f; }

int WebRequestAsyncOperation::AddCompletedListener(CompletedHandler handler) const {
  return request_ ? request_->AddCompletedListener(std::move(handler)) : 0;
}

void WebRequestAsyncOperation::RemoveCompletedListener(int id) const {
  if (request_) request_->RemoveCompletedListener(id);
}

}  // namespace engine
