#pragma once

#include <exception>
#include <functional>
#include <vector>

#include "engine/promise/promise.h"
#include "engine/promise/promise_cancelled_exception.h"
#include "foundation/sequence.h"

namespace Core::Utilities {

class PromiseExtensions {
 public:
  // Logs every rejection that reaches a terminating Done() unhandled; called
  // once at start-up. Calling it again does not add a second listener.
  static void AutoListenToUnhandledExceptions();
  static void StopListeningToUnhandledExceptions();
  static void PromiseOnUnhandledException(const engine::UnhandledRejection& rejection);

  // Resolves when both have resolved; rejected as soon as either is.
  static engine::Promise<void> And(const engine::Promise<void>& promise,
                                   const engine::Promise<void>& other);
  static engine::Promise<void> And(const engine::Promise<void>& head,
                                   const std::vector<engine::Promise<void>>& others);

  // `head`, then the elements of `tail` in order, produced at each walk.
  template <class P>
  static Core::Extension::Sequence<P> Prepend(const P& head, const std::vector<P>& tail) {
    using Seq = Core::Extension::Sequence<P>;
    return Seq([head, tail]() -> typename Seq::Cursor {
      std::size_t index = 0;
      return [head, tail, index]() mutable -> std::optional<P> {
        if (index > tail.size()) return std::nullopt;
        return index++ == 0 ? head : tail[index - 2];
      };
    });
  }

  // Resolves without a value when the source resolves; keeps its failure.
  template <class T>
  static engine::Promise<void> AsNonValue(const engine::Promise<T>& promise) {
    return promise.Then([](const T&) {});
  }

  // Returns the promise unchanged, whatever the flag.
  template <class T>
  static const engine::Promise<T>& ThenThrowError(const engine::Promise<T>& promise,
                                                  bool /*shouldThrow*/) {
    return promise;
  }

  // A switch that breaks a promise chain at the points where its check is
  // inserted: after Break(), the next check rejects and the remaining steps
  // are skipped down to the chain's failure handler.
  class PromiseFlowControl {
   public:
    // The rejection reason of a broken chain.
    class FlowBrokenException : public engine::PromiseCancelledException {
     public:
      using engine::PromiseCancelledException::PromiseCancelledException;
    };

    virtual ~PromiseFlowControl() = default;

    bool IsBreakSet() const { return isBreakSet_; }
    void SetIsBreakSet(bool value) { isBreakSet_ = value; }
    void Break() { isBreakSet_ = true; }

    // Each call of the function answers GetState() at that moment.
    std::function<engine::Promise<void>()> CheckState() const {
      const PromiseFlowControl* self = this;
      return [self] { return self->GetState(); };
    }
    template <class T>
    engine::Promise<T> CheckState(T value) const {
      return GetState<T>(std::move(value));
    }

    engine::Promise<void> GetState() const {
      if (isBreakSet_) return engine::Promise<void>::Rejected(FlowBrokenException());
      return engine::Promise<void>::Resolved();
    }
    template <class T>
    engine::Promise<T> GetState(T passthrough) const {
      if (isBreakSet_) return engine::Promise<T>::Rejected(FlowBrokenException());
      return engine::Promise<T>::Resolved(std::move(passthrough));
    }

    // The same function as CheckState(); the control must outlive it.
    operator std::function<engine::Promise<void>()>()
        const {  // NOLINT(google-explicit-constructor)
      return CheckState();
    }

   private:
    bool isBreakSet_ = false;
  };
};

}  // namespace Core::Utilities
