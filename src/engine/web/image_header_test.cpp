#include "engine/web/image_header.h"

#include <gtest/gtest.h>

#include "tests/support/web_test_png.h"

namespace engine {
namespace {

std::vector<std::uint8_t> Jpeg(std::uint8_t frameMarker, int width, int height) {
  std::vector<std::uint8_t> b{
      0xFF, 0xD8,
      // APP0 (JFIF), length 16
      0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0,
      // a restart-free fill byte before the next marker
      0xFF,
      // frame header: length 17, precision 8, height, width, 3 components
      0xFF, frameMarker, 0x00, 0x11, 0x08, static_cast<std::uint8_t>(height >> 8),
      static_cast<std::uint8_t>(height & 0xFF), static_cast<std::uint8_t>(width >> 8),
      static_cast<std::uint8_t>(width & 0xFF), 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1, 0xFF, 0xD9};
  return b;
}

TEST(ImageHeaderTest, ReadsPngSize) {
  auto size = ImageHeader::ReadSize(testsupport::MakeTestPng(7, 3));
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->width, 7);
  EXPECT_EQ(size->height, 3);
  EXPECT_EQ(size->format, "png");
}

TEST(ImageHeaderTest, ReadsBaselineAndProgressiveJpegSize) {
  for (std::uint8_t marker : {std::uint8_t{0xC0}, std::uint8_t{0xC2}}) {
    auto size = ImageHeader::ReadSize(Jpeg(marker, 640, 480));
    ASSERT_TRUE(size.has_value()) << int{marker};
    EXPECT_EQ(size->width, 640);
    EXPECT_EQ(size->height, 480);
    EXPECT_EQ(size->format, "jpeg");
  }
}

TEST(ImageHeaderTest, RefusesOtherDataAndCutHeadersWithoutReadingPastTheEnd) {
  EXPECT_FALSE(ImageHeader::ReadSize({}).has_value());
  std::string text = "<html>not a picture</html>";
  EXPECT_FALSE(ImageHeader::ReadSize(std::vector<std::uint8_t>(text.begin(), text.end())));
  // A DHT segment (C4) is not a frame header, even though it sits in the SOF range.
  EXPECT_FALSE(ImageHeader::ReadSize(Jpeg(0xC4, 10, 10)).has_value());
  // Every prefix of valid headers is refused cleanly (run under the sanitizers).
  auto png = testsupport::MakeTestPng(2, 2);
  auto jpeg = Jpeg(0xC0, 5, 6);
  for (std::size_t n = 0; n < 24; ++n) {
    EXPECT_FALSE(ImageHeader::ReadSize(std::span(png.data(), n)).has_value()) << n;
  }
  for (std::size_t n = 0; n < 30; ++n) {
    EXPECT_FALSE(ImageHeader::ReadSize(std::span(jpeg.data(), n)).has_value()) << n;
  }
  // A segment length pointing past the end.
  std::vector<std::uint8_t> runaway{0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 0x00};
  EXPECT_FALSE(ImageHeader::ReadSize(runaway).has_value());
}

}  // namespace
}  // namespace engine
