#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/debug.h"
#include "engine/promise/promises.h"

namespace engine {

template <typename T>
class Promise;

namespace promise_detail {

struct Unit {};

template <typename T>
using Stored = std::conditional_t<std::is_void_v<T>, Unit, T>;

template <typename R>
struct PromiseOf {
  using type = Promise<R>;
};
template <typename U>
struct PromiseOf<Promise<U>> {
  using type = Promise<U>;
};

template <typename R>
struct IsPromise : std::false_type {};
template <typename U>
struct IsPromise<Promise<U>> : std::true_type {};

template <typename T, typename F>
decltype(auto) CallWith(F& f, const Stored<T>& value) {
  if constexpr (std::is_void_v<T>) {
    return f();
  } else {
    return f(value);
  }
}

// What a handler gives, as a value (a returned reference is copied).
template <typename T, typename F>
using ResolveResult = std::remove_cvref_t<decltype(CallWith<T>(std::declval<F&>(),
                                                               std::declval<const Stored<T>&>()))>;

template <typename F>
using RejectResult = std::remove_cvref_t<std::invoke_result_t<F&, const std::exception_ptr&>>;

template <typename T>
struct State {
  struct Handler {
    std::function<void(const Stored<T>&)> onResolve;
    std::function<void(const std::exception_ptr&)> onReject;
  };

  uint64_t id = Promises::NextId();
  std::string name;
  PromiseState state = PromiseState::Pending;
  std::optional<Stored<T>> value;
  std::exception_ptr error;
  std::vector<Handler> handlers;
  std::vector<std::function<void(float)>> progressHandlers;
};

// Runs library-internal handler code; nothing it throws may stop the other
// handlers of a settling promise.
template <typename F>
void RunGuarded(F&& f) {
  try {
    f();
  } catch (...) {
    Debug::LogCurrentException("promise handler");
  }
}

}  // namespace promise_detail

// A promise of a value of type T (or of completion only, for void). Copies
// refer to the same promise. Main thread only.
//
// Handlers run synchronously: those waiting run inside Resolve/Reject, in
// the order they were added, and a handler added to a settled promise runs
// at once inside the call that adds it. An exception thrown by a handler
// rejects the promise that handler's Then/Catch returned; a rejection passes
// through Thens without a rejection handler down to the next Catch. Resolving
// or rejecting a settled promise is misuse and throws std::logic_error.
// Only a terminating Done() reports a rejection nobody handled, through
// Promises' unhandled-rejection event. Promises made by Then, Catch and
// Finally carry the name of the promise they were made from.
template <typename T>
class Promise {
  using S = promise_detail::Stored<T>;
  using StateT = promise_detail::State<T>;

 public:
  using ValueType = T;
  using ResolveFunction =
      std::conditional_t<std::is_void_v<T>, std::function<void()>, std::function<void(S)>>;
  using RejectFunction = std::function<void(std::exception_ptr)>;
  using AllResult = std::conditional_t<std::is_void_v<T>, Promise<void>, Promise<std::vector<S>>>;

  // A new pending promise.
  Promise() : state_(std::make_shared<StateT>()) {}

  // Runs `resolver(resolve, reject)` at once; an exception it throws rejects
  // the promise (when still pending).
  template <typename F>
  requires std::is_invocable_v<F&, ResolveFunction, RejectFunction>
  explicit Promise(F resolver) : Promise() {
    Promise self = *this;
    ResolveFunction resolve;
    if constexpr (std::is_void_v<T>) {
      resolve = [self] { self.Resolve(); };
    } else {
      resolve = [self](S value) { self.Resolve(std::move(value)); };
    }
    RejectFunction reject = [self](std::exception_ptr e) { self.Reject(std::move(e)); };
    try {
      resolver(resolve, reject);
    } catch (...) {
      if (IsPending()) {
        Reject(std::current_exception());
      } else {
        Debug::LogCurrentException("promise resolver after settling");
      }
    }
  }

  static Promise Resolved() requires std::is_void_v<T> {
    Promise p;
    p.Resolve();
    return p;
  }
  static Promise Resolved(S value) requires(!std::is_void_v<T>) {
    Promise p;
    p.Resolve(std::move(value));
    return p;
  }
  static Promise Rejected(std::exception_ptr exception) {
    Promise p;
    p.Reject(std::move(exception));
    return p;
  }
  template <typename E>
  requires std::is_base_of_v<std::exception, std::decay_t<E>>
  static Promise Rejected(E&& exception) {
    return Rejected(std::make_exception_ptr(std::forward<E>(exception)));
  }

