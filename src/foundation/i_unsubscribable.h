/*
 * A common base that lets holders end a subscription without its concrete type.
 */
#pragma once

namespace Core::PropertyBindingSystem {

class IUnsubscribable {
 public:
  virtual ~IUnsubscribable() = default;
  virtual void Unsubscribe() = 0;
};

}  // namespace Core::PropertyBindingSystem
