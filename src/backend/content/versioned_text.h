#pragma once

#include <optional>
#include <string>

#include "backend/content/versioned_resource.h"

namespace Core::Utilities {

// A localization text, dialog document or configuration by name; nothing when it cannot be had.
class VersionedText : public VersionedResource<std::optional<std::string>> {
 public:
  using VersionedResource::VersionedResource;

  static void Get(const std::string& name, Callback callback);

  // Where the item lies below the module folder when the server does not list it.
  static std::string DefaultPath(const std::string& name);
  // The built-in text resource of that name.
  static std::string ResourcePath(const std::string& moduleName, const std::string& name);
};

}  // namespace Core::Utilities