  // Resolves when every promise has resolved (values in the given order),
  // rejects with the first rejection. An empty list resolves at once.
  // Progress is the mean of the promises' progress.
  static AllResult All(const std::vector<Promise>& promises);
  // Settles as the first of the promises to settle. An empty list rejects
  // with std::invalid_argument.
  static Promise Race(const std::vector<Promise>& promises);

  void Resolve() const requires std::is_void_v<T> { SettleResolved(S{}); }
  void Resolve(S value) const requires(!std::is_void_v<T>) { SettleResolved(std::move(value)); }
  void Reject(std::exception_ptr exception) const;
  template <typename E>
  requires std::is_base_of_v<std::exception, std::decay_t<E>>
  void Reject(E&& exception) const { Reject(std::make_exception_ptr(std::forward<E>(exception))); }
  // Reports progress (usually 0..1) to the progress handlers; ignored once
  // the promise has settled.
  void ReportProgress(float progress) const;

  // onResolved may return nothing, a value, or a promise (which the returned
  // promise then follows).
  template <typename F>
  auto Then(F onResolved) const;
  // With a rejection handler, which must give what onResolved gives (a
  // handler returning nothing fits a Then returning nothing or Promise<void>).
  template <typename F, typename G>
  auto Then(F onResolved, G onRejected) const;
  // onRejected(std::exception_ptr) returning nothing gives a Promise<void>
  // that resolves after it; returning T (or Promise<T>) recovers the value.
  template <typename F>
  auto Catch(F onRejected) const;
  // Runs `onSettled` either way; the result settles as this promise did
  // (or rejects with what `onSettled` threw).
  Promise Finally(std::function<void()> onSettled) const;
  // Ends a chain: a rejection arriving here raises the unhandled-rejection
  // event with this promise as sender.
  void Done() const;
  template <typename F>
  void Done(F onResolved) const {
    Then(std::move(onResolved)).Done();
  }
  template <typename F, typename G>
  void Done(F onResolved, G onRejected) const {
    Then(std::move(onResolved), std::move(onRejected)).Done();
  }
  const Promise& Progress(std::function<void(float)> onProgress) const;

  const Promise& WithName(std::string name) const {
    state_->name = std::move(name);
    return *this;
  }
  const std::string& Name() const { return state_->name; }
  uint64_t Id() const { return state_->id; }
  PromiseInfo Info() const { return {state_->id, state_->name}; }
  PromiseState State() const { return state_->state; }
  bool IsPending() const { return state_->state == PromiseState::Pending; }
  bool IsResolved() const { return state_->state == PromiseState::Resolved; }
  bool IsRejected() const { return state_->state == PromiseState::Rejected; }
  // The rejection reason (null unless rejected).
  std::exception_ptr Exception() const { return state_->error; }

  friend bool operator==(const Promise& a, const Promise& b) { return a.state_ == b.state_; }

 private:
  template <typename>
  friend class Promise;

  void AddHandler(std::function<void(const S&)> onResolve,
                  std::function<void(const std::exception_ptr&)> onReject) const;
  void SettleResolved(S value) const;
  std::string Describe() const {
    std::string text = Promises::StateName(state_->state);
    if (!state_->name.empty()) text += " (promise '" + state_->name + "')";
    return text;
  }
  template <typename Next>
  Next Derive() const {
    Next next;
    next.state_->name = state_->name;
    return next;
  }
  template <typename Next>
  void ForwardProgress(const Next& next) const {
    if (!IsPending()) return;
    state_->progressHandlers.push_back([next](float p) { next.ReportProgress(p); });
  }
  // Makes `next` follow this promise.
  void Pipe(const Promise& next) const {
    AddHandler([next](const S& v) { ResolveFrom(next, v); },
               [next](const std::exception_ptr& e) { next.Reject(e); });
    ForwardProgress(next);
  }
  template <typename P, typename V>
  static void ResolveFrom(const P& p, const V& value) {
    if constexpr (std::is_void_v<typename P::ValueType>) {
      p.Resolve();
    } else {
      p.Resolve(value);
    }
  }
  // Settles `next` from what `thunk` gives: nothing, a value or a promise.
  template <typename R, typename Next, typename Thunk>
  static void SettleWith(const Next& next, Thunk&& thunk) {
    if constexpr (promise_detail::IsPromise<R>::value) {
      std::optional<R> inner;
      try {
        inner.emplace(thunk());
      } catch (...) {
        next.Reject(std::current_exception());
        return;
      }
      inner->Pipe(next);
    } else if constexpr (std::is_void_v<R>) {
      try {
        thunk();
      } catch (...) {
        next.Reject(std::current_exception());
        return;
      }
      next.Resolve();
    } else {
      std::optional<R> value;
      try {
        value.emplace(thunk());
      } catch (...) {
        next.Reject(std::current_exception());
        return;
      }
      next.Resolve(std::move(*value));
    }
  }

