/*
 * Keeps a pin's callout mesh in step with its target panel, camera and pin point. Once per frame
 * LateUpdate refreshes the cached references, measures the panel on screen and compares a snapshot
 * of the inputs with the one from the last build. On a difference ReCalculateMesh has one of the
 * two band builders fill vertices_, then copies them with colours and triangles into the filter's
 * mesh. The builders and the mesh step share one vertex order: 0 and 1 at the pin, 2 and 3 on the
 * panel's side. The screen rectangle and the group's alpha are fields that must be refreshed
 * before the comparison.
 */
#include "ui/widgets/map_pin.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "app/string_extensions.h"
#include "engine/core/debug.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Core::Gui {
namespace {

// Runs during static initialisation, before any code looks the type up by name. Only the plain
// float and bool settings are listed; references, colours and enums are not.
const bool kRegistered = [] {
  using M = MapPin;
  engine::TypeRegistry::Register<MapPin>("Core.Gui.MapPin")
      .Field("_zOffset", &M::_zOffset)
      .Field("_widthPercentage", &M::_widthPercentage)
      .Field("_offset", &M::_offset)
      .Field("_endWidth", &M::_endWidth)
      .Field("_attemptOverrideCamera", &M::_attemptOverrideCamera)
      .Field("_debug", &M::_debug);
  return true;
}();

// The engine's float comparison: equal within a tiny share of the larger magnitude.
bool Approximately(float a, float b) {
  // The relative share alone would shrink to nothing near zero, so a fixed floor of about 9.5e-7
  // takes over for small values. At 60 the tolerance is 6e-5.
  const float scale = std::max(std::abs(a), std::abs(b));
  return std::abs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8);
}

// In radians. A vector of almost no length has no direction and gives 0; the clamp keeps a cosine
// rounded just past 1 from turning into NaN.
float AngleBetween(const engine::Vector3& a, const engine::Vector3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-15f || lb < 1e-15f) return 0;
  return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
}

// The normal need not have unit length, because the dot product is divided by its squared length.
// A near-zero normal leaves the vector as it is.
engine::Vector3 ProjectOnPlane(const engine::Vector3& v, const engine::Vector3& normal) {
  const float n2 = glm::dot(normal, normal);
  return n2 < 1e-15f ? v : v - normal * (glm::dot(v, normal) / n2);
}

// Does not stop at the end point, and a negative distance moves away from it. BuildScreenBand
// relies on the latter when the width is above 100 percent and the inset turns negative.
engine::Vector3 MoveTowards(const engine::Vector3& from, const engine::Vector3& to, float by) {
  const engine::Vector3 d = to - from;
  const float length = glm::length(d);
  return length < 1e-15f ? from : from + d / length * by;
}

// The component on the object when the given one is null or not on it.
template <class T>
T* ComponentNullOrChanged(engine::Ref<T>& ref, engine::SceneObject& object) {
  // Comparing owners catches a reference that is still alive but belongs to another object. While
  // the component is missing, each call searches again.
  T* current = ref.Get();
  if (!current || &current->Owner() != &object) {
    current = object.GetComponent<T>();
    ref = engine::Ref<T>(current);
  }
  return current;
}

}  // namespace

engine::MeshFilter* MapPin::MeshFilter() {
  // A failed lookup is not remembered, so a filter added later is found by the next call.
  if (!meshFilter_.Get())
    meshFilter_ = engine::Ref<engine::MeshFilter>(Owner().GetComponent<engine::MeshFilter>());
  return meshFilter_.Get();
}

engine::Mesh* MapPin::Mesh() {
  if (mesh_) return mesh_.get();
  engine::MeshFilter* filter = MeshFilter();
  if (filter && filter->sharedMesh) {
    // Shared, not copied: the next rebuild clears and refills the very mesh the filter already
    // had.
    mesh_ = filter->sharedMesh;
  } else {
    mesh_ = std::make_shared<engine::Mesh>();
    // Without a filter the new mesh is held by this pin alone and nothing is given it to draw.
    if (filter) filter->sharedMesh = mesh_;
  }
  return mesh_.get();
}

