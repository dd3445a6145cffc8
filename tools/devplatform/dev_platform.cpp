#include "devplatform/dev_platform.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <stdexcept>

#include "devplatform/content_host.h"
#include "devplatform/http_answers.h"
#include "devplatform/legacy_service.h"
#include "devplatform/login_page.h"
#include "devplatform/platform_log.h"
#include "devplatform/rest_api.h"
#include "devplatform/router.h"
#include "devplatform/test_control.h"

namespace devplatform {
namespace {

bool IsLoopbackHost(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

int PortOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return -1;
}

}  // namespace

DevPlatform::DevPlatform(DevPlatformConfig config) : config_(std::move(config)) {}

DevPlatform::~DevPlatform() { Stop(); }

bool DevPlatform::Start() {
  if (Running()) return true;
  if (!IsLoopbackHost(config_.host)) {
    PlatformLog::Error("refusing to serve on " + config_.host + ": only loopback addresses");
    return false;
  }
  if (!config_.applicationJson.empty() &&
      nlohmann::json::parse(config_.applicationJson, nullptr, false).is_discarded()) {
    PlatformLog::Error("the application document is not valid JSON");
    return false;
  }
  try {
    store_ = std::make_unique<PlatformStore>(config_.databasePath, config_.defaultCompanyNameKey,
                                             config_.defaultScheduleId);
    for (const auto& seed : config_.users) store_->UpsertUser(seed);
  } catch (const std::exception& e) {
    PlatformLog::Error(std::string("cannot open the store: ") + e.what());
    store_.reset();
    return false;
  }

  server_ = std::make_unique<httplib::Server>();
  // httplib's default options add SO_REUSEPORT, which would let a second server share the port
  // silently; address reuse alone keeps quick restarts working.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  server_->set_payload_max_length(config_.maxBodyBytes);
  server_->set_keep_alive_timeout(5);
  server_->set_exception_handler(
      [](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
        std::string what = "unknown error";
        try {
          if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        PlatformLog::Error(req.method + " " + req.path + " failed: " + what);
        HttpAnswers::Error(res, 500, "internal error");
      });
  server_->set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        // Resources write their own error bodies; only bare statuses (no route matched) get one.
        if (!res.body.empty() || res.has_header("Location")) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        HttpAnswers::Error(res, res.status, res.status == 404 ? "not found" : "error");
        return httplib::Server::HandlerResponse::Handled;
      }));
  server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    if (req.path.rfind("/_test/", 0) == 0) return;
    requests_.Add(RequestLogEntry{req.method, req.path, res.status});
  });

  rest_ = std::make_unique<RestApi>(*store_, config_);
  login_ = std::make_unique<LoginPage>(*store_);
  content_ = std::make_unique<ContentHost>(config_.dataRoot);
  legacy_ = std::make_unique<LegacyService>(*store_, config_);
  Router guarded(
      *server_,
      [this](const httplib::Request& req, httplib::Response& res) { return ApplyFaults(req, res); },
      [this](const httplib::Request& req, httplib::Response& res) {
        RecordFault("answer lost", req, res);
        Cut(req, res);
      });
  rest_->Register(guarded);
  login_->Register(guarded);
  content_->Register(guarded);
  legacy_->Register(guarded);
  if (config_.enableTestApi) {
    testControl_ = std::make_unique<TestControl>(faults_, *store_, *rest_, requests_);
    Router unguarded(*server_, nullptr);
    testControl_->Register(unguarded);
  }

  faults_.Resume();
  if (config_.port == 0) {
    port_ = server_->bind_to_any_port(config_.host);
  } else {
    port_ = server_->bind_to_port(config_.host, config_.port) ? config_.port : -1;
  }
  if (port_ <= 0) {
    PlatformLog::Error("cannot bind " + config_.host + ":" + std::to_string(config_.port));
    ReleaseComponents();
    return false;
  }
  serving_ = true;
  thread_ = std::thread([this] { Serve(); });
  // stop() only takes effect once the accept loop runs, so a Stop() right after Start() would
  // otherwise leave the loop running and the join waiting for ever.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server_->is_running() && serving_ && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!server_->is_running()) {
    PlatformLog::Error("the server did not start serving");
    Stop();
    return false;
  }
  PlatformLog::Info("serving on " + BaseUrl());
  return true;
}

void DevPlatform::Serve() {
  if (!server_->listen_after_bind()) PlatformLog::Error("the server stopped with an error");
  serving_ = false;
}

void DevPlatform::Stop() {
  if (!server_) return;
  // Requests held by the delay switch must not keep the shutdown waiting.
  faults_.Interrupt();
  server_->stop();
  if (thread_.joinable()) thread_.join();
  ReleaseComponents();
}

void DevPlatform::ReleaseComponents() {
  // The server goes first: its handlers refer to everything else.
  server_.reset();
  testControl_.reset();
  legacy_.reset();
  content_.reset();
  login_.reset();
  rest_.reset();
  store_.reset();
  port_ = 0;
}

bool DevPlatform::Running() const { return server_ != nullptr; }

int DevPlatform::Port() const { return port_; }

