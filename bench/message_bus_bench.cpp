// Pumping queued messages through the bus against a plain vector-of-callbacks dispatch of the
// same calls: 10,000 messages of one kind, 10 listeners.
#include <benchmark/benchmark.h>

#include <any>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/message_bus.h"

namespace {

using Core::MessageSystem::Message;
using Core::MessageSystem::MessageBus;
using Core::MessageSystem::MessageData;

constexpr int kMessages = 10'000;
constexpr int kListeners = 10;

void Listen(const MessageData& data, std::int64_t& sink) {
  sink += *std::any_cast<int>(&data);
  benchmark::DoNotOptimize(sink);
}

void BM_BusPump(benchmark::State& state) {
  MessageBus bus;
  std::int64_t sink = 0;
  for (int i = 0; i < kListeners; ++i) {
    bus.Register(Message::Type::DIALOG_TAG,
                 [&sink](const MessageData& data) { Listen(data, sink); });
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kMessages; ++i) bus.SendMessage(Message(Message::Type::DIALOG_TAG, i));
    state.ResumeTiming();
    bus.Update();
  }
  state.SetItemsProcessed(state.iterations() * kMessages * kListeners);
}
BENCHMARK(BM_BusPump)->Unit(benchmark::kMicrosecond);

void BM_PlainDispatch(benchmark::State& state) {
  std::vector<std::function<void(const MessageData&)>> callbacks;
  std::int64_t sink = 0;
  for (int i = 0; i < kListeners; ++i) {
    callbacks.emplace_back([&sink](const MessageData& data) { Listen(data, sink); });
  }
  std::vector<MessageData> queue;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kMessages; ++i) queue.emplace_back(i);
    state.ResumeTiming();
    std::vector<MessageData> taken;
    taken.swap(queue);
    for (const MessageData& data : taken) {
      for (const auto& callback : callbacks) callback(data);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMessages * kListeners);
}
BENCHMARK(BM_PlainDispatch)->Unit(benchmark::kMicrosecond);

// Sending included: stamping and queueing each message, then the pump.
void BM_BusSendAndPump(benchmark::State& state) {
  MessageBus bus;
  std::int64_t sink = 0;
  for (int i = 0; i < kListeners; ++i) {
    bus.Register(Message::Type::DIALOG_TAG,
                 [&sink](const MessageData& data) { Listen(data, sink); });
  }
  for (auto _ : state) {
    for (int i = 0; i < kMessages; ++i) bus.SendMessage(Message(Message::Type::DIALOG_TAG, i));
    bus.Update();
  }
  state.SetItemsProcessed(state.iterations() * kMessages * kListeners);
}
BENCHMARK(BM_BusSendAndPump)->Unit(benchmark::kMicrosecond);

void BM_PlainQueueAndDispatch(benchmark::State& state) {
  std::vector<std::function<void(const MessageData&)>> callbacks;
  std::int64_t sink = 0;
  for (int i = 0; i < kListeners; ++i) {
    callbacks.emplace_back([&sink](const MessageData& data) { Listen(data, sink); });
  }
  std::vector<MessageData> queue;
  for (auto _ : state) {
    for (int i = 0; i < kMessages; ++i) queue.emplace_back(i);
    std::vector<MessageData> taken;
    taken.swap(queue);
    for (const MessageData& data : taken) {
      for (const auto& callback : callbacks) callback(data);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMessages * kListeners);
}
BENCHMARK(BM_PlainQueueAndDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