// Searches the target's own object, not its parents, and repeats the search until a group turns
// up, so one added later starts to count.
engine::ui::CanvasGroup* MapPin::TargetCanvasGroup() {
  engine::ui::RectTransform* target = _rectTarget.Get();
  if (!target) return nullptr;
  if (!targetCanvasGroup_.Get())
    targetCanvasGroup_ = engine::Ref<engine::ui::CanvasGroup>(
        target->Owner().GetComponent<engine::ui::CanvasGroup>());
  return targetCanvasGroup_.Get();
}

engine::Rect MapPin::GetScreenRect(const engine::ui::RectTransform& rect) const {
  auto* canvas = rect.Owner().GetComponentInParent<engine::ui::Canvas>(true);
  if (!canvas) {
    engine::Debug::LogWarning("MapPin: No Canvas found for " + rect.Owner().Name(), this);
    return {};
  }
  const bool overlay = canvas->renderMode == engine::ui::RenderMode::ScreenSpaceOverlay;
  // Corners of an overlay canvas already are screen pixels. With no camera of this type on another
  // canvas they are likewise taken unprojected.
  const auto* camera =
      overlay ? nullptr : dynamic_cast<const engine::ui::CanvasCamera*>(canvas->worldCamera.Get());
  // The bounds start inside out, so the first corner sets all four of them.
  float xMin = std::numeric_limits<float>::max(), yMin = xMin;
  float xMax = std::numeric_limits<float>::lowest(), yMax = xMax;
  for (const engine::Vector3& corner : rect.GetWorldCorners()) {
    const engine::Vector3 p = camera ? camera->WorldToScreenPoint(corner) : corner;
    if (_debug) {
      engine::Debug::Log(
          std::string(overlay ? "GetScreenRect.ScreenSpaceOverlay: " : "GetScreenRect.Other: ") +
              std::to_string(p.x) + ", " + std::to_string(p.y) + " (" + rect.Owner().Name() + ")",
          this);
    }
    xMin = std::min(xMin, p.x);
    yMin = std::min(yMin, p.y);
    xMax = std::max(xMax, p.x);
    yMax = std::max(yMax, p.y);
  }
  return engine::Rect::MinMax(xMin, yMin, xMax, yMax);
}

// Each axis yields the factor that brings it to its limit: 200 against a maximum of 100 gives 1 -
// 100/200 = 0.5. The smaller factor scales both axes, which keeps the direction; z passes through.
// The rectangle has to contain the origin for shrinking to bring a vector inside. The zero check
// avoids a division by zero.
engine::Vector3 MapPin::ClampFit(const engine::Vector3& v, const engine::Rect& r) {
  auto factor = [](float value, float min, float max) {
    if (value > max && !Approximately(value, 0)) return 1 - (value - max) / value;
    if (value < min && !Approximately(value, 0)) return 1 - (value - min) / value;
    return 1.0f;
  };
  const float m = std::min(factor(v.x, r.xMin(), r.xMax()), factor(v.y, r.yMin(), r.yMax()));
  return {v.x * m, v.y * m, v.z};
}

// Copies screenRect_ as last measured, so GetScreenRect has to run first. Without a camera the
// previous camera values are carried over and therefore compare as equal.
MapPin::Inputs MapPin::Current(engine::Camera* camera) const {
  Inputs now;
  now.startColor = _startColor;
  now.endColor = _endColor;
  if (engine::SceneObject* pin = _pinPoint.Get()) now.pinPosition = pin->GetTransform().position();
  now.rectTargetScreenRect = screenRect_;
  now.endWidth = _endWidth;
  now.offset = _offset;
  now.widthPercentage = _widthPercentage;
  now.zOffset = _zOffset;
  if (camera) {
    now.cameraPosition = camera->GetTransform().position();
    now.cameraFov = camera->fieldOfView();
    now.cameraRotation = camera->GetTransform().rotation();
  } else {
    now.cameraPosition = last_.cameraPosition;
    now.cameraFov = last_.cameraFov;
    now.cameraRotation = last_.cameraRotation;
  }
  now.sideSelection = _worldSpaceSideSelection;
  now.guiMode = _guiMode;
  now.forcedSide = _forcedSide;
  now.screenWidth = engine::Screen::width();
  now.screenHeight = engine::Screen::height();
  return now;
}

