#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "app/message.h"
#include "engine/core/object.h"

namespace Core::MessageSystem {

// A bus listener: a callable taking the message's payload, with an identity so that it can be
// unregistered. Identity follows what the listener was made from:
// - a member function on an object: equal when object and method are the same;
// - a free function: equal when the function is the same;
// - any other callable: each construction is a listener of its own; copies of it are equal, so
//   keep the listener to unregister it later.
// A listener may carry an owner check: once the owner is gone the bus skips the listener and drops
// it from its lists, which guards against listeners that outlive the object they call. Member
// listeners on engine objects (components) carry one by themselves.
class MessageListener {
 public:
  using Callback = std::function<void(const MessageData&)>;
  using OwnerCheck = std::function<bool()>;

  // The null listener; the bus skips it.
  MessageListener() = default;
  MessageListener(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)

  MessageListener(void (*function)(const MessageData&))  // NOLINT(google-explicit-constructor)
      : callback_(function) {
    if (function) identity_ = Identity::Of(nullptr, function);
  }

  template <class F>
  requires(!std::same_as<std::remove_cvref_t<F>, MessageListener> &&
           !std::is_pointer_v<std::remove_cvref_t<F>> &&
           !std::same_as<std::remove_cvref_t<F>, std::nullptr_t> &&
           std::invocable<F&, const MessageData&>)
      MessageListener(F&& callable)  // NOLINT(google-explicit-constructor)
      : callback_(std::forward<F>(callable)) {
    if (callback_) identity_.serial = NextSerial();
  }

  // target->method(payload). An engine object as target is checked for liveness before each call;
  // any other target must outlive the registration (or use the shared form below).
  template <class T, class Method>
  requires std::is_member_function_pointer_v<Method> &&
      std::invocable<Method, T*, const MessageData&>
  static MessageListener Member(T* target, Method method) {
    MessageListener listener;
    if (!target || !method) return listener;
    // Called through a plain function from the identity's target and method: no callable to
    // allocate or to call through, so a member listener costs about what a plain one does.
    listener.member_ = &CallMember<T, Method>;
    listener.identity_ = Identity::Of(target, method);
    if constexpr (std::is_base_of_v<engine::Object, T>) listener.ownerControl_ = target->Control();
    return listener;
  }

  // As above, for an object held by shared ownership: the listener holds it weakly and lapses
  // once the object is gone.
  template <class T, class Method>
  requires std::is_member_function_pointer_v<Method> &&
      std::invocable<Method, T*, const MessageData&>
  static MessageListener Member(const std::shared_ptr<T>& target, Method method) {
    MessageListener listener;
    if (!target || !method) return listener;
    std::weak_ptr<T> weak = target;
    listener.callback_ = [weak, method](const MessageData& data) {
      if (auto strong = weak.lock()) std::invoke(method, strong.get(), data);
    };
    listener.identity_ = Identity::Of(target.get(), method);
    listener.ownerAlive_ = [weak] { return !weak.expired(); };
    return listener;
  }

  // The same listener (equal to this one), called only while `ownerAlive` says yes. Checks the
  // listener had stay: a component's member listener must never outlive the component.
  MessageListener WithOwner(OwnerCheck ownerAlive) const {
    MessageListener copy = *this;
    if (!ownerAlive) return copy;
    if (copy.ownerAlive_) {
      copy.ownerAlive_ = [first = std::move(copy.ownerAlive_), second = std::move(ownerAlive)] {
        return first() && second();
      };
    } else {
      copy.ownerAlive_ = std::move(ownerAlive);
    }
    return copy;
  }
  template <class T>
  MessageListener WithOwner(std::weak_ptr<T> owner) const {
    return WithOwner([owner = std::move(owner)] { return !owner.expired(); });
  }
  // An engine object as owner is checked through its control block, without a call.
  template <class T>
  MessageListener WithOwner(engine::Ref<T> owner) const {
    if (owner.IsNull()) return WithOwner([] { return false; });  // never set: never alive
    if (ownerControl_ && ownerControl_ != owner.ControlBlock()) {
      return WithOwner([owner = std::move(owner)] { return owner.Alive(); });
    }
    MessageListener copy = *this;
    copy.ownerControl_ = owner.ControlBlock();
    return copy;
  }

  bool IsNull() const { return !member_ && !callback_; }
  explicit operator bool() const { return !IsNull(); }
  bool HasOwnerCheck() const { return ownerControl_ || ownerAlive_; }
  // True for listeners without an owner check.
  bool IsOwnerAlive() const {
    if (ownerControl_ && ownerControl_->destroyed) return false;
    return !ownerAlive_ || ownerAlive_();
  }

  void operator()(const MessageData& data) const {
    if (member_) {
      member_(identity_, data);
    } else {
      callback_(data);
    }
  }

  friend bool operator==(const MessageListener& a, const MessageListener& b) {
    return a.identity_ == b.identity_;
  }

 private:
  // Wide enough for a pointer to member function of the common ABIs.
  static constexpr std::size_t kMethodBytes = 2 * sizeof(void*);

  struct Identity {
    const void* target = nullptr;
    const std::type_info* methodType = nullptr;
    std::array<unsigned char, kMethodBytes> method{};
    std::uint64_t serial = 0;

    template <class M>
    static Identity Of(const void* target, M method) {
      static_assert(sizeof(M) <= kMethodBytes, "method pointer too wide for a listener identity");
      Identity identity;
      identity.target = target;
      identity.methodType = &typeid(M);
      std::memcpy(identity.method.data(), &method, sizeof(M));
      return identity;
    }

    friend bool operator==(const Identity& a, const Identity& b) {
      bool sameType = a.methodType == b.methodType ||
                      (a.methodType && b.methodType && *a.methodType == *b.methodType);
      return a.target == b.target && sameType && a.method == b.method && a.serial == b.serial;
    }
  };

  static std::uint64_t NextSerial();

  template <class T, class Method>
  static void CallMember(const Identity& identity, const MessageData& data) {
    Method method{};
    std::memcpy(&method, identity.method.data(), sizeof(Method));
    std::invoke(method, static_cast<T*>(const_cast<void*>(identity.target)), data);
  }

  // A member listener calls `member_` with its identity; any other calls `callback_`. What a
  // member listener reads per message comes first, in one cache line.
  void (*member_)(const Identity&, const MessageData&) = nullptr;
  // Owner checks: the control block of an engine object, and any other check.
  std::shared_ptr<engine::ObjectControl> ownerControl_;
  Identity identity_;
  Callback callback_;
  OwnerCheck ownerAlive_;
};

}  // namespace Core::MessageSystem
