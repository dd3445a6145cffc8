/*
 * Parses the collected bytes for a picture header at completion; on failure size_ stays unchanged
 * and Fail is called.
 */
#include "engine/web/download_handler_texture.h"

namespace engine {

void DownloadHandlerTexture::CompleteContent() {
  if (auto size = ImageHeader::ReadSize(data_)) {
    size_ = *size;
  } else {
    Fail("The reply is not a PNG or JPEG picture (" + std::to_string(data_.size()) + " bytes)");
  }
}

}  // namespace engine
