#pragma once

#include <httplib.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// An HTTP server on a free loopback port, served from a background thread. Register handlers
// on Server() before Start(); every request is also recorded so tests can check what arrived.
class LoopbackServer {
 public:
  struct RecordedRequest {
    std::string method;
    std::string path;
    httplib::Headers headers;
    httplib::Params params;
    std::string body;
    int status = 0;
  };

  LoopbackServer();
  // Serves through the given server (an httplib::SSLServer, say); `scheme` goes into Url().
  LoopbackServer(std::unique_ptr<httplib::Server> server, std::string scheme);
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer();

  httplib::Server& Server() { return *server_; }
  // Binds 127.0.0.1 on a free port and starts serving; returns the port (0 on failure).
  int Start();
  // Stops serving and joins the thread; safe to call twice.
  void Stop();

  int Port() const { return port_; }
  // "<scheme>://127.0.0.1:<port>" followed by `path`.
  std::string Url(const std::string& path = "/") const;

  std::vector<RecordedRequest> Requests() const;
  RecordedRequest LastRequest() const;
  std::size_t RequestCount() const;
  void ClearRequests();

 private:
  std::unique_ptr<httplib::Server> server_;
  std::string scheme_ = "http";
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
};

// A loopback port on which a connection is accepted by the kernel but never answered, for
// time-out tests. The socket closes with the object.
class SilentLoopbackPort {
 public:
  SilentLoopbackPort();
  SilentLoopbackPort(const SilentLoopbackPort&) = delete;
  SilentLoopbackPort& operator=(const SilentLoopbackPort&) = delete;
  ~SilentLoopbackPort();
  int Port() const { return port_; }
  std::string Url(const std::string& path = "/") const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A loopback port with nothing listening on it (connections are refused).
int UnusedLoopbackPort();

}  // namespace testsupport
