#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/core/math_types.h"
#include "engine/render/picture.h"
#include "engine/text/bytes.h"

namespace engine {

enum class TextureFormat { ARGB32, RGBA32, RGB24 };

// A 2D picture. Headless, no pixels are decoded: reading PNG or JPEG bytes takes the size from
// the header and keeps the encoded bytes, which are what gets written back out. A texture that
// read the screen (ReadPixels) holds pixels instead, and encodes them in either format.
class Texture2D {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::ARGB32,
            bool mipChain = false);

  // A picture read from PNG or JPEG bytes; null when the bytes are neither.
  static std::shared_ptr<Texture2D> Decode(std::string name, std::span<const std::uint8_t> bytes);

  // Takes the picture's size and encoded bytes; false, with the picture unchanged, when the bytes
  // are not PNG or JPEG.
  bool LoadImage(std::span<const std::uint8_t> bytes);
  // Reads PNG or JPEG bytes down to their pixels (alpha is flattened), so the picture can be
  // written out in either encoding; false, with the picture unchanged, for bytes that are not a
  // whole picture of either kind.
  bool LoadImagePixels(std::span<const std::uint8_t> bytes);

  // Copies the screen's pixels in `source` (screen pixels, origin bottom-left) to the texture
  // at (destX, destY); what falls outside either is left out. The texture then holds pixels.
  void ReadPixels(const Rect& source, int destX, int destY);
  // The pixels, when the texture holds any.
  const Picture* Pixels() const { return pixels_ ? &*pixels_ : nullptr; }

  // The picture in that encoding: its pixels encoded, or else the bytes it was read from when
  // they are of that encoding (there is no transcoder); nothing otherwise.
  std::optional<Bytes> EncodeToPNG() const;
  std::optional<Bytes> EncodeToJPG() const;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  TextureFormat Format() const { return format_; }
  int MipmapCount() const { return mipmapCount_; }
  // "png", "jpeg", or empty before an image was read.
  const std::string& EncodedFormat() const { return encodedFormat_; }
  const Bytes& EncodedBytes() const { return encoded_; }

 private:
  std::optional<Bytes> EncodedAs(const std::string& format) const;

  std::string name_;
  int width_;
  int height_;
  TextureFormat format_;
  int mipmapCount_;
  std::string encodedFormat_;
  Bytes encoded_;
  std::optional<Picture> pixels_;
};

using Texture2DPtr = std::shared_ptr<Texture2D>;

}  // namespace engine
