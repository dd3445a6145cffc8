#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/routine.h"
#include "engine/promise/promise.h"
#include "foundation/highlander.h"
#include "foundation/i_conditional_execution.h"
#include "foundation/i_deferred_execution.h"
#include "foundation/i_routine_handle.h"

namespace Core::Utilities {

// The one place where the system's logic waits: for seconds, for a condition,
// for the end of the frame, for a repeated interval, or for another thread to
// hand work to the main thread. Every operation is static and, except
// OnMainThread, runs on the main thread. The scheduler survives scene loads;
// destroying its object drops everything pending on it.
class Execute : public Highlander<Execute> {
 public:
  using Action = std::function<void()>;
  using Condition = std::function<bool()>;

  enum class ExecutionLoop { PerFrame = 0, LateFrame = 1, FixedStep = 2 };

  template <class T>
  class BlockingQueue;
  class StatefulRoutine;
  class StatefulRoutineContainer;
  class Late;
  class Fixed;
  class Promise;

  // The main-thread queue's capacity; posting waits while it is full.
  static constexpr int kMainThreadQueueCapacity = 100;

  Execute();
  // A copy starts empty: pending work belongs to the scheduler it was given to.
  Execute(const Execute& other);
  ~Execute() override;

  bool IsTransient() const override { return false; }

  // Runs `action` once `delaySeconds` have passed, never inside this call.
  static std::shared_ptr<IDeferredExecution> Delayed(float delaySeconds, Action action,
                                                     bool ignoreTimeScale = false);
  // Runs `action` at the first test in which `condition` holds; the first test
  // is inside this call.
  static std::shared_ptr<IDeferredExecution> OnCondition(Condition condition, Action action);
  // Runs `execution` at every test while `condition` is false, then `onStopped` once.
  static std::shared_ptr<IDeferredExecution> Until(Condition condition, Action execution,
                                                   Action onStopped);
  // Runs `action` `intervalCount` times, `intervalSeconds` apart (scaled time).
  static std::shared_ptr<IDeferredExecution> Interval(float intervalSeconds, int intervalCount,
                                                      Action action);
  // Runs `action` at the end of the current frame.
  static void OnEndOfFrame(Action action);
  // Any thread: runs `action` on the main thread at the start of the next frame.
  static void OnMainThread(Action action);
  // A routine on the scheduler (or on `owner`); its first step runs inside the call.
  static std::shared_ptr<IRoutineHandle> Routine(engine::Routine routine);
  static std::shared_ptr<IRoutineHandle> Routine(engine::Routine routine, engine::Component& owner);
  // A routine as a promise: resolved when it finishes, rejected with its
  // failure, or rejected as cancelled when it is stopped (its object destroyed).
  static engine::Promise<void> RoutineAsPromise(engine::Routine routine);
  static engine::Promise<void> RoutineAsPromise(engine::Routine routine, engine::Component& owner);

  // False while `condition` is false, after running `execution`; true once it holds.
  static bool UntilConditionTrueExecution(const Condition& condition, const Action& execution);

  // Appends an entry to a loop's list; a loop value outside the enumeration is refused.
  void AddExecutionObject(std::shared_ptr<IConditionalExecution> entry, ExecutionLoop loop);

  // Entries waiting in a loop's list (diagnostics and tests).
  std::size_t PendingCount(ExecutionLoop loop) const;
  // Actions waiting in the main-thread queue.
  static std::size_t MainThreadQueueCount();

 protected:
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  using EntryList = std::vector<std::shared_ptr<IConditionalExecution>>;

  template <class E>
  static std::shared_ptr<IDeferredExecution> Register(std::shared_ptr<E> entry, ExecutionLoop loop);
  static std::shared_ptr<IDeferredExecution> RegisterOnCondition(Condition condition, Action action,
                                                                 ExecutionLoop loop);
  static std::shared_ptr<IDeferredExecution> RegisterUntil(Condition condition, Action execution,
                                                           Action onStopped, ExecutionLoop loop);
  static void UpdateExecutions(EntryList& list);
  EntryList& ListOf(ExecutionLoop loop);
  engine::Routine DrainEndOfFrame();

  EntryList updateLoopConditionalExecutionObjects_;
  EntryList lateUpdateLoopConditionalExecutionObjects_;
  EntryList fixedUpdateLoopConditionalExecutionObjects_;
  std::deque<Action> endOfFrameActions_;
  engine::RoutineHandle endOfFrameEnumerator_;
};

// The late-loop forms: tested once per frame after every component's per-frame work.
class Execute::Late {
 public:
  static std::shared_ptr<IDeferredExecution> OnCondition(Condition condition, Action action);
  static std::shared_ptr<IDeferredExecution> Until(Condition condition, Action execution,
                                                   Action onStopped);
};

// The fixed-step forms: tested in every physics step, zero or more times a frame.
class Execute::Fixed {
 public:
  static std::shared_ptr<IDeferredExecution> OnCondition(Condition condition, Action action);
  static std::shared_ptr<IDeferredExecution> Until(Condition condition, Action execution,
                                                   Action onStopped);
  static void Delayed(float delaySeconds, Action action, bool ignoreTimeScale = false);
};

}  // namespace Core::Utilities
