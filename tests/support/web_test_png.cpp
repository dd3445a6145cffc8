/*
 * Writes image files byte by byte for tests that need a picture of a known size. The PNG is built
 * from the inside out: scanlines are collected first, wrapped in a zlib stream, and then framed by
 * Chunk, which adds length and checksum. The JPEG is a fixed header with only the dimensions
 * filled in, and holds no picture data.
 */
#include "tests/support/web_test_png.h"

#include <algorithm>
#include <string>

namespace testsupport {
namespace {

// Bitwise CRC-32 as PNG uses it. The inversion on entry and exit lets a previous result be passed
// as `crc` to continue over more data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t length, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& body) {
  // The length counts the body alone, while the checksum covers type and body; hence the joined
  // copy below.
  Put32(out, static_cast<std::uint32_t>(body.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  Put32(out, Crc32(typed.data(), typed.size()));
}

}  // namespace

std::vector<std::uint8_t> MakeTestPng(int width, int height) {
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(width));
  Put32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
  Chunk(png, "IHDR", header);

  // Scanlines (filter byte 0 + RGB), wrapped in zlib "stored" blocks.
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width * 3; ++x) raw.push_back(0x80);
  }
  std::vector<std::uint8_t> z{0x78, 0x01};
  std::size_t at = 0;
  do {
    // A stored block holds at most 65535 bytes, as its length field has 16 bits. 70000 raw bytes
    // become blocks of 65535 and 4465, and only the second carries the final flag. With no raw
    // bytes the loop still writes one empty final block.
    std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    // The length and its complement go low byte first, unlike the big-endian numbers of Put32.
    z.push_back(static_cast<std::uint8_t>(n & 0xFF));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
    z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
    z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 over the uncompressed scanlines, not over the block headers; zlib expects it
  // big-endian at the end of the stream.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}

std::vector<std::uint8_t> MakeTestJpeg(int width, int height) {
  // Dimensions are split into two bytes, high first, and height precedes width: 300 becomes 0x01,
  // 0x2C.
  const auto hi = [](int v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); };
  const auto lo = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
  // clang-format off
  return {0xFF, 0xD8,                                           // start of image
          0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1,  // JFIF marker
          0, 0, 1, 0, 1, 0, 0,
          0xFF, 0xC0, 0x00, 0x11, 0x08,                         // baseline frame
          hi(height), lo(height), hi(width), lo(width),
          3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1,
          0xFF, 0xD9};                                          // end of image
  // clang-format on
}

}  // namespace testsupport
