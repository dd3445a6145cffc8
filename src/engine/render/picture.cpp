#include "engine/render/picture.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
// libjpeg's header needs the standard definitions of size_t and FILE first.
#include <jpeglib.h>
#include <png.h>

namespace engine {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back
// to the call that started the work, which then cleans up.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->jump, 1);
}

// Warnings (a corrupt but readable stream) are not printed on stderr.
void OnJpegMessage(j_common_ptr /*info*/, int /*level*/) {}

// Pictures from outside are refused beyond this many pixels rather than allocated blindly.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;

unsigned char ToByte(float channel) {
  return static_cast<unsigned char>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Picture::Picture(int width, int height, Color32 background)
    : width_(std::max(0, width)), height_(std::max(0, height)) {
  rgb_.resize(static_cast<std::size_t>(width_) * height_ * 3);
  for (std::size_t i = 0; i < rgb_.size(); i += 3) {
    rgb_[i] = background.r;
    rgb_[i + 1] = background.g;
    rgb_[i + 2] = background.b;
  }
}

Color32 Picture::GetPixel(int x, int y) const {
  if (!Inside(x, y)) return Color32{0, 0, 0, 0};
  const std::size_t o = Offset(x, y);
  return Color32{rgb_[o], rgb_[o + 1], rgb_[o + 2], 255};
}

void Picture::SetPixel(int x, int y, Color32 color) {
  if (!Inside(x, y)) return;
  const std::size_t o = Offset(x, y);
  rgb_[o] = color.r;
  rgb_[o + 1] = color.g;
  rgb_[o + 2] = color.b;
}

void Picture::BlendPixel(int x, int y, const Color& color) {
  if (!Inside(x, y)) return;
  const float a = std::clamp(color.a, 0.0f, 1.0f);
  if (a <= 0) return;
  const std::size_t o = Offset(x, y);
  const float src[3] = {color.r, color.g, color.b};
  for (int c = 0; c < 3; ++c) {
    rgb_[o + c] = ToByte(src[c] * a + (rgb_[o + c] / 255.0f) * (1 - a));
  }
}

std::vector<std::uint8_t> Picture::EncodeToJPG(int quality) const {
  if (Empty()) return {};
  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  error.manager.emit_message = OnJpegMessage;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width_);
  info.image_height = static_cast<JDIMENSION>(height_);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb_.data() +
                                        static_cast<std::size_t>(info.next_scanline) * width_ * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

std::optional<Picture> Picture::DecodeJPG(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.empty()) {
    if (error) *error = "no bytes";
    return std::nullopt;
  }
  jpeg_decompress_struct info{};
  JpegError failure{};
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = OnJpegError;
  failure.manager.emit_message = OnJpegMessage;
  // Filled after setjmp; kept on the heap so a jump back leaves nothing indeterminate.
  auto picture = std::make_unique<Picture>();
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&info);
    if (error) *error = failure.message;
    return std::nullopt;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (static_cast<std::uint64_t>(info.image_width) * info.image_height > kMaxPixels) {
    jpeg_destroy_decompress(&info);
    if (error) *error = "picture too large";
    return std::nullopt;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  *picture = Picture(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = picture->rgb_.data() +
                   static_cast<std::size_t>(info.output_scanline) * info.output_width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return std::move(*picture);
}

std::vector<std::uint8_t> Picture::EncodeToPNG() const {
  if (Empty()) return {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb_.data(), 0, nullptr)) return {};
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb_.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

std::optional<Picture> Picture::DecodePNG(std::span<const std::uint8_t> bytes, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    if (error) *error = image.message;
    return std::nullopt;
  }
  if (static_cast<std::uint64_t>(image.width) * image.height > kMaxPixels) {
    png_image_free(&image);
    if (error) *error = "picture too large";
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGB;
  Picture picture(static_cast<int>(image.width), static_cast<int>(image.height));
  if (!png_image_finish_read(&image, nullptr, picture.rgb_.data(), 0, nullptr)) {
    if (error) *error = image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  return picture;
}

}  // namespace engine
