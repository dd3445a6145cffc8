#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine::ui {
class RawImage;
}

namespace Core::Gui {

// Shows a list of textures full screen, one after another, with cross-fades and an optional slow
// zoom-out towards a randomly chosen corner. It makes its own two image layers ("Image1",
// "Image2") and alternates between them; a running show keeps itself going through its tween
// callbacks. Its public operations can be wired to controls.
class Slideshow : public engine::Component {
 public:
  enum class Corner { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
  // A picture layer: a texture on a rectangle with a colour.
  using Layer = engine::ui::RawImage;

  // Scene settings.
  engine::Color clearColor{1, 1, 1, 0};
  // The full-screen size in reference pixels; the canvas scaler's reference resolution at the
  // start when there is one.
  engine::Vector2 screenSize{800, 600};
  bool autoStart = true;
  bool randomizeOrder = true;
  bool zoom = true;
  std::vector<std::string> images;

  bool Zoom() const { return zoom; }
  void SetZoom(bool value) { zoom = value; }
  const std::vector<std::string>& Images() const { return images; }
  void SetImages(std::vector<std::string> value) { images = std::move(value); }
  float ZoomPercentage() const { return zoomPercentage_; }
  void SetZoomPercentage(float value);  // not below 0
  float SlideDuration() const { return slideDuration_; }
  void SetSlideDuration(float value);  // not below 0
  float TransitionDuration() const { return transitionDuration_; }
  void SetTransitionDuration(float value);  // not below 0
  bool RaycastTarget() const { return raycastTarget_; }
  // Applied to every existing layer.
  void SetRaycastTarget(bool value);
  bool IsActive() const { return isActive_; }
  // Activates or deactivates both layers.
  void SetIsActive(bool value);

  // Nothing without images. Stops a running show first and starts at the image, clamped.
  void StartSlideshow(int startImageIndex);
  // Nothing when not active; running tweens are completed first unless `immediately`.
  void StopSlideshow(bool immediately);
  void TransitionToNextImage(bool firstImage);

  static engine::Vector2 GetCornerPivot(Corner corner);
  static void InitZoomRectTransform(Layer& image, Corner corner, const engine::Vector2& size);
  static void InitRectTransform(Layer& image, const engine::Vector2& size);
  static void SetAlpha(Layer& image, float alpha);

  int GetNextImageComponentIndex() const { return 1 - imageComponentIndex_; }
  Corner GetRandomCorner(bool excludeCurrentCorner) const;
  int GetNextImageIndex() const;

  // The layers once started; null before.
  Layer* ImageComponent(int index) const;
  int ImageComponentIndex() const { return imageComponentIndex_; }
  int ImageIndex() const { return imageIndex_; }
  Corner CurrentCorner() const { return currentCorner_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void KillLayerTweens(Layer* layer, bool complete);

  std::array<engine::Ref<Layer>, 2> imageComponents_;
  float zoomPercentage_ = 10;
  float slideDuration_ = 5;
  float transitionDuration_ = 0.5f;
  bool raycastTarget_ = true;
  bool isActive_ = false;
  int imageComponentIndex_ = 1;
  int imageIndex_ = 0;
  Corner currentCorner_ = Corner::BottomLeft;
};

}  // namespace Core::Gui
