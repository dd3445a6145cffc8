#pragma once

namespace Core::PropertyBindingSystem {

// Something that stands in for a subject.
template <class T>
class IProxy {
 public:
  virtual ~IProxy() = default;
  virtual T* Subject() = 0;
};

}  // namespace Core::PropertyBindingSystem
