/*
 * Checks that a texture treats encoded bytes and decoded pixels differently. Decode and LoadImage
 * work from the header and hand back the very bytes they were given, while LoadImagePixels decodes
 * the whole picture and can then write either encoding. Each test builds its own textures, so the
 * tests share no state and can run in any order. Where a load should succeed on an existing
 * texture, the picture's size differs from the constructor's, so a size left over from
 * construction fails the test.
 */
#include "engine/render/texture_2d.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/web_test_png.h"

namespace engine {
namespace {

Bytes Jpeg(int width, int height) { return testsupport::MakeTestJpeg(width, height); }

TEST(Texture2DTest, DecodeTakesTheSizeAndKeepsTheBytes) {
  const Bytes png = testsupport::MakeTestPng(7, 3);
  // Twelve bytes cover the 8-byte PNG signature and the 4-byte length of the first chunk, so the
  // width and height at offsets 16 and 20 are cut off.
  Bytes cutShort(png.begin(), png.begin() + 12);
  struct Case {
    const char* label;
    Bytes bytes;
    bool picture;
    int width, height;
    const char* format;
  };
  const std::vector<Case> cases = {
      {"png", png, true, 7, 3, "png"},
      {"jpeg", Jpeg(640, 480), true, 640, 480, "jpeg"},
      {"text", ToBytes("<html>not found</html>"), false, 0, 0, ""},
      {"png header cut short", cutShort, false, 0, 0, ""},
      {"empty", {}, false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Texture2DPtr texture = Texture2D::Decode("logo", c.bytes);
    ASSERT_EQ(texture != nullptr, c.picture);
    // Rows without a picture end here, so their zero sizes and empty format are never compared.
    if (!texture) continue;
    EXPECT_EQ(texture->Name(), "logo");
    EXPECT_EQ(texture->Width(), c.width);
    EXPECT_EQ(texture->Height(), c.height);
    EXPECT_EQ(texture->Format(), TextureFormat::ARGB32);
    EXPECT_EQ(texture->MipmapCount(), 1);
    EXPECT_EQ(texture->EncodedFormat(), c.format);
    EXPECT_EQ(texture->EncodedBytes(), c.bytes);
  }
}

TEST(Texture2DTest, PixelsReadFromOneEncodingAreWrittenInTheOther) {
  Picture source(6, 4, Color32{200, 30, 40, 255});
  source.SetPixel(0, 0, Color32{10, 220, 30, 255});
  const Bytes png = source.EncodeToPNG();
  Texture2D fromPng(2, 2);
  ASSERT_TRUE(fromPng.LoadImagePixels(png));
  EXPECT_EQ(fromPng.Width(), 6);
  EXPECT_EQ(fromPng.Height(), 4);
  const auto jpeg = fromPng.EncodeToJPG();
  ASSERT_TRUE(jpeg.has_value());
  const auto decoded = Picture::DecodeJPG(*jpeg);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->Width(), 6);
  EXPECT_EQ(decoded->Height(), 4);

  Texture2D fromJpeg(2, 2);
  ASSERT_TRUE(fromJpeg.LoadImagePixels(*jpeg));
  const auto backToPng = fromJpeg.EncodeToPNG();
  ASSERT_TRUE(backToPng.has_value());
  const auto again = Picture::DecodePNG(*backToPng);
  ASSERT_TRUE(again.has_value());
  // JPEG blurs the corner pixel into its neighbours; the channels stay in their order.
  EXPECT_NEAR(again->GetPixel(5, 3).r, 200, 30);
  // Swapped channels would put about 200 here, far outside the accepted 10 to 70.
  EXPECT_NEAR(again->GetPixel(5, 3).b, 40, 30);
}

TEST(Texture2DTest, PixelsAreNotReadFromBrokenPictures) {
  Picture source(5, 5);
  const Bytes png = source.EncodeToPNG();
  // The helper's JPEGs pass in Decode, which needs only the header, but are refused here because
  // their pixels must decode too.
  const std::vector<Bytes> broken = {Bytes(png.begin(), png.begin() + png.size() / 2),
                                     testsupport::MakeTestJpeg(8, 8), ToBytes("<html></html>")};
  for (const Bytes& bytes : broken) {
    Texture2D texture(2, 2);
    EXPECT_FALSE(texture.LoadImagePixels(bytes));
    EXPECT_EQ(texture.Width(), 2);
    EXPECT_EQ(texture.Pixels(), nullptr);
  }
}

TEST(Texture2DTest, AFailedLoadLeavesThePictureAsItWas) {
  Texture2D texture(2, 2);
  // A picture is loaded first so that the failed load has a size and bytes it could spoil.
  ASSERT_TRUE(texture.LoadImage(testsupport::MakeTestPng(5, 4)));
  EXPECT_FALSE(texture.LoadImage(ToBytes("garbage")));
  EXPECT_EQ(texture.Width(), 5);
  EXPECT_EQ(texture.Height(), 4);
  EXPECT_EQ(texture.EncodedBytes(), testsupport::MakeTestPng(5, 4));
}

TEST(Texture2DTest, EncodesOnlyInTheEncodingItWasReadIn) {
  auto png = Texture2D::Decode("a", testsupport::MakeTestPng(2, 2));
  auto jpeg = Texture2D::Decode("b", Jpeg(2, 2));
  ASSERT_TRUE(png && jpeg);
  // An optional equals plain bytes only when it holds a value, so this also proves that something
  // was returned.
  EXPECT_EQ(png->EncodeToPNG(), testsupport::MakeTestPng(2, 2));
  EXPECT_FALSE(png->EncodeToJPG());
  EXPECT_EQ(jpeg->EncodeToJPG(), Jpeg(2, 2));
  EXPECT_FALSE(jpeg->EncodeToPNG());
  EXPECT_FALSE(Texture2D(2, 2).EncodeToPNG()) << "nothing read, nothing to write";
}

TEST(Texture2DTest, AMipChainFollowsTheReadSize) {
  Texture2D texture(2, 2, TextureFormat::RGBA32, true);
  EXPECT_EQ(texture.MipmapCount(), 2);
  ASSERT_TRUE(texture.LoadImage(testsupport::MakeTestPng(16, 4)));
  // The longer side sets the count: 16x4, 8x2, 4x1, 2x1 and 1x1 make five levels, where 2x2 and
  // 1x1 made two.
  EXPECT_EQ(texture.MipmapCount(), 5);
  EXPECT_EQ(texture.Format(), TextureFormat::RGBA32);
}

}  // namespace
}  // namespace engine