bool MapPin::Unchanged(const Inputs& now) const {
  // hasLast_ is false before the first build and after a disable, which forces a rebuild. Alpha is
  // compared through its own pair of fields because it is not part of Inputs.
  return hasLast_ && now.startColor == last_.startColor && now.endColor == last_.endColor &&
         now.pinPosition == last_.pinPosition &&
         now.rectTargetScreenRect == last_.rectTargetScreenRect &&
         now.cameraPosition == last_.cameraPosition &&
         Approximately(now.cameraFov, last_.cameraFov) &&
         now.cameraRotation == last_.cameraRotation && now.screenWidth == last_.screenWidth &&
         now.screenHeight == last_.screenHeight &&
         Approximately(now.widthPercentage, last_.widthPercentage) &&
         Approximately(now.endWidth, last_.endWidth) && Approximately(now.offset, last_.offset) &&
         Approximately(now.zOffset, last_.zOffset) && now.forcedSide == last_.forcedSide &&
         now.sideSelection == last_.sideSelection && now.guiMode == last_.guiMode &&
         Approximately(canvasGroupAlpha_, lastCanvasGroupAlpha_);
}

void MapPin::LateUpdate() {
  engine::MeshRenderer* renderer = ComponentNullOrChanged(meshRenderer_, Owner());
  // The result is not needed here; the call refreshes meshFilter_, which Mesh() and OnDisable read
  // later.
  ComponentNullOrChanged(meshFilter_, Owner());
  if (_attemptOverrideCamera) _cameraRef = engine::Ref<engine::Camera>(engine::Camera::main());

  engine::Camera* camera = _cameraRef.Get();
  engine::ui::RectTransform* target = _rectTarget.Get();
  // The pin object is required even when the pin point is given in screen fractions. Returning
  // here leaves the last mesh as it was, and the error is logged again on every such frame.
  if (!camera || !_pinPoint.Get() || !target) {
    engine::Debug::LogError(Extension::StringExtensions::B(
                                "Cannot render without referencer to both camera and a target."),
                            this);
    return;
  }
  screenRect_ = GetScreenRect(*target);
  const bool active = target->Owner().activeInHierarchy();
  // The remembered state starts as false, so the first frame with an active target counts as a
  // change and enables the renderer.
  if (active != lastTargetActiveInHierarchy_) {
    lastTargetActiveInHierarchy_ = active;
    if (renderer) renderer->SetEnabled(active);
  }
  if (engine::ui::CanvasGroup* group = TargetCanvasGroup()) {
    // The old value moves aside first, so a fade from 1 to 0.5 shows as a difference in this
    // frame; in the next both hold 0.5 and the pin is idle again.
    lastCanvasGroupAlpha_ = canvasGroupAlpha_;
    canvasGroupAlpha_ = group->alpha;
  }
  const Inputs now = Current(camera);
  if (Unchanged(now)) return;
  ReCalculateMesh();
  // Taken anew because the rebuild may have measured screenRect_ again; storing the earlier
  // snapshot could leave a difference behind for the next frame.
  last_ = Current(camera);
  hasLast_ = true;
}

