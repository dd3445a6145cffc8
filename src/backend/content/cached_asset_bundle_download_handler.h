#pragma once

#include <string>

#include "engine/web/download_handler_file.h"

namespace Core::Utilities {

// Streams a bundle reply to `targetFilePath`. The body goes to a temporary file beside the
// target that replaces it only once the whole reply arrived, so a broken download never leaves
// a partial file that a later run would load as the bundle.
class CachedAssetBundleDownloadHandler : public engine::DownloadHandlerFile {
 public:
  explicit CachedAssetBundleDownloadHandler(std::string targetFilePath)
      : DownloadHandlerFile(std::move(targetFilePath)) {}

  const std::string& TargetFilePath() const { return Path(); }
};

}  // namespace Core::Utilities
