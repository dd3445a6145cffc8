#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace engine {

class WebRequest;

// Drives every request in flight on libcurl's multi interface. The frame loop calls Poll() once
// a frame on the main thread; completion listeners run inside it.
class WebRequestPump {
 public:
  // Moves all transfers on without blocking and runs the listeners of finished requests.
  static void Poll();
  // Test and tool helper: polls (waiting on the sockets between polls) until `done` holds or
  // `maxSeconds` of real time have passed. Returns whether `done` held.
  static bool RunUntil(const std::function<bool()>& done, double maxSeconds = 30.0);
  static bool WaitFor(const WebRequest& request, double maxSeconds = 30.0);

  static std::size_t InFlightCount();
  // Aborts every request in flight (at application quit, or between tests).
  static void AbortAll();
  // Closes the connections kept open for reuse, when nothing is in flight (a server that is
  // stopping then need not wait for them to time out). Returns whether it could.
  static bool CloseIdleConnections();
  // Parallel connections per host; more requests queue. Browsers use about six.
  static void SetMaxConnectionsPerHost(long count);

 private:
  friend class WebRequest;
  static void Initialize();
  static bool Add(const std::shared_ptr<WebRequest>& request);
  static void Remove(WebRequest& request);
  static void QueueCompletion(std::shared_ptr<WebRequest> request);
};

}  // namespace engine
