#pragma once

#include <cmath>
#include <concepts>

namespace Core::Utilities {

// Any camera that tells its vertical field of view in degrees and its
// aspect ratio (width / height).
template <class Camera>
concept FrustumCamera = requires(const Camera& camera) {
  { camera.fieldOfView() } -> std::convertible_to<float>;
  { camera.aspect() } -> std::convertible_to<float>;
};

class CameraExtensions {
 public:
  static constexpr float kDeg2Rad = 0.017453292f;
  static constexpr float kRad2Deg = 57.29578f;

  template <FrustumCamera Camera>
  static float CalculateFrustrumHeightAtDistance(const Camera& camera, float distance) {
    return 2.0f * distance * std::tan(static_cast<float>(camera.fieldOfView()) * 0.5f * kDeg2Rad);
  }
  template <FrustumCamera Camera>
  static float CalculateFrustumWidthAtDistance(const Camera& camera, float distance) {
    return CalculateFrustrumHeightAtDistance(camera, distance) *
           static_cast<float>(camera.aspect());
  }
  template <FrustumCamera Camera>
  static float GetDistanceToFitHeightInFrustum(const Camera& camera, float height) {
    return height * 0.5f / std::tan(static_cast<float>(camera.fieldOfView()) * 0.5f * kDeg2Rad);
  }
  // In degrees; needs no camera, the form is kept for its callers.
  template <FrustumCamera Camera>
  static float CalculateFOVToFitSizeAtDistance(const Camera& /*camera*/, float size,
                                               float distance) {
    return 2.0f * std::atan(size * 0.5f / distance) * kRad2Deg;
  }
};

}  // namespace Core::Utilities
