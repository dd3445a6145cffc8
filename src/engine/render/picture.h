#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math_types.h"

namespace engine {

// An RGB picture in memory, 8 bits a channel, rows from the top. What a screenshot produces and
// what the JPEG and PNG codecs read and write (libjpeg-turbo and libpng).
class Picture {
 public:
  Picture() = default;
  // Filled with `background`.
  Picture(int width, int height, Color32 background = Color32{0, 0, 0, 255});

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  const std::vector<std::uint8_t>& Rgb() const { return rgb_; }

  // Pixels are addressed as on screen: (0, 0) is the bottom-left pixel.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 color);
  // Blends `color` over the pixel by its alpha.
  void BlendPixel(int x, int y, const Color& color);

  // `quality` 1..100. Empty for an empty picture.
  std::vector<std::uint8_t> EncodeToJPG(int quality = 90) const;
  std::vector<std::uint8_t> EncodeToPNG() const;
  // Nothing (with `error` set) for bytes that are not a whole picture of that kind.
  static std::optional<Picture> DecodeJPG(std::span<const std::uint8_t> bytes,
                                          std::string* error = nullptr);
  static std::optional<Picture> DecodePNG(std::span<const std::uint8_t> bytes,
                                          std::string* error = nullptr);

 private:
  std::size_t Offset(int x, int y) const {
    return (static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 3;
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> rgb_;
};

}  // namespace engine
