#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/object.h"

namespace Core {

// A listener of a scene event. It carries an identity so that an event can
// find it again for removal: a listener bound to a target and a method equals
// every other listener bound to the same target and method; an anonymous one
// (made from a bare function) equals only itself and its copies. A listener
// whose target is an engine object stops being called once that object has
// been destroyed, so a forgotten subscription never reaches a dead component.
template <class... Args>
class SceneAction {
 public:
  using Function = std::function<void(Args...)>;

  SceneAction() = default;
  SceneAction(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)

  // An anonymous listener.
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, SceneAction> &&
           !std::is_same_v<std::decay_t<F>, std::nullptr_t> && std::is_invocable_v<F&, Args...>)
      SceneAction(F&& function)  // NOLINT(google-explicit-constructor)
      : fn_(std::forward<F>(function)) {
    if (fn_) anonymousId_ = NextAnonymousId();
  }

  // A listener bound to `target` under the name `method`.
  SceneAction(const void* target, std::string method, Function function)
      : fn_(std::move(function)), target_(target), method_(std::move(method)) {}
  SceneAction(const engine::Object* target, std::string method, Function function)
      : SceneAction(static_cast<const void*>(target), std::move(method), std::move(function)) {
    if (target) targetControl_ = target->Control();
  }

  // A listener bound to a member function; `name` is only its text form.
  template <class T>
  SceneAction(T* target, void (T::*method)(Args...), std::string name = {})
      : target_(target), name_(std::move(name)) {
    fn_ = [target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); };
    method_ = MemberKey<T>(method);
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      if (target) targetControl_ = static_cast<const engine::Object*>(target)->Control();
    }
  }

  bool IsNull() const { return !fn_; }
  explicit operator bool() const { return static_cast<bool>(fn_); }

  // False once the engine object the listener is bound to has been destroyed.
  bool TargetAlive() const { return !targetControl_ || !targetControl_->destroyed; }

  // Calling a null listener throws std::bad_function_call.
  void operator()(Args... args) const { fn_(std::forward<Args>(args)...); }

  const void* Target() const { return target_; }
  const std::string& Method() const { return method_; }
  std::string ToString() const {
    if (!name_.empty()) return name_;
    if (anonymousId_ != 0) return "listener #" + std::to_string(anonymousId_);
    if (!fn_) return "null listener";
    return method_;
  }

  friend bool operator==(const SceneAction& a, const SceneAction& b) {
    return a.target_ == b.target_ && a.method_ == b.method_ && a.anonymousId_ == b.anonymousId_;
  }

 private:
  static std::uint64_t NextAnonymousId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
  }

  template <class T, class M>
  static std::string MemberKey(M method) {
    // The bytes of the member pointer name the method; the type keeps equal
    // bytes of different classes apart.
    unsigned char bytes[sizeof(M)];
    std::memcpy(bytes, &method, sizeof(M));
    static const char* kHex = "0123456789abcdef";
    std::string key = typeid(T).name();
    key += "::";
    for (unsigned char b : bytes) {
      key += kHex[b >> 4];
      key += kHex[b & 15];
    }
    return key;
  }

  Function fn_;
  const void* target_ = nullptr;
  std::string method_;
  std::string name_;
  std::uint64_t anonymousId_ = 0;
  std::shared_ptr<engine::ObjectControl> targetControl_;
};

}  // namespace Core
