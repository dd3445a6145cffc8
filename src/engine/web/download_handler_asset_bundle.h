#pragma once

#include <cstdint>

#include "engine/web/download_handler.h"

namespace engine {

// Keeps a bundle's bytes with the version the caller asked for; the scene loader reads them.
class DownloadHandlerAssetBundle : public DownloadHandler {
 public:
  explicit DownloadHandlerAssetBundle(std::uint32_t version = 0) : version_(version) {}

  std::uint32_t Version() const { return version_; }

 private:
  std::uint32_t version_;
};

}  // namespace engine
