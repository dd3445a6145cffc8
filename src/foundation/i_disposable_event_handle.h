#pragma once

namespace Core::PropertyBindingSystem {

// What CreateListener hands back: disposing it ends the listening.
class IDisposableEventHandle {
 public:
  virtual ~IDisposableEventHandle() = default;
  virtual void Dispose() = 0;
};

}  // namespace Core::PropertyBindingSystem
