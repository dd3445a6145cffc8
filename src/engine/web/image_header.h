#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

struct ImageSize {
  int width = 0;
  int height = 0;
  std::string format;  // "png" or "jpeg"
};

// Reads a picture's size from its header without decoding it. Only PNG and JPEG are known;
// anything else, or a header cut short, gives no size.
class ImageHeader {
 public:
  static std::optional<ImageSize> ReadSize(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