// Works in screen pixels and converts to world positions only at the end. w and o are fractions, 1
// for 100 percent. The target must be set; ReCalculateMesh checks that before calling.
void MapPin::BuildScreenBand(engine::Camera& camera, float w, float o) {
  const float W = static_cast<float>(engine::Screen::width());
  const float H = static_cast<float>(engine::Screen::height());
  const engine::Vector3 pinWorld =
      _pinPoint.Get() ? _pinPoint.Get()->GetTransform().position() : engine::Vector3{0, 0, 0};
  // Measured here as well because ReCalculateMesh is public and can run without LateUpdate before
  // it.
  screenRect_ = GetScreenRect(*_rectTarget.Get());
  engine::Vector3 p = isWorldSpacePinPoint_
                          ? camera.WorldToScreenPoint(pinWorld)
                          : engine::Vector3{pinPointScreenPos_.x * W, pinPointScreenPos_.y * H, 0};

  if (_guiMode == GUIMode::CameraFPS) {
    const engine::Transform& eye = camera.GetTransform();
    const engine::Vector3 forward = eye.forward();
    const engine::Vector3 inFrontOfMe = eye.position() + forward;
    const engine::Vector3 relative = inFrontOfMe - pinWorld;
    // The sideways part of the way from the point ahead of the camera to the pin. Added to that
    // point, it stays in front of the camera, so it can be projected even when the pin lies
    // behind.
    const engine::Vector3 cameraPlaneProjected = -ProjectOnPlane(relative, forward);
    p = {std::clamp(p.x, 0.0f, W), std::clamp(p.y, 0.0f, H), std::abs(p.z)};
    if (isWorldSpacePinPoint_) {
      const engine::Vector3 viewport = camera.WorldToViewportPoint(pinWorld);
      if (viewport.z < 0 || viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1) {
        const engine::Vector3 y = camera.WorldToScreenPoint(inFrontOfMe + cameraPlaneProjected) -
                                  engine::Vector3{W / 2, H / 2, 0};
        const engine::Vector3 a = ClampFit(y, engine::Rect(-W / 2, -H / 2, W, H));
        // Blends from the bottom edge (0) to the clamped height (1) by how far the point lies past
        // the side, in half screen widths. On an 800 x 600 screen, y = (-600, 0) is clamped to
        // (-400, 0), so t = 0.5 and the pin lands at (0, 150).
        const float t = std::clamp((std::abs(y.x) - std::abs(a.x)) / (W / 2), 0.0f, 1.0f);
        p = {W / 2 + a.x, H / 2 + (-H / 2 + (a.y + H / 2) * t), a.z};
      }
    }
  }
  // All four vertices share this distance from the camera, so the band is flat and parallel to the
  // near plane.
  const float depth = camera.nearClipPlane() + _zOffset;
  p.z = depth;
  targetScreenPoint_ = p;

  const engine::Rect& r = screenRect_;
  const engine::Vector3 bl{r.xMin() + 1, r.yMin() + 1, depth};
  const engine::Vector3 br{r.xMax() - 1, r.yMin() + 1, depth};
  const engine::Vector3 tr{r.xMax() - 1, r.yMax() - 1, depth};
  const engine::Vector3 tl{r.xMin(), r.yMax() - 1, depth};
  // Positive dx means the panel's centre is right of the pin, positive dy that it is above. n
  // becomes the corner facing the pin, hn its neighbour along the horizontal edge and vn the one
  // along the vertical edge.
  const float dx = r.center().x - p.x;
  const float dy = r.center().y - p.y;
  engine::Vector3 n, hn, vn;
  enum class Near { BL, TL, BR, TR } near;
  if (dx > 0 && dy > 0) {
    near = Near::BL, n = bl, hn = br, vn = tl;
  } else if (dx > 0) {
    near = Near::TL, n = tl, hn = tr, vn = bl;
  } else if (dy > 0) {
    near = Near::BR, n = br, hn = bl, vn = tr;
  } else {
    near = Near::TR, n = tr, hn = tl, vn = br;
  }
  // The edge that looks wider from the pin wins. For the pin at (160, 180) and corners (201, 271),
  // (599, 271) and (200, 329), the angles are about 54 and 9 degrees, so the bottom edge is taken.
  const float aH = AngleBetween(n - p, hn - p);
  const float aV = AngleBetween(n - p, vn - p);
  bool horizontal;
  // A forced side overrides the angles. An exact tie takes the horizontal edge only when the pin
  // is left of the panel's centre and level with it or above.
  if (_forcedSide == ForcedSide::TopOrBottom)
    horizontal = true;
  else if (_forcedSide == ForcedSide::LeftOrRight)
    horizontal = false;
  else if (aH != aV)
    horizontal = aH > aV;
  else
    horizontal = dx > 0 && dy <= 0;
  const engine::Vector3 f = horizontal ? hn : vn;
  const float length = horizontal ? std::abs(n.x - f.x) : std::abs(n.y - f.y);

  // Vertex 0 is joined to the near corner and vertex 1 to the far one. Swapping the pin's two ends
  // in these cases keeps the band's long sides from crossing.
  const bool flipped =
      horizontal ? (near == Near::BR || near == Near::TR) : (near == Near::BL || near == Near::TL);
  const float k = flipped ? -1.0f : 1.0f;
  const engine::Vector3 q0 = p + engine::Vector3{-k * _endWidth / 2, 0, 0};
  const engine::Vector3 q1 = p + engine::Vector3{k * _endWidth / 2, 0, 0};

  // Half of the unused length is left free at each end, and the offset shifts the band by up to
  // that much. With length 100 and w 0.6 the inset is 20 and the band spans 20 to 80; o = -1 moves
  // it to 0 to 60.
  const float inset = length * (1 - w) / 2;
  const engine::Vector3 shift =
      horizontal ? engine::Vector3{o * inset, 0, 0} : engine::Vector3{0, o * inset, 0};
  engine::Vector3 farEnd = MoveTowards(f, n, inset) + shift;
  engine::Vector3 nearEnd = MoveTowards(n, f, inset) + shift;
  farEnd.z = nearEnd.z = depth;

  vertices_ = {camera.ScreenToWorldPoint(q0), camera.ScreenToWorldPoint(q1),
               camera.ScreenToWorldPoint(farEnd), camera.ScreenToWorldPoint(nearEnd)};
}

