#pragma once

#include <memory>

#include "engine/render/picture.h"
#include "engine/render/texture_2d.h"

namespace engine {

// What the screen shows, drawn in software: the meshes of the visible UI graphics (rectangles,
// images in their colours, texts as the boxes of their lines) in draw order, blended by their
// colour, cross-fade and canvas-group opacity over a black background. The 3D world is not drawn,
// and rectangle masks do not clip.
class ScreenCapture {
 public:
  // The whole screen, Screen::width() by Screen::height() pixels.
  static Picture CaptureScreen();
  // The same as a texture of the screen's size holding the pixels.
  static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
};

}  // namespace engine
