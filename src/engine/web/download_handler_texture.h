#pragma once

#include "engine/web/download_handler.h"
#include "engine/web/image_header.h"

namespace engine {

// Keeps the picture's bytes (for re-encoding or caching) and reads its size from the header;
// a successful reply that is neither PNG nor JPEG is a data-processing error.
class DownloadHandlerTexture : public DownloadHandler {
 public:
  explicit DownloadHandlerTexture(bool readable = true) : readable_(readable) {}

  void CompleteContent() override;

  int Width() const { return size_.width; }
  int Height() const { return size_.height; }
  // "png" or "jpeg" once read.
  const std::string& Format() const { return size_.format; }
  bool Readable() const { return readable_; }

 private:
  bool readable_;
  ImageSize size_;
};

}  // namespace engine
