/*
 * Moves HTTP transfers along on one shared libcurl multi handle and hands finished requests to
 * their listeners. A request enters inFlight through Add() and leaves it when Poll() sees its
 * transfer end or Remove() takes it out; either way it lands in pendingCompletions, which Poll()
 * empties last. The state has no lock, so calls belong on one thread.
 */
#include "engine/web/web_request_pump.h"

#include <curl/curl.h>

#include <chrono>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/debug.h"
#include "engine/web/web_request.h"

namespace engine {
namespace {

constexpr long kDefaultConnectionsPerHost = 6;

struct PumpState {
  CURLM* multi = nullptr;
  long connectionsPerHost = kDefaultConnectionsPerHost;
  std::unordered_map<WebRequest*, std::shared_ptr<WebRequest>> inFlight;
  std::vector<std::shared_ptr<WebRequest>> pendingCompletions;
  bool polling = false;
};

CURLM* NewMulti(long connectionsPerHost) {
  CURLM* multi = curl_multi_init();
  if (multi == nullptr) {
    Debug::LogError("Web requests: cannot create the transfer pump");
  } else {
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, connectionsPerHost);
  }
  return multi;
}

// Created on first use and never destroyed, so requests released late in static destruction
// never meet a torn-down pump.
PumpState& State() {
  static PumpState* state = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    auto* s = new PumpState;
    s->multi = NewMulti(s->connectionsPerHost);
    return s;
  }();
  return *state;
}

}  // namespace

void WebRequestPump::Initialize() { State(); }

// The request's easy_ must be set up first. On false nothing is recorded here, so no completion
// will follow from the pump.
bool WebRequestPump::Add(const std::shared_ptr<WebRequest>& request) {
  auto& state = State();
  if (state.multi == nullptr ||
      curl_multi_add_handle(state.multi, static_cast<CURL*>(request->easy_)) != CURLM_OK) {
    return false;
  }
  state.inFlight.emplace(request.get(), request);
  return true;
}

// Call this while easy_ is still set, or the handle stays attached to the multi handle. A request
// that is not in inFlight queues no completion, so a second call adds no duplicate.
void WebRequestPump::Remove(WebRequest& request) {
  auto& state = State();
  if (request.easy_ != nullptr && state.multi != nullptr) {
    curl_multi_remove_handle(state.multi, static_cast<CURL*>(request.easy_));
  }
  auto it = state.inFlight.find(&request);
  if (it != state.inFlight.end()) {
    // Keep the request alive until its listeners have run.
    state.pendingCompletions.push_back(std::move(it->second));
    state.inFlight.erase(it);
  }
}

void WebRequestPump::QueueCompletion(std::shared_ptr<WebRequest> request) {
  State().pendingCompletions.push_back(std::move(request));
}

void WebRequestPump::Poll() {
  auto& state = State();
  // A listener that polls again would re-enter the multi handle.
  if (state.polling) return;
  state.polling = true;
  // Clears the flag even when a listener throws; left set, it would turn each later Poll() into a
  // no-op.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{state.polling};

  if (!state.inFlight.empty()) {
    int running = 0;
    curl_multi_perform(state.multi, &running);
    // Results are copied out first because a CURLMsg does not survive curl_multi_remove_handle().
    std::vector<std::pair<WebRequest*, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(state.multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      char* owner = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
      finished.emplace_back(reinterpret_cast<WebRequest*>(owner), msg->data.result);
    }
    for (auto& [request, code] : finished) {
      // The raw pointer serves only as a key until the lookup succeeds; a request no longer in the
      // map is not touched.
      auto it = state.inFlight.find(request);
      if (it == state.inFlight.end()) continue;
      // Erasing the entry may drop the last other reference, and FinishTransfer() still needs the
      // request.
      std::shared_ptr<WebRequest> keep = it->second;
      curl_multi_remove_handle(state.multi, static_cast<CURL*>(request->easy_));
      state.inFlight.erase(it);
      request->FinishTransfer(code);
      state.pendingCompletions.push_back(std::move(keep));
    }
  }

  // Listeners may send new requests, which queue their own completions for a later poll.
  auto completions = std::move(state.pendingCompletions);
  state.pendingCompletions.clear();
  for (auto& request : completions) request->FireCompleted();
}

// Polls before testing `done` and tests `done` before the deadline, so maxSeconds of 0 still gives
// one poll and a condition met by the last poll counts.
bool WebRequestPump::RunUntil(const std::function<bool()>& done, double maxSeconds) {
  auto& state = State();
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(maxSeconds));
  while (true) {
    Poll();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!state.pendingCompletions.empty()) continue;
    if (state.multi != nullptr && !state.inFlight.empty()) {
      // Wakes early on socket activity, and after 10 ms at the latest so that `done` and the
      // deadline are tested again.
      curl_multi_poll(state.multi, nullptr, 0, 10, nullptr);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

bool WebRequestPump::WaitFor(const WebRequest& request, double maxSeconds) {
  return RunUntil([&] { return request.IsDone(); }, maxSeconds);
}

std::size_t WebRequestPump::InFlightCount() { return State().inFlight.size(); }

void WebRequestPump::AbortAll() {
  // Remove() erases from inFlight, which would upset a loop over the map, so the requests are
  // copied out and held first.
  std::vector<std::shared_ptr<WebRequest>> running;
  for (auto& [raw, request] : State().inFlight) running.push_back(request);
  for (auto& request : running) request->Abort();
}

// Replacing the multi handle drops its connection cache; the new one takes over the stored
// per-host limit.
bool WebRequestPump::CloseIdleConnections() {
  auto& state = State();
  if (!state.inFlight.empty()) return false;
  if (state.multi != nullptr) curl_multi_cleanup(state.multi);
  state.multi = NewMulti(state.connectionsPerHost);
  return state.multi != nullptr;
}

void WebRequestPump::SetMaxConnectionsPerHost(long count) {
  auto& state = State();
  // A negative count becomes 0 (-3 gives 0), which libcurl takes as no limit.
  state.connectionsPerHost = count < 0 ? 0L : count;
  if (state.multi != nullptr) {
    curl_multi_setopt(state.multi, CURLMOPT_MAX_HOST_CONNECTIONS, state.connectionsPerHost);
  }
}

}  // namespace engine
