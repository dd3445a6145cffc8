#pragma once

namespace Core::Utilities {

// A component whose initialization can be forced ahead of its own wake.
class IInitializable {
 public:
  virtual ~IInitializable() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Initialize() = 0;
};

}  // namespace Core::Utilities
