#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/render/mesh.h"

namespace engine {
class Camera;
class MeshFilter;
class MeshRenderer;
class SceneObject;
}  // namespace engine
namespace engine::ui {
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui

namespace Core::Gui {

// Draws a coloured band ("callout") from a pin point in the world, or a point given in screen
// fractions, to one side of a UI rectangle, so that a panel visibly points at what it describes.
// The band is a four-vertex mesh shown by the mesh renderer on the same object, near the camera's
// near plane; it is rebuilt only when one of its inputs changed since the last build. Its vertices
// are world positions, so the object is expected at the world origin, unrotated, at unit scale.
class MapPin : public engine::Component {
 public:
  enum class GUIMode { Camera = 0, CameraFPS = 1, WorldSpace = 2 };
  enum class WorldSpaceSideSelection { Top = 0, Bottom = 1, Left = 2, Right = 3 };
  enum class ForcedSide { None = 0, TopOrBottom = 1, LeftOrRight = 2 };

  // Scene settings.
  GUIMode _guiMode = GUIMode::Camera;
  WorldSpaceSideSelection _worldSpaceSideSelection = WorldSpaceSideSelection::Bottom;
  engine::Ref<engine::Camera> _cameraRef;
  float _zOffset = 0;
  engine::Ref<engine::ui::RectTransform> _rectTarget;
  engine::Ref<engine::SceneObject> _pinPoint;
  engine::Color _startColor{0, 0, 1, 1};
  engine::Color _endColor{1, 0, 0, 1};
  float _widthPercentage = 100;
  float _offset = 0;
  float _endWidth = 1;
  ForcedSide _forcedSide = ForcedSide::None;
  bool _attemptOverrideCamera = false;
  bool _debug = false;

  bool IsWorldSpacePinPoint() const { return isWorldSpacePinPoint_; }
  void SetIsWorldSpacePinPoint(bool value) { isWorldSpacePinPoint_ = value; }
  engine::SceneObject* PinPoint() const { return _pinPoint.Get(); }
  engine::Vector2 PinPointScreenPos() const { return pinPointScreenPos_; }
  void SetPinPointScreenPos(const engine::Vector2& value) { pinPointScreenPos_ = value; }
  engine::MeshFilter* MeshFilter();
  // The field when set, else the filter's mesh, else a new mesh given to the filter.
  engine::Mesh* Mesh();

  void ReCalculateMesh();
  // The screen rectangle bounding the four world corners; empty (with a warning) without a
  // parent canvas.
  engine::Rect GetScreenRect(const engine::ui::RectTransform& rect) const;
  // Scales a vector towards the origin until it fits the rectangle.
  static engine::Vector3 ClampFit(const engine::Vector3& vector, const engine::Rect& rect);

  const std::array<engine::Vector3, 4>& Vertices() const { return vertices_; }
  engine::Vector3 TargetScreenPoint() const { return targetScreenPoint_; }
  int Rebuilds() const { return rebuilds_; }

 protected:
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Inputs {
    engine::Color startColor, endColor;
    engine::Vector3 pinPosition{0, 0, 0};
    engine::Rect rectTargetScreenRect;
    float endWidth = 0, offset = 0, widthPercentage = 0, zOffset = 0;
    engine::Vector3 cameraPosition{0, 0, 0};
    float cameraFov = 0;
    engine::Quaternion cameraRotation{1, 0, 0, 0};
    WorldSpaceSideSelection sideSelection = WorldSpaceSideSelection::Bottom;
    GUIMode guiMode = GUIMode::Camera;
    ForcedSide forcedSide = ForcedSide::None;
    int screenWidth = 0, screenHeight = 0;
  };
  Inputs Current(engine::Camera* camera) const;
  bool Unchanged(const Inputs& now) const;
  engine::ui::CanvasGroup* TargetCanvasGroup();
  void BuildScreenBand(engine::Camera& camera, float w, float o);
  void BuildWorldBand(float w, float o);

  engine::Ref<engine::MeshRenderer> meshRenderer_;
  engine::Ref<engine::MeshFilter> meshFilter_;
  engine::MeshPtr mesh_;
  std::array<engine::Vector3, 4> vertices_{};
  bool hasLast_ = false;
  Inputs last_;
  bool lastTargetActiveInHierarchy_ = false;
  engine::Rect screenRect_;
  engine::Vector3 targetScreenPoint_{0, 0, 0};
  bool isWorldSpacePinPoint_ = true;
  engine::Vector2 pinPointScreenPos_{0, 0};
  engine::Ref<engine::ui::CanvasGroup> targetCanvasGroup_;
  float canvasGroupAlpha_ = 1;
  float lastCanvasGroupAlpha_ = 1;
  int rebuilds_ = 0;
};

}  // namespace Core::Gui