std::string DevPlatform::BaseUrl() const {
  const bool v6 = config_.host.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + config_.host + "]" : config_.host) + ":" + std::to_string(port_);
}

bool DevPlatform::CutConnection(const httplib::Request& req, int status) {
  // httplib does not hand its socket to handlers; find the accepted socket by its two ports
  // (the local port is the server's, the peer's the client's). The cut comes in the middle of
  // an answer whose header promises a body: a client that quietly re-sends a request when a
  // reused connection dies before a whole header line (libcurl does), or that takes a bare
  // status line as a whole answer, still sees a transport failure.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (...) {
      continue;
    }
    sockaddr_storage local{};
    sockaddr_storage peer{};
    socklen_t localSize = sizeof(local);
    socklen_t peerSize = sizeof(peer);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) continue;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
    if (PortOf(local) == req.local_port && PortOf(peer) == req.remote_port) {
      const std::string head = "HTTP/1.1 " + std::to_string(status) +
                               " Dropped\r\nContent-Length: 1024\r\nConnection: close\r\n\r\n";
      [[maybe_unused]] const auto sent = send(fd, head.data(), head.size(), MSG_NOSIGNAL);
      shutdown(fd, SHUT_RDWR);
      return true;
    }
  }
  return false;
}

void DevPlatform::Cut(const httplib::Request& req, httplib::Response& res) {
  if (CutConnection(req, res.status > 0 ? res.status : 200)) return;
  // Without the socket, break the answer off after its headers instead.
  res.set_content_provider(1024, "application/octet-stream",
                           [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
}

Router::Verdict DevPlatform::ApplyFaults(const httplib::Request& req, httplib::Response& res) {
  const auto decision = faults_.Next(req.path);
  if (decision.delay.count() > 0) faults_.Sleep(decision.delay);
  switch (decision.action) {
    case FaultInjector::Action::None:
      return Router::Verdict::Run;
    case FaultInjector::Action::Fail:
      PlatformLog::Info("test switch: failing " + req.method + " " + req.path + " with " +
                        std::to_string(decision.status));
      HttpAnswers::Error(res, decision.status, "failure injected by the test switch");
      RecordFault("status", req, res);
      return Router::Verdict::Answered;
    case FaultInjector::Action::Drop:
      PlatformLog::Info("test switch: dropping " + req.method + " " + req.path);
      res.status = 503;
      RecordFault("cut", req, res);
      Cut(req, res);
      return Router::Verdict::Answered;
    case FaultInjector::Action::DropAfterHandling:
      PlatformLog::Info("test switch: handling " + req.method + " " + req.path +
                        ", then dropping its answer");
      return Router::Verdict::RunThenCut;
  }
  return Router::Verdict::Run;
}

void DevPlatform::RecordFault(const std::string& fault, const httplib::Request& req,
                              const httplib::Response& res) {
  nlohmann::json payload{{"fault", fault}, {"method", req.method}, {"path", req.path}};
  if (fault != "cut") payload["status"] = res.status;
  // What a lost answer held tells a test whose effect stayed (the id of a created playthrough).
  if (fault == "answer lost" && res.body.size() <= kMaxRecordedAnswerBytes) {
    auto answer = nlohmann::json::parse(res.body, nullptr, false);
    if (!answer.is_discarded()) payload["answer"] = std::move(answer);
  }
  if (store_) store_->RecordEvent(kFaultEvent, std::nullopt, payload);
}

PlatformStore& DevPlatform::Store() {
  if (!store_) throw std::logic_error("the platform is not started");
  return *store_;
}

std::int64_t DevPlatform::AddUser(const UserSeed& seed) { return Store().UpsertUser(seed); }

void DevPlatform::AddAccessToken(std::int64_t userId, const std::string& token) {
  Store().AddAccessToken(userId, token);
}

void DevPlatform::SetSurveyCompleted(std::int64_t userId, std::int64_t scheduleId, bool completed) {
  Store().SetSurveyCompleted(userId, scheduleId, completed);
}

void DevPlatform::FailNextRequests(int count, int status, const std::string& pathPrefix) {
  faults_.FailNext(count, status, pathPrefix);
}

void DevPlatform::DropNextRequests(int count, const std::string& pathPrefix, bool afterHandling) {
  faults_.DropNext(count, pathPrefix, afterHandling);
}

void DevPlatform::SetResponseDelay(std::chrono::milliseconds delay, const std::string& pathPrefix) {
  faults_.SetDelay(delay, pathPrefix);
}

void DevPlatform::ClearFaults() { faults_.Clear(); }

std::vector<PlaythroughRecord> DevPlatform::Playthroughs() { return Store().Playthroughs(); }

std::optional<std::string> DevPlatform::Prefs(std::int64_t userId) { return Store().Prefs(userId); }

std::vector<EventRecord> DevPlatform::Events(const std::string& kind) {
  return Store().Events(kind);
}

std::vector<RequestLogEntry> DevPlatform::Requests() const { return requests_.Entries(); }

std::optional<std::string> DevPlatform::VerificationCode(const std::string& contact) {
  if (!rest_) throw std::logic_error("the platform is not started");
  return rest_->VerificationCode(contact);
}

}  // namespace devplatform
