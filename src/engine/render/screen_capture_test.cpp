/*
 * Draws small UI scenes on an 800 x 600 screen and reads single pixels back, from the picture and
 * from a texture encoded to PNG. Positions given to the builder are offsets from the canvas centre
 * at pixel (400, 300) and y grows upwards, so the expected pixels follow by adding the two.
 */
#include "engine/render/screen_capture.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/ui_test_scene.h"

namespace engine {
namespace {

using testing_support::UiBuilder;

class ScreenCaptureTest : public testing_support::UiTest {};

TEST_F(ScreenCaptureTest, DrawsVisibleGraphicsInDrawOrderBlendedByTheirOpacity) {
  ui::Canvas& canvas = UiBuilder::Canvas();
  // A red panel at the centre, 200 x 100, with a half-transparent white one over its right half.
  ui::Image& panel = UiBuilder::Image("Panel", canvas.Owner(), {0, 0}, {200, 100});
  panel.SetColor(Color(1, 0, 0, 1));
  // It spans x 400 to 500 and y 250 to 350, the right half of the panel's 300 to 500.
  ui::Image& glass = UiBuilder::Image("Glass", canvas.Owner(), {50, 0}, {100, 100});
  glass.SetColor(Color(1, 1, 1, 0.5f));
  // A hidden one and one faded out by its group draw nothing.
  ui::Image& hidden = UiBuilder::Image("Hidden", canvas.Owner(), {-300, 200}, {50, 50});
  hidden.SetColor(Color(0, 1, 0, 1));
  hidden.Owner().SetActive(false);
  ui::Image& faded = UiBuilder::Image("Faded", canvas.Owner(), {300, 200}, {50, 50});
  faded.SetColor(Color(0, 1, 0, 1));
  faded.Owner().AddComponent<ui::CanvasGroup>()->alpha = 0;

  const Picture shot = ScreenCapture::CaptureScreen();
  ASSERT_EQ(shot.Width(), 800);
  ASSERT_EQ(shot.Height(), 600);
  // The glass does not reach x 350, so the panel's red is unchanged here.
  EXPECT_EQ(shot.GetPixel(350, 300), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(shot.GetPixel(301, 251), (Color32{255, 0, 0, 255})) << "corner pixel inside";
  EXPECT_EQ(shot.GetPixel(299, 300), (Color32{0, 0, 0, 255})) << "just left of the panel";
  EXPECT_EQ(shot.GetPixel(350, 351), (Color32{0, 0, 0, 255})) << "just above the panel";
  // Half white over red keeps red at 255 and lifts green and blue to 0.5 * 255 = 127.5, stored as
  // 128.
  EXPECT_EQ(shot.GetPixel(450, 300), (Color32{255, 128, 128, 255}));
  // (100, 500) and (700, 500) are the centres of the hidden and the faded image.
  EXPECT_EQ(shot.GetPixel(100, 500), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(shot.GetPixel(700, 500), (Color32{0, 0, 0, 255}));
}

TEST_F(ScreenCaptureTest, TextsShowAsTheBoxesOfTheirLines) {
  ui::Canvas& canvas = UiBuilder::Canvas();
  ui::Text& label = UiBuilder::Label("Label", canvas.Owner(), "Hello", {0, 0}, {300, 40});
  label.SetColor(Color(1, 1, 1, 1));
  const Picture shot = ScreenCapture::CaptureScreen();
  // Upper-left aligned: the line's box starts at the rectangle's left edge, near its top.
  EXPECT_EQ(shot.GetPixel(252, 315), (Color32{255, 255, 255, 255}));
  // x 540 is still inside the rectangle, which runs from 250 to 550, so this shows that the box
  // follows the width of the text.
  EXPECT_EQ(shot.GetPixel(540, 315), (Color32{0, 0, 0, 255})) << "beyond the five letters";
}

TEST_F(ScreenCaptureTest, AScreenshotTextureEncodesWhatTheScreenShows) {
  ui::Canvas& canvas = UiBuilder::Canvas();
  UiBuilder::Image("Panel", canvas.Owner(), {0, 0}, {200, 100}).SetColor(Color(0, 0, 1, 1));
  auto texture = ScreenCapture::CaptureScreenshotAsTexture();
  ASSERT_NE(texture->Pixels(), nullptr);
  EXPECT_EQ(texture->Width(), 800);
  auto png = texture->EncodeToPNG();
  ASSERT_TRUE(png);
  // Decoding again shows that the encoded bytes hold the drawn pixels, both panel and background.
  auto back = Picture::DecodePNG(*png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetPixel(400, 300), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(back->GetPixel(10, 10), (Color32{0, 0, 0, 255}));
  EXPECT_TRUE(texture->EncodeToJPG()) << "pixels encode in either format";
}

}  // namespace
}  // namespace engine
