/*
 * A common base that lets holders undo a binding without its concrete type.
 */
#pragma once

namespace Core::PropertyBindingSystem {

class IUnbindable {
 public:
  virtual ~IUnbindable() = default;
  virtual void Unbind() = 0;
};

}  // namespace Core::PropertyBindingSystem
