// Throughput of the frame-polled web requests against a loopback server: 1,000 GETs per
// iteration, one after another and all at once. Argument 1 asks the server for an uncompressed
// reply: the test server gzips every text reply, which costs it more than the whole client side.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/debug.h"
#include "engine/web/web_request.h"
#include "engine/web/web_request_pump.h"
#include "tests/support/loopback_server.h"

namespace {

constexpr int kRequests = 1000;

engine::WebRequest::Ptr MakeGet(const std::string& url, bool identity) {
  auto request = engine::WebRequest::Get(url);
  if (identity) request->SetRequestHeader("Accept-Encoding", "identity");
  return request;
}

testsupport::LoopbackServer& Server() {
  static auto* server = [] {
    auto* s = new testsupport::LoopbackServer();
    s->Server().Get("/item", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\"id\":42,\"email\":\"crew@example.test\"}", "application/json");
    });
    s->Start();
    return s;
  }();
  return *server;
}

void BM_SequentialGets(benchmark::State& state) {
  const std::string url = Server().Url("/item");
  std::size_t failures = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRequests; ++i) {
      auto request = MakeGet(url, state.range(0) == 1);
      request->Send();
      engine::WebRequestPump::WaitFor(*request);
      failures += request->Result() != engine::WebRequestResult::Success;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
  state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_SequentialGets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConcurrentGets(benchmark::State& state) {
  const std::string url = Server().Url("/item");
  std::size_t failures = 0;
  std::vector<engine::WebRequest::Ptr> requests;
  for (auto _ : state) {
    requests.clear();
    for (int i = 0; i < kRequests; ++i) {
      requests.push_back(MakeGet(url, state.range(0) == 1));
      requests.back()->Send();
    }
    engine::WebRequestPump::RunUntil([] { return engine::WebRequestPump::InFlightCount() == 0; },
                                     60.0);
    engine::WebRequestPump::Poll();  // run the completions
    for (const auto& request : requests) {
      failures += request->Result() != engine::WebRequestResult::Success;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
  state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_ConcurrentGets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
