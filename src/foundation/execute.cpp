#include "foundation/execute.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/promise/promise_cancelled_exception.h"
#include "foundation/argument_exception.h"
#include "foundation/blocking_queue.h"
#include "foundation/conditional_action.h"
#include "foundation/delayed_action.h"
#include "foundation/execute_promise.h"
#include "foundation/extensions.h"
#include "foundation/stateful_routine.h"
#include "foundation/stateful_routine_container.h"

namespace Core::Utilities {
namespace {

using ActionQueue = Execute::BlockingQueue<Execute::Action>;

// Static, so that what it holds outlives any one scheduler.
ActionQueue& MainThreadQueue() {
  static ActionQueue queue(Execute::kMainThreadQueueCapacity);
  return queue;
}

// The thread that runs the frame loop: the one that loaded the library,
// confirmed by every frame.
std::atomic<std::thread::id> s_mainThread{std::this_thread::get_id()};
bool IsMainThread() { return std::this_thread::get_id() == s_mainThread.load(); }

// Schedulers that exist (read from other threads, which must not touch the
// singleton slot), and a request from another thread to create one.
std::atomic<int> s_schedulerCount{0};
std::atomic<bool> s_creationRequested{false};

struct FrameHook {
  FrameHook() {
    engine::TypeRegistry::Register<Execute>("Core.Utilities.Execute");
    // The scheduler can only be created on the main thread; a post from
    // another thread that found none asks for it here.
    engine::Engine::AddHook(engine::FramePhase::Input, [] {
      s_mainThread.store(std::this_thread::get_id());
      if (s_creationRequested.exchange(false) && !Execute::Exists()) Execute::Instance();
    });
    // A full restart drops what the static queue and timers still hold.
    engine::Engine::AddResetHook([] {
      while (MainThreadQueue().TryDequeue()) {
      }
      s_creationRequested.store(false);
      Execute::Promise::Clear();
    });
  }
};
const FrameHook kFrameHook;

}  // namespace

Execute::Execute() { ++s_schedulerCount; }
Execute::Execute(const Execute& other) : Highlander<Execute>(other) { ++s_schedulerCount; }
Execute::~Execute() { --s_schedulerCount; }

template <class E>
std::shared_ptr<IDeferredExecution> Execute::Register(std::shared_ptr<E> entry,
                                                      ExecutionLoop loop) {
  Execute& scheduler = Instance();
  if (!entry->CheckExecuteAtRegistration()) scheduler.AddExecutionObject(entry, loop);
  return entry;
}

std::shared_ptr<IDeferredExecution> Execute::Delayed(float delaySeconds, Action action,
                                                     bool ignoreTimeScale) {
  auto entry = std::make_shared<DelayedAction>(delaySeconds, std::move(action), ignoreTimeScale);
  Instance().AddExecutionObject(entry, ExecutionLoop::PerFrame);
  return entry;
}

std::shared_ptr<IDeferredExecution> Execute::RegisterOnCondition(Condition condition, Action action,
                                                                 ExecutionLoop loop) {
  return Register(std::make_shared<ConditionalAction>(std::move(condition), std::move(action)),
                  loop);
}

std::shared_ptr<IDeferredExecution> Execute::OnCondition(Condition condition, Action action) {
  return RegisterOnCondition(std::move(condition), std::move(action), ExecutionLoop::PerFrame);
}

bool Execute::UntilConditionTrueExecution(const Condition& condition, const Action& execution) {
  if (condition()) return true;
  Extension::Extensions::SafeInvoke(execution);
  return false;
}

std::shared_ptr<IDeferredExecution> Execute::RegisterUntil(Condition condition, Action execution,
                                                           Action onStopped, ExecutionLoop loop) {
  if (!condition) throw ArgumentNullException("condition");
  auto test = [condition = std::move(condition), execution = std::move(execution)] {
    return UntilConditionTrueExecution(condition, execution);
  };
  return Register(std::make_shared<ConditionalAction>(std::move(test), std::move(onStopped)), loop);
}

std::shared_ptr<IDeferredExecution> Execute::Until(Condition condition, Action execution,
                                                   Action onStopped) {
  return RegisterUntil(std::move(condition), std::move(execution), std::move(onStopped),
                       ExecutionLoop::PerFrame);
}

std::shared_ptr<IDeferredExecution> Execute::Interval(float intervalSeconds, int intervalCount,
                                                      Action action) {
  // What the ticks share; the ticks hold no reference to the interval, so a
  // tick still pending after the interval was cancelled runs once on its own.
  struct Ticks {
    int counter;
    Action action;
  };
  struct IntervalState {
    std::shared_ptr<Ticks> ticks;
    float seconds;
    std::shared_ptr<DelayedAction> current;
    std::weak_ptr<IDeferredExecution> self;
  };
  auto ticks = std::make_shared<Ticks>(Ticks{intervalCount, std::move(action)});
  auto tick = [ticks] {
    Extension::Extensions::SafeInvoke(ticks->action);
    --ticks->counter;
  };
  auto state = std::make_shared<IntervalState>();
  state->ticks = ticks;
  state->seconds = intervalSeconds;
  state->current = std::static_pointer_cast<DelayedAction>(Delayed(intervalSeconds, tick));

  auto done = [ticks] { return ticks->counter <= 0; };
  auto rearm = [state, tick] {
    if (state->current->HasExecuted()) {
      state->current = std::static_pointer_cast<DelayedAction>(Delayed(state->seconds, tick));
    } else if (state->current->State() == ExecutionState::Canceled) {
      // The tick's action failed (its failure is logged): without this the
      // interval would wait for ever for a tick that will never come.
      engine::Debug::LogError("Interval ended: its action failed");
      if (auto self = state->self.lock()) self->Cancel();
    }
  };
  auto stop = [state] {
    if (state->current && !state->current->HasExecuted()) state->current->Cancel();
  };
  auto test = [done, rearm] { return UntilConditionTrueExecution(done, rearm); };
  auto entry = std::make_shared<ConditionalAction>(std::move(test), std::move(stop));
  state->self = entry;
  return Register(entry, ExecutionLoop::PerFrame);
}

void Execute::OnEndOfFrame(Action action) {
  Execute& scheduler = Instance();
  scheduler.endOfFrameActions_.push_back(std::move(action));
  // A drain that was ended with its object's deactivation no longer runs.
  if (scheduler.endOfFrameEnumerator_.IsRunning()) return;
  scheduler.endOfFrameEnumerator_ = {};
  scheduler.endOfFrameEnumerator_ =
      scheduler.StartRoutine(scheduler.DrainEndOfFrame(), "EndOfFrame");
}

engine::Routine Execute::DrainEndOfFrame() {
  co_await engine::WaitForEndOfFrame();
  while (!endOfFrameActions_.empty()) {
    Action action = std::move(endOfFrameActions_.front());
    endOfFrameActions_.pop_front();
    try {
      action();  // a missing action fails too, and is logged
    } catch (...) {
      engine::Debug::LogCurrentException("End-of-frame action failed");
    }
  }
  endOfFrameEnumerator_ = {};
}

void Execute::OnMainThread(Action action) {
  ActionQueue& queue = MainThreadQueue();
  if (!IsMainThread()) {
    if (s_schedulerCount.load() == 0) {
      // Creating engine objects is for the main thread only: the frame loop
      // creates the scheduler at its next frame and the action waits for it.
      engine::Debug::LogError(
          "Execute.OnMainThread ~ no scheduler exists and it can't be created from another "
          "thread; it will be created on the main thread at the next frame");
      s_creationRequested.store(true);
    }
    queue.Enqueue(std::move(action));
    return;
  }
  if (!Exists()) Extension::Extensions::NoOp(Instance());
  if (queue.TryEnqueue(action)) return;
  // The main thread would wait for itself on a full queue: it makes room by
  // running the oldest actions now, in their order.
  engine::Debug::LogWarning(
      "Execute.OnMainThread ~ the main-thread queue is full; running queued actions now instead "
      "of waiting on the main thread");
  while (!queue.TryEnqueue(action)) {
    if (auto oldest = queue.TryDequeue()) {
      try {
        (*oldest)();
      } catch (...) {
        engine::Debug::LogCurrentException("Main-thread action failed");
      }
    }
  }
}

std::size_t Execute::MainThreadQueueCount() { return MainThreadQueue().Count(); }

std::shared_ptr<IRoutineHandle> Execute::Routine(engine::Routine routine) {
  return StatefulRoutine::Start(Instance(), std::move(routine));
}

std::shared_ptr<IRoutineHandle> Execute::Routine(engine::Routine routine,
                                                 engine::Component& owner) {
  return StatefulRoutine::Start(owner, std::move(routine));
}

engine::Promise<void> Execute::RoutineAsPromise(engine::Routine routine) {
  return RoutineAsPromise(std::move(routine), Instance());
}

engine::Promise<void> Execute::RoutineAsPromise(engine::Routine routine, engine::Component& owner) {
  // What the handle's callbacks share until the promise settles.
  struct Bridge {
    std::shared_ptr<StatefulRoutine> handle;
    engine::Ref<StatefulRoutineContainer> container;
    SceneAction<RoutineState> listener;
    bool settled = false;

    // Returns false when the promise was already settled.
    bool CleanUp() {
      if (settled) return false;
      settled = true;
      if (handle) {
        handle->SetExceptionhandler({});
        handle->StateChanged().RemoveListener(listener);
      }
      listener = {};  // it holds this bridge
      if (StatefulRoutineContainer* c = container.Get()) engine::Destroy(c);
      return true;
    }
  };
  return engine::Promise<void>([&](auto resolve, auto reject) {
    auto bridge = std::make_shared<Bridge>();
    // The container exists before the first step, so a failure in that step
    // cleans up like any later one.
    auto* container = owner.Owner().AddComponent<StatefulRoutineContainer>();
    bridge->container = container;
    auto onFailure = [bridge, reject](std::exception_ptr error) {
      if (bridge->CleanUp()) reject(error);
    };
    std::string ownerText = owner.Owner().Name() + " (" + owner.TypeName() + ")";
    bridge->listener =
        SceneAction<RoutineState>([bridge, resolve, reject, ownerText](RoutineState state) {
          if (state == RoutineState::Stopped) {
            if (bridge->CleanUp())
              reject(std::make_exception_ptr(
                  engine::PromiseCancelledException("Coroutine was stopped on " + ownerText)));
          } else if (state == RoutineState::Finished) {
            if (bridge->CleanUp()) resolve();
          }
        });
    bridge->handle = StatefulRoutine::Start(owner, std::move(routine), onFailure);
    if (bridge->settled) {  // failed in its first step, before the handle was known here
      bridge->handle->SetExceptionhandler({});
      return;
    }
    container->SetHandle(bridge->handle);
    bridge->handle->StateChanged().AddListener(bridge->listener);
    // Stopped in its first step without a failure (an inactive owner).
    if (bridge->handle->State() == RoutineState::Stopped && bridge->CleanUp())
      reject(std::make_exception_ptr(
          engine::PromiseCancelledException("Coroutine was stopped on " + ownerText)));
  });
}

Execute::EntryList& Execute::ListOf(ExecutionLoop loop) {
  switch (loop) {
    case ExecutionLoop::PerFrame:
      return updateLoopConditionalExecutionObjects_;
    case ExecutionLoop::LateFrame:
      return lateUpdateLoopConditionalExecutionObjects_;
    case ExecutionLoop::FixedStep:
      return fixedUpdateLoopConditionalExecutionObjects_;
  }
  throw ArgumentOutOfRangeException("executionLoop",
                                    "executionLoop: " + std::to_string(static_cast<int>(loop)));
}

void Execute::AddExecutionObject(std::shared_ptr<IConditionalExecution> entry, ExecutionLoop loop) {
  ListOf(loop).push_back(std::move(entry));
}

std::size_t Execute::PendingCount(ExecutionLoop loop) const {
  return const_cast<Execute*>(this)->ListOf(loop).size();
}

void Execute::UpdateExecutions(EntryList& list) {
  // Compacts in place; entries appended during the pass are visited in it.
  std::size_t write = 0;
  for (std::size_t read = 0; read < list.size(); ++read) {
    IConditionalExecution* entry = list[read].get();
    bool finished = true;
    if (entry) {
      try {
        finished = entry->CheckExecute();
      } catch (...) {
        engine::Debug::LogCurrentException("Scheduled entry failed");
      }
    }
    if (finished) continue;
    if (write != read) list[write] = std::move(list[read]);
    ++write;
  }
  list.resize(write);
}

void Execute::Update() {
  // Main-thread actions run unguarded: a failure ends this frame's step and
  // the rest of the queue runs next frame.
  ActionQueue& queue = MainThreadQueue();
  while (auto action = queue.TryDequeue()) (*action)();
  UpdateExecutions(updateLoopConditionalExecutionObjects_);
  Promise::AdvanceTimers(engine::Time::deltaTime());
}

void Execute::LateUpdate() { UpdateExecutions(lateUpdateLoopConditionalExecutionObjects_); }

void Execute::FixedUpdate() { UpdateExecutions(fixedUpdateLoopConditionalExecutionObjects_); }

std::shared_ptr<IDeferredExecution> Execute::Late::OnCondition(Condition condition, Action action) {
  return RegisterOnCondition(std::move(condition), std::move(action), ExecutionLoop::LateFrame);
}

std::shared_ptr<IDeferredExecution> Execute::Late::Until(Condition condition, Action execution,
                                                         Action onStopped) {
  return RegisterUntil(std::move(condition), std::move(execution), std::move(onStopped),
                       ExecutionLoop::LateFrame);
}

std::shared_ptr<IDeferredExecution> Execute::Fixed::OnCondition(Condition condition,
                                                                Action action) {
  return RegisterOnCondition(std::move(condition), std::move(action), ExecutionLoop::FixedStep);
}

std::shared_ptr<IDeferredExecution> Execute::Fixed::Until(Condition condition, Action execution,
                                                          Action onStopped) {
  return RegisterUntil(std::move(condition), std::move(execution), std::move(onStopped),
                       ExecutionLoop::FixedStep);
}

void Execute::Fixed::Delayed(float delaySeconds, Action action, bool ignoreTimeScale) {
  Instance().AddExecutionObject(
      std::make_shared<DelayedAction>(delaySeconds, std::move(action), ignoreTimeScale),
      ExecutionLoop::FixedStep);
}

}  // namespace Core::Utilities
