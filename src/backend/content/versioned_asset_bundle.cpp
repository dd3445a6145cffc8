/*
 * Forwards a bundle request to the shared version handler with the web fallback switched off.
 */
#include "backend/content/versioned_asset_bundle.h"

#include "backend/content/version_handler.h"

namespace Core::Utilities {

void VersionedAssetBundle::Get(const std::string& name, Callback callback) {
  VersionHandler::Instance().GetAssetBundle(name, std::move(callback), false);
}

}  // namespace Core::Utilities
