#include "engine/web/image_header.h"

#include <array>

namespace engine {
namespace {

std::uint32_t BigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

std::uint32_t BigEndian16(std::span<const std::uint8_t> b, std::size_t at) {
  return (std::uint32_t{b[at]} << 8) | std::uint32_t{b[at + 1]};
}

std::optional<ImageSize> ReadPng(std::span<const std::uint8_t> b) {
  // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4).
  static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P',  'N',  'G',
                                                          0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() < 24) return std::nullopt;
  for (std::size_t i = 0; i < kSignature.size(); ++i) {
    if (b[i] != kSignature[i]) return std::nullopt;
  }
  if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return std::nullopt;
  std::uint32_t width = BigEndian32(b, 16);
  std::uint32_t height = BigEndian32(b, 20);
  // The format caps both at 2^31 - 1; zero is invalid.
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) {
    return std::nullopt;
  }
  return ImageSize{static_cast<int>(width), static_cast<int>(height), "png"};
}

bool IsStartOfFrame(std::uint8_t marker) {
  // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageSize> ReadJpeg(std::span<const std::uint8_t> b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  std::size_t at = 2;
  while (at + 1 < b.size()) {
    if (b[at] != 0xFF) return std::nullopt;  // lost sync: not a marker where one must be
    std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    at += 2;
    // Markers without a length field.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end, or scan data before a frame
    if (at + 2 > b.size()) return std::nullopt;
    std::uint32_t length = BigEndian16(b, at);
    if (length < 2) return std::nullopt;
    if (IsStartOfFrame(marker)) {
      // Length (2), precision (1), height (2), width (2).
      if (length < 7 || at + 7 > b.size()) return std::nullopt;
      std::uint32_t height = BigEndian16(b, at + 3);
      std::uint32_t width = BigEndian16(b, at + 5);
      if (width == 0 || height == 0) return std::nullopt;
      return ImageSize{static_cast<int>(width), static_cast<int>(height), "jpeg"};
    }
    at += length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageSize> ImageHeader::ReadSize(std::span<const std::uint8_t> bytes) {
  if (auto png = ReadPng(bytes)) return png;
  return ReadJpeg(bytes);
}

}  // namespace engine
