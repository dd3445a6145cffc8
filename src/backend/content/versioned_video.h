#pragma once

#include <optional>
#include <string>

#include "backend/content/versioned_resource.h"

namespace Core::Utilities {

// A video by name, answered with a playable location: the file on the device, the built-in path,
// or the address on the content host while the file is fetched for later runs. Never nothing.
class VersionedVideo : public VersionedResource<std::optional<std::string>> {
 public:
  using VersionedResource::VersionedResource;

  static void Get(const std::string& name, Callback callback);

  static std::string DefaultPath(const std::string& name);
  // The built-in location handed to the player; it is not loaded here.
  static std::string ResourcePath(const std::string& moduleName, const std::string& name);
};

}  // namespace Core::Utilities
