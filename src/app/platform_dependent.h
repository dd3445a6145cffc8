#pragma once

#include <optional>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/component.h"

namespace Core {

// Switches its object off, when it starts, on platforms that are not in its list. Without a list
// it does nothing; an empty list switches the object off everywhere.
class PlatformDependent : public engine::Component {
 public:
  const std::optional<std::vector<engine::RuntimePlatform>>& supportedPlatforms() const {
    return supportedPlatforms_;
  }
  void SetSupportedPlatforms(std::optional<std::vector<engine::RuntimePlatform>> platforms) {
    supportedPlatforms_ = std::move(platforms);
  }

 protected:
  void Start() override;

 private:
  std::optional<std::vector<engine::RuntimePlatform>> supportedPlatforms_;
};

}  // namespace Core
