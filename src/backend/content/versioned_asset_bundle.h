#pragma once

#include <memory>
#include <string>

#include "backend/content/versioned_resource.h"
#include "engine/core/asset_bundle.h"

namespace Core::Utilities {

using AssetBundlePtr = std::shared_ptr<engine::AssetBundle>;

// A content bundle by name, loaded from the device cache; null when it cannot be had.
class VersionedAssetBundle : public VersionedResource<AssetBundlePtr> {
 public:
  using VersionedResource::VersionedResource;

  // From the device or, when the server has a newer version, downloaded; a bundle missing from
  // the device is not fetched as a fallback.
  static void Get(const std::string& name, Callback callback);
};

}  // namespace Core::Utilities
