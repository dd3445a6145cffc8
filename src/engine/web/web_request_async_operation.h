#pragma once

#include <functional>
#include <memory>

namespace engine {

class WebRequest;

// What Send() hands back: the request's progress and completion. Awaiting it is a predicate
// wait on IsDone(); completion listeners run on the main thread from WebRequestPump::Poll().
class WebRequestAsyncOperation {
 public:
  using CompletedHandler = std::function<void(WebRequest&)>;

  WebRequestAsyncOperation() = default;
  explicit WebRequestAsyncOperation(std::shared_ptr<WebRequest> request)
      : request_(std::move(request)) {}

  // An empty operation counts as done.
  bool IsDone() const;
  // 0 to 1 while downloading (0 when the size is unknown), 1 when done.
  float Progress() const;
  const std::shared_ptr<WebRequest>& Request() const { return request_; }

  // Runs once when the request completes; at once when it already has. Returns an id for removal.
  int AddCompletedListener(CompletedHandler handler) const;
  void RemoveCompletedListener(int id) const;

 private:
  std::shared_ptr<WebRequest> request_;
};

}  // namespace engine