// Relies on the corners running bottom left, top left, top right, bottom right. m is the middle of
// the chosen side and a half of that side as a vector, so a tilted panel works too.
void MapPin::BuildWorldBand(float w, float o) {
  const std::array<engine::Vector3, 4> c = _rectTarget.Get()->GetWorldCorners();
  const engine::Vector3 hw = (c[2] - c[1]) / 2.0f;
  const engine::Vector3 hh = (c[1] - c[0]) / 2.0f;
  engine::Vector3 m{0.0f}, a{0.0f};
  switch (_worldSpaceSideSelection) {
    case WorldSpaceSideSelection::Top:
      m = c[1] + hw, a = hw;
      break;
    case WorldSpaceSideSelection::Bottom:
      m = c[0] + hw, a = hw;
      break;
    case WorldSpaceSideSelection::Left:
      m = c[0] + hh, a = hh;
      break;
    case WorldSpaceSideSelection::Right:
      m = c[3] + hh, a = hh;
      break;
  }
  const engine::Vector3 h = a * w;
  // The shift is limited to the free half: with a half side of 30 and w 0.5, h is 15 and o = 1
  // moves the centre by 15, flush with the end.
  const engine::Vector3 centre = m + (a - h) * o;
  const engine::Vector3 pin =
      _pinPoint.Get() ? _pinPoint.Get()->GetTransform().position() : engine::Vector3{0, 0, 0};
  // The pin is used twice, so the band narrows to a point and one of the two triangles has no
  // area; _endWidth plays no part.
  vertices_ = {pin, pin, centre - h, centre + h};
}

void MapPin::ReCalculateMesh() {
  engine::ui::RectTransform* target = _rectTarget.Get();
  engine::Camera* camera = _cameraRef.Get();
  if (!target) return;
  if (_debug)
    engine::Debug::Log("MapPin.RecalculateMesh." + Owner().Name() + "." + target->Owner().Name(),
                       this);
  // Alpha is read again here and multiplied into local copies, so the configured colours stay
  // untouched and a direct call also gets the current fade.
  engine::Color start = _startColor, end = _endColor;
  if (engine::ui::CanvasGroup* group = TargetCanvasGroup()) {
    canvasGroupAlpha_ = group->alpha;
    start.a *= canvasGroupAlpha_;
    end.a *= canvasGroupAlpha_;
  }
  const float w = _widthPercentage / 100;
  const float o = _offset / 100;
  if (_guiMode == GUIMode::WorldSpace) {
    BuildWorldBand(w, o);
  } else if (camera) {
    BuildScreenBand(*camera, w, o);
  } else {
    return;
  }
  ++rebuilds_;
  engine::Mesh* mesh = Mesh();
  if (!mesh) {
    engine::Debug::Log("Could not access or create a mesh", this);
    return;
  }
  mesh->Clear();
  mesh->vertices.assign(vertices_.begin(), vertices_.end());
  mesh->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // Two triangles sharing the diagonal from 0 to 2. The order has to match the one the band
  // builders write.
  mesh->triangles = {3, 2, 0, 0, 1, 2};
  // Vertices 0 and 1 lie at the pin, so the end colour is there and the start colour is on the
  // panel's side.
  mesh->colors = {end, end, start, start};
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
}

// The filter is emptied only if it still holds this pin's mesh, so one assigned by other code
// stays. Clearing hasLast_ makes the first frame after enabling build again even if no input
// moved.
void MapPin::OnDisable() {
  // A new mesh is made on the next rebuild.
  if (engine::MeshFilter* filter = meshFilter_.Get(); filter && filter->sharedMesh == mesh_)
    filter->sharedMesh.reset();
  mesh_.reset();
  hasLast_ = false;
}

// Gives up only this pin's share of the mesh; a filter that still holds it keeps it alive.
void MapPin::OnDestroy() { mesh_.reset(); }

}  // namespace Core::Gui
