#include "engine/render/picture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

// A picture with a red square at (10..29, 5..14) on blue, to tell rows and columns apart.
Picture Sample() {
  Picture picture(64, 32, Color32{0, 0, 255, 255});
  for (int y = 5; y < 15; ++y)
    for (int x = 10; x < 30; ++x) picture.SetPixel(x, y, Color32{255, 0, 0, 255});
  return picture;
}

bool Near(Color32 a, Color32 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

TEST(Picture, PixelsAreAddressedFromTheBottomLeftAndBlendByAlpha) {
  Picture picture(4, 2);
  picture.SetPixel(0, 0, Color32{10, 20, 30, 255});
  EXPECT_EQ(picture.Rgb()[4 * 3], 10) << "the bottom row is stored last";
  EXPECT_EQ(picture.GetPixel(0, 0), (Color32{10, 20, 30, 255}));
  picture.BlendPixel(1, 1, Color(1, 1, 1, 0.5f));
  EXPECT_EQ(picture.GetPixel(1, 1), (Color32{128, 128, 128, 255}));
  picture.SetPixel(7, 7, Color32{1, 1, 1, 255});  // outside: ignored
  EXPECT_EQ(picture.GetPixel(7, 7), (Color32{0, 0, 0, 0}));
}

TEST(Picture, RoundTripsThroughBothEncodings) {
  const Picture sample = Sample();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> (*encode)(const Picture&);
    std::optional<Picture> (*decode)(std::span<const std::uint8_t>, std::string*);
    int tolerance;
  };
  const Case cases[] = {
      {"png", [](const Picture& p) { return p.EncodeToPNG(); }, &Picture::DecodePNG, 0},
      {"jpeg", [](const Picture& p) { return p.EncodeToJPG(95); }, &Picture::DecodeJPG, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = c.encode(sample);
    ASSERT_FALSE(bytes.empty());
    std::optional<Picture> back = c.decode(bytes, nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 64);
    EXPECT_EQ(back->Height(), 32);
    EXPECT_TRUE(Near(back->GetPixel(20, 10), Color32{255, 0, 0, 255}, c.tolerance));
    EXPECT_TRUE(Near(back->GetPixel(20, 25), Color32{0, 0, 255, 255}, c.tolerance));
    EXPECT_TRUE(Near(back->GetPixel(50, 10), Color32{0, 0, 255, 255}, c.tolerance));
  }
}

TEST(Picture, DamagedBytesAreRefusedWithAReason) {
  const std::vector<std::uint8_t> jpeg = Sample().EncodeToJPG();
  const std::vector<std::uint8_t> png = Sample().EncodeToPNG();
  const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'g'};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool jpegDecoder;
  };
  const Case cases[] = {
      {"empty jpeg", {}, true},
      {"garbage jpeg", garbage, true},
      {"truncated jpeg header", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 20), true},
      {"png given to the jpeg decoder", png, true},
      {"garbage png", garbage, false},
      {"truncated png", std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto result =
        c.jpegDecoder ? Picture::DecodeJPG(c.bytes, &error) : Picture::DecodePNG(c.bytes, &error);
    EXPECT_FALSE(result);
    EXPECT_FALSE(error.empty());
  }
}

TEST(Picture, AnEmptyPictureEncodesToNothing) {
  EXPECT_TRUE(Picture().EncodeToJPG().empty());
  EXPECT_TRUE(Picture().EncodeToPNG().empty());
}

}  // namespace
}  // namespace engine
