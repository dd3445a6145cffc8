#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "engine/web/web_request_pump.h"

namespace testsupport {
namespace {

constexpr const char* kLoopback = "127.0.0.1";

// Opens a TCP socket bound to a free loopback port; returns the descriptor and sets `port`.
int BindLoopback(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

LoopbackServer::LoopbackServer() : LoopbackServer(std::make_unique<httplib::Server>(), "http") {}

LoopbackServer::LoopbackServer(std::unique_ptr<httplib::Server> server, std::string scheme)
    : server_(std::move(server)), scheme_(std::move(scheme)) {
  // A worker serving a kept-alive connection only notices a stop when the client closes it or
  // the keep-alive time runs out; keep that short.
  server_->set_keep_alive_timeout(1);
  server_->set_keep_alive_max_count(1000);
  // Replies go out in several writes; without this each small reply waits on a delayed ACK.
  server_->set_tcp_nodelay(true);
  // Recorded before the reply is written, so a client that has its answer finds it here.
  server_->set_post_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        requests_.push_back({request.method, request.path, request.headers, request.params,
                             request.body, response.status});
      });
}

LoopbackServer::~LoopbackServer() { Stop(); }

int LoopbackServer::Start() {
  if (thread_.joinable()) return port_;
  port_ = server_->bind_to_any_port(kLoopback);
  if (port_ <= 0) {
    port_ = 0;
    return 0;
  }
  // The socket listens from here on; connections queue until the thread accepts them.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  return port_;
}

void LoopbackServer::Stop() {
  if (!thread_.joinable()) return;
  // Stopping before the loop has started would leave it running with a closed socket.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Close the engine's idle connections to this server so its workers end at once.
  engine::WebRequestPump::CloseIdleConnections();
  server_->stop();
  thread_.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
  return scheme_ + "://" + kLoopback + ":" + std::to_string(port_) + path;
}

std::vector<LoopbackServer::RecordedRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

LoopbackServer::RecordedRequest LoopbackServer::LastRequest() const {
  std::lock_guard lock(mutex_);
  return requests_.empty() ? RecordedRequest{} : requests_.back();
}

std::size_t LoopbackServer::RequestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

void LoopbackServer::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

SilentLoopbackPort::SilentLoopbackPort() {
  fd_ = BindLoopback(port_);
  if (fd_ >= 0 && ::listen(fd_, 16) != 0) {
    ::close(fd_);
    fd_ = -1;
    port_ = 0;
  }
}

SilentLoopbackPort::~SilentLoopbackPort() {
  if (fd_ >= 0) ::close(fd_);
}

std::string SilentLoopbackPort::Url(const std::string& path) const {
  return std::string("http://") + kLoopback + ":" + std::to_string(port_) + path;
}

int UnusedLoopbackPort() {
  int port = 0;
  int fd = BindLoopback(port);
  if (fd < 0) return 0;
  ::close(fd);  // bound but never listening, then released: connecting is refused
  return port;
}

}  // namespace testsupport
