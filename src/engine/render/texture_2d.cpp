/*
 * Holds an image as the bytes it was loaded from, as decoded pixels, or as both, and keeps the two
 * in step. LoadImage stores bytes and drops the pixels, LoadImagePixels stores both, and
 * ReadPixels writes pixels and drops the bytes. The encoders prefer pixels and otherwise hand back
 * the stored bytes if these are already in the wanted format.
 */
#include "engine/render/texture_2d.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/render/screen_capture.h"
#include "engine/web/image_header.h"

namespace engine {
namespace {

int FullMipChain(int width, int height) {
  // Levels halve the longer side down to 1, so their number is its bit width: 800 gives 10. The 1
  // in the max keeps zero or negative sizes at one level.
  const auto largest = static_cast<unsigned>(std::max({width, height, 1}));
  return static_cast<int>(std::bit_width(largest));
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(width),
      height_(height),
      format_(format),
      mipmapCount_(mipChain ? FullMipChain(width, height) : 1) {}

std::shared_ptr<Texture2D> Texture2D::Decode(std::string name,
                                             std::span<const std::uint8_t> bytes) {
  auto texture = std::make_shared<Texture2D>(2, 2);
  if (!texture->LoadImage(bytes)) return nullptr;
  texture->SetName(std::move(name));
  return texture;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
  auto size = ImageHeader::ReadSize(bytes);
  if (!size) return false;
  // The chain setting is read from the old count, so this must come before the count is
  // overwritten.
  const bool mipChain = mipmapCount_ > 1;
  width_ = size->width;
  height_ = size->height;
  mipmapCount_ = mipChain ? FullMipChain(width_, height_) : 1;
  encodedFormat_ = size->format;
  encoded_.assign(bytes.begin(), bytes.end());
  pixels_.reset();
  return true;
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
  const Picture screen = ScreenCapture::CaptureScreen();
  // Existing pixels are kept when the size still matches, so a partial read changes just its own
  // area.
  if (!pixels_ || pixels_->Width() != width_ || pixels_->Height() != height_)
    pixels_ = Picture(width_, height_);
  const int x0 = static_cast<int>(std::floor(source.x));
  const int y0 = static_cast<int>(std::floor(source.y));
  const int w = static_cast<int>(std::floor(source.width));
  const int h = static_cast<int>(std::floor(source.height));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int sx = x0 + x, sy = y0 + y;
      if (sx < 0 || sy < 0 || sx >= screen.Width() || sy >= screen.Height()) continue;
      pixels_->SetPixel(destX + x, destY + y, screen.GetPixel(sx, sy));
    }
  }
  // The bytes read earlier no longer show what the texture holds.
  encodedFormat_.clear();
  encoded_.clear();
}

bool Texture2D::LoadImagePixels(std::span<const std::uint8_t> bytes) {
  auto size = ImageHeader::ReadSize(bytes);
  if (!size) return false;
  // Decoding comes before LoadImage so that a failure leaves the texture as it was. The pixels are
  // stored after LoadImage because that call clears them.
  std::optional<Picture> picture =
      size->format == "png" ? Picture::DecodePNG(bytes) : Picture::DecodeJPG(bytes);
  if (!picture || picture->Empty()) return false;
  if (!LoadImage(bytes)) return false;
  width_ = picture->Width();
  height_ = picture->Height();
  pixels_ = std::move(*picture);
  return true;
}

std::optional<Bytes> Texture2D::EncodeToPNG() const {
  if (pixels_) return pixels_->EncodeToPNG();
  return EncodedAs("png");
}

std::optional<Bytes> Texture2D::EncodeToJPG() const {
  if (pixels_) return pixels_->EncodeToJPG();
  return EncodedAs("jpeg");
}

std::optional<Bytes> Texture2D::EncodedAs(const std::string& format) const {
  // No conversion takes place: stored JPEG bytes asked for as PNG give nothing.
  if (encodedFormat_ != format) return std::nullopt;
  return encoded_;
}

}  // namespace engine
