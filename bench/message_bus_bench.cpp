// Pumping queued messages through the bus against a plain vector-of-callbacks dispatch of the
// same calls: 10,000 messages of one kind, 10 listeners; the listeners plain callables, or member
// functions of components, which the bus checks for liveness before each call.
#include <benchmark/benchmark.h>

#include <any>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/message_bus.h"
#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace {

using Core::MessageSystem::Message;
using Core::MessageSystem::MessageBus;
using Core::MessageSystem::MessageData;
using Core::MessageSystem::MessageListener;
using Callbacks = std::vector<std::function<void(const MessageData&)>>;

constexpr int kMessages = 10'000;
constexpr int kListeners = 10;

void Listen(const MessageData& data, std::int64_t& sink) {
  sink += *std::any_cast<int>(&data);
  benchmark::DoNotOptimize(sink);
}

void AddListeners(MessageBus& bus, std::int64_t& sink) {
  for (int i = 0; i < kListeners; ++i) {
    bus.Register(Message::Type::DIALOG_TAG,
                 [&sink](const MessageData& data) { Listen(data, sink); });
  }
}

Callbacks PlainCallbacks(std::int64_t& sink) {
  Callbacks callbacks;
  for (int i = 0; i < kListeners; ++i) {
    callbacks.emplace_back([&sink](const MessageData& data) { Listen(data, sink); });
  }
  return callbacks;
}

// Plain callables.
struct PlainListeners {
  PlainListeners(MessageBus& bus, std::int64_t& sink) { AddListeners(bus, sink); }
};

// A component listening with a member function.
class TagListener : public engine::Component {
 public:
  void OnTag(const MessageData& data) { Listen(data, *sink); }
  std::int64_t* sink = nullptr;
};

// Ten listening components on one object; the engine is reset when it goes.
struct MemberListeners {
  MemberListeners(MessageBus& bus, std::int64_t& sink) {
    engine::Debug::SetConsoleSinkEnabled(false);
    engine::Engine::Reset();
    engine::SceneObject* object = engine::SceneObject::Create("Listeners");
    for (int i = 0; i < kListeners; ++i) {
      auto* listener = object->AddComponent<TagListener>();
      listener->sink = &sink;
      bus.Register(Message::Type::DIALOG_TAG,
                   MessageListener::Member(listener, &TagListener::OnTag));
    }
  }
  ~MemberListeners() { engine::Engine::Reset(); }
};

void SendAll(MessageBus& bus) {
  for (int i = 0; i < kMessages; ++i) bus.SendMessage(Message(Message::Type::DIALOG_TAG, i));
}

void QueueAll(std::vector<MessageData>& queue) {
  for (int i = 0; i < kMessages; ++i) queue.emplace_back(i);
}

// The baseline: take the queue, call every callback with every payload.
void DispatchAll(std::vector<MessageData>& queue, const Callbacks& callbacks) {
  std::vector<MessageData> taken;
  taken.swap(queue);
  for (const MessageData& data : taken) {
    for (const auto& callback : callbacks) callback(data);
  }
}

void CountItems(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kMessages * kListeners);
}

// The pump alone: sending is left out of the timing.
void TimePump(benchmark::State& state, MessageBus& bus) {
  for (auto _ : state) {
    state.PauseTiming();
    SendAll(bus);
    state.ResumeTiming();
    bus.Update();
  }
  CountItems(state);
}

// Sending included: stamping and queueing each message, then the pump.
void TimeSendAndPump(benchmark::State& state, MessageBus& bus) {
  for (auto _ : state) {
    SendAll(bus);
    bus.Update();
  }
  CountItems(state);
}

// A bus with the listeners, timed by `time`.
template <class Listeners>
void RunBus(benchmark::State& state, void (*time)(benchmark::State&, MessageBus&)) {
  MessageBus bus;
  std::int64_t sink = 0;
  Listeners listeners(bus, sink);
  time(state, bus);
}

void BM_BusPump(benchmark::State& state) { RunBus<PlainListeners>(state, TimePump); }
BENCHMARK(BM_BusPump)->Unit(benchmark::kMicrosecond);

void BM_BusPumpMemberListeners(benchmark::State& state) {
  RunBus<MemberListeners>(state, TimePump);
}
BENCHMARK(BM_BusPumpMemberListeners)->Unit(benchmark::kMicrosecond);

void BM_PlainDispatch(benchmark::State& state) {
  std::int64_t sink = 0;
  Callbacks callbacks = PlainCallbacks(sink);
  std::vector<MessageData> queue;
  for (auto _ : state) {
    state.PauseTiming();
    QueueAll(queue);
    state.ResumeTiming();
    DispatchAll(queue, callbacks);
  }
  CountItems(state);
}
BENCHMARK(BM_PlainDispatch)->Unit(benchmark::kMicrosecond);

void BM_BusSendAndPump(benchmark::State& state) { RunBus<PlainListeners>(state, TimeSendAndPump); }
BENCHMARK(BM_BusSendAndPump)->Unit(benchmark::kMicrosecond);

void BM_BusSendAndPumpMemberListeners(benchmark::State& state) {
  RunBus<MemberListeners>(state, TimeSendAndPump);
}
BENCHMARK(BM_BusSendAndPumpMemberListeners)->Unit(benchmark::kMicrosecond);

void BM_PlainQueueAndDispatch(benchmark::State& state) {
  std::int64_t sink = 0;
  Callbacks callbacks = PlainCallbacks(sink);
  std::vector<MessageData> queue;
  for (auto _ : state) {
    QueueAll(queue);
    DispatchAll(queue, callbacks);
  }
  CountItems(state);
}
BENCHMARK(BM_PlainQueueAndDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