  std::shared_ptr<StateT> state_;
};

template <typename T>
void Promise<T>::AddHandler(std::function<void(const S&)> onResolve,
                            std::function<void(const std::exception_ptr&)> onReject) const {
  auto s = state_;
  switch (s->state) {
    case PromiseState::Pending:
      s->handlers.push_back({std::move(onResolve), std::move(onReject)});
      break;
    case PromiseState::Resolved:
      if (onResolve) promise_detail::RunGuarded([&] { onResolve(*s->value); });
      break;
    case PromiseState::Rejected:
      if (onReject) promise_detail::RunGuarded([&] { onReject(s->error); });
      break;
  }
}

template <typename T>
void Promise<T>::SettleResolved(S value) const {
  auto s = state_;  // handlers may drop every other reference
  if (s->state != PromiseState::Pending) {
    throw std::logic_error("Attempt to resolve a promise that is already " + Describe());
  }
  s->value.emplace(std::move(value));
  s->state = PromiseState::Resolved;
  auto handlers = std::move(s->handlers);
  s->handlers.clear();
  s->progressHandlers.clear();
  for (auto& h : handlers) {
    if (h.onResolve) promise_detail::RunGuarded([&] { h.onResolve(*s->value); });
  }
}

template <typename T>
void Promise<T>::Reject(std::exception_ptr exception) const {
  auto s = state_;
  if (s->state != PromiseState::Pending) {
    throw std::logic_error("Attempt to reject a promise that is already " + Describe());
  }
  if (!exception) {
    Debug::LogWarning("Promise rejected without an exception");
    exception = std::make_exception_ptr(std::runtime_error("Promise rejected without a reason"));
  }
  s->error = std::move(exception);
  s->state = PromiseState::Rejected;
  auto handlers = std::move(s->handlers);
  s->handlers.clear();
  s->progressHandlers.clear();
  for (auto& h : handlers) {
    if (h.onReject) promise_detail::RunGuarded([&] { h.onReject(s->error); });
  }
}

template <typename T>
void Promise<T>::ReportProgress(float progress) const {
  auto s = state_;
  if (s->state != PromiseState::Pending) return;
  auto handlers = s->progressHandlers;
  for (auto& h : handlers) promise_detail::RunGuarded([&] { h(progress); });
}

template <typename T>
const Promise<T>& Promise<T>::Progress(std::function<void(float)> onProgress) const {
  if (onProgress && IsPending()) state_->progressHandlers.push_back(std::move(onProgress));
  return *this;
}

template <typename T>
template <typename F>
auto Promise<T>::Then(F onResolved) const {
  using R = promise_detail::ResolveResult<T, F>;
  using Next = typename promise_detail::PromiseOf<R>::type;
  Next next = Derive<Next>();
  AddHandler(
      [next, f = std::move(onResolved)](const S& v) mutable {
        SettleWith<R>(next, [&]() -> R { return promise_detail::CallWith<T>(f, v); });
      },
      [next](const std::exception_ptr& e) { next.Reject(e); });
  ForwardProgress(next);
  return next;
}

template <typename T>
template <typename F, typename G>
auto Promise<T>::Then(F onResolved, G onRejected) const {
  using R = promise_detail::ResolveResult<T, F>;
  using Next = typename promise_detail::PromiseOf<R>::type;
  using R2 = promise_detail::RejectResult<G>;
  static_assert(std::is_same_v<typename promise_detail::PromiseOf<R2>::type, Next>,
                "the rejection handler must give what the resolve handler gives");
  Next next = Derive<Next>();
  AddHandler(
      [next, f = std::move(onResolved)](const S& v) mutable {
        SettleWith<R>(next, [&]() -> R { return promise_detail::CallWith<T>(f, v); });
      },
      [next, g = std::move(onRejected)](const std::exception_ptr& e) mutable {
        SettleWith<R2>(next, [&]() -> R2 { return g(e); });
      });
  ForwardProgress(next);
  return next;
}

template <typename T>
template <typename F>
auto Promise<T>::Catch(F onRejected) const {
  using R = promise_detail::RejectResult<F>;
  using Next = typename promise_detail::PromiseOf<R>::type;
  static_assert(std::is_void_v<R> || std::is_same_v<Next, Promise<T>>,
                "a catch handler gives nothing or the promise's own value");
  Next next = Derive<Next>();
  AddHandler([next](const S& v) { ResolveFrom(next, v); },
             [next, f = std::move(onRejected)](const std::exception_ptr& e) mutable {
               SettleWith<R>(next, [&]() -> R { return f(e); });
             });
  ForwardProgress(next);
  return next;
}

template <typename T>
Promise<T> Promise<T>::Finally(std::function<void()> onSettled) const {
  Promise next = Derive<Promise>();
  // Runs the handler; false (with `next` rejected) when it threw.
  auto run = [next, onSettled]() {
    try {
      if (onSettled) onSettled();
      return true;
    } catch (...) {
      next.Reject(std::current_exception());
      return false;
    }
  };
  AddHandler(
      [next, run](const S& v) {
        if (run()) ResolveFrom(next, v);
      },
      [next, run](const std::exception_ptr& e) {
        if (run()) next.Reject(e);
      });
  ForwardProgress(next);
  return next;
}

template <typename T>
void Promise<T>::Done() const {
  std::weak_ptr<StateT> weak = state_;
  AddHandler(nullptr, [weak](const std::exception_ptr& e) {
    std::optional<PromiseInfo> sender;
    if (auto s = weak.lock()) sender = PromiseInfo{s->id, s->name};
    Promises::RaiseUnhandledRejection(e, std::move(sender));
  });
}

template <typename T>
typename Promise<T>::AllResult Promise<T>::All(const std::vector<Promise>& promises) {
  AllResult result;
  if (promises.empty()) {
    if constexpr (std::is_void_v<T>) {
      result.Resolve();
    } else {
      result.Resolve({});
    }
    return result;
  }
  struct Shared {
    size_t remaining = 0;
    std::vector<std::optional<S>> values;
    std::vector<float> progress;
    float Mean() const {
      float sum = 0;
      for (float p : progress) sum += p;
      return sum / static_cast<float>(progress.size());
    }
  };
  auto shared = std::make_shared<Shared>();
  shared->remaining = promises.size();
  shared->progress.assign(promises.size(), 0.0f);
  if constexpr (!std::is_void_v<T>) shared->values.resize(promises.size());
  for (size_t i = 0; i < promises.size(); ++i) {
    promises[i].AddHandler(
        [result, shared, i](const S& v) {
          if (!result.IsPending()) return;
          if constexpr (!std::is_void_v<T>) shared->values[i] = v;
          shared->progress[i] = 1;
          if (--shared->remaining > 0) {
            result.ReportProgress(shared->Mean());
            return;
          }
          if constexpr (std::is_void_v<T>) {
            result.Resolve();
          } else {
            std::vector<S> values;
            values.reserve(shared->values.size());
            for (auto& value : shared->values) values.push_back(std::move(*value));
            result.Resolve(std::move(values));
          }
        },
        [result](const std::exception_ptr& e) {
          if (result.IsPending()) result.Reject(e);
        });
    promises[i].Progress([result, shared, i](float p) {
      shared->progress[i] = p;
      result.ReportProgress(shared->Mean());
    });
  }
  return result;
}

template <typename T>
Promise<T> Promise<T>::Race(const std::vector<Promise>& promises) {
  Promise result;
  if (promises.empty()) {
    result.Reject(std::invalid_argument("Race needs at least one promise"));
    return result;
  }
  auto best = std::make_shared<float>(0.0f);
  for (const Promise& p : promises) {
    p.AddHandler(
        [result](const S& v) {
          if (result.IsPending()) ResolveFrom(result, v);
        },
        [result](const std::exception_ptr& e) {
          if (result.IsPending()) result.Reject(e);
        });
    p.Progress([result, best](float progress) {
      if (progress <= *best) return;
      *best = progress;
      result.ReportProgress(progress);
    });
  }
  return result;
}

}  // namespace engine
