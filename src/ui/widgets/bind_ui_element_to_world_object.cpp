/*
 * Keeps a UI element placed over a scene object. Bind does one placement: it finds the camera,
 * turns the target's position into the space the element's canvas works in, adds a scaled offset
 * and writes the result in the way that canvas mode needs. Update and LateUpdate both lead there,
 * and bindOnLateUpdate decides which of them does the work. Without a camera or a target the
 * element stays where it is.
 */
#include "ui/widgets/bind_ui_element_to_world_object.h"

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform_utility.h"
#include "foundation/extensions.h"
#include "foundation/line.h"
#include "player/player_entity.h"

namespace Core::Gui {
namespace {

using B = BindUIElementToWorldObject;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<B>("Core.Gui.BindUIElementToWorldObject")
      .Field("offsetPadding", &B::offsetPadding)
      .Field("bindOnLateUpdate", &B::bindOnLateUpdate)
      .Field("dontObscureObject",
             [](B& b, const nlohmann::json& j) { b.SetDontObscureObject(j.get<bool>()); });
  return true;
}();

}  // namespace

void BindUIElementToWorldObject::SetTarget(engine::SceneObject* target) {
  target_ = target;
  // Cleared first, so a null target does not keep the canvas of the one before.
  targetParentCanvas_ = nullptr;
  if (!target) return;
  auto* found = Extension::Extensions::GetParentComponent<engine::ui::Canvas>(target);
  // Climbs past nested canvases to the root one, or ends with null when there is none. The result
  // is kept until the next SetTarget, so moving the target to another canvas later is not noticed.
  while (found && !found->isRootCanvas()) {
    found = Extension::Extensions::GetParentComponent<engine::ui::Canvas>(&found->Owner());
  }
  targetParentCanvas_ = found;
}

// Tries the camera already set, then the main camera, then one below the player's reference
// transform. A camera found this way is stored in uiCamera, so later calls keep using it even if
// the main camera changes.
engine::Camera* BindUIElementToWorldObject::ProjectionCamera() {
  if (uiCamera) return uiCamera.Get();
  engine::Camera* camera = engine::Camera::main();
  if (!camera && PlayerEntity::Exists()) {
    if (engine::Transform* reference = PlayerEntity::Reference())
      camera = reference->Owner().GetComponentInChildren<engine::Camera>();
  }
  if (camera) uiCamera = camera;
  return camera;
}

engine::ui::Canvas* BindUIElementToWorldObject::OwnCanvas() const {
  if (canvas) return canvas.Get();
  return Owner().GetComponentInParent<engine::ui::Canvas>(true);
}

engine::ui::RectTransform* BindUIElementToWorldObject::OwnRect() const {
  return Owner().GetComponent<engine::ui::RectTransform>();
}

// The point from which a world-space canvas measures the target: the override, else the parent's
// position, else the world origin.
engine::Vector3 BindUIElementToWorldObject::Origin() const {
  if (originOverride) return originOverride->GetTransform().position();
  const engine::SceneObject* parent = Owner().Parent();
  return parent ? parent->GetTransform().position() : engine::Vector3(0);
}

float BindUIElementToWorldObject::ScaleFactor() const {
  const engine::ui::CanvasScaler* scaler =
      canvasScaler ? canvasScaler.Get()
                   : Owner().GetComponentInParent<engine::ui::CanvasScaler>(true);
  // Only x is read, so one factor scales both axes of the offset.
  return scaler ? scaler->Owner().GetTransform().localScale().x : 1.0f;
}

engine::Vector3 BindUIElementToWorldObject::TargetWorldPosition() const {
  return target_->GetTransform().position() + worldOffset_;
}

void BindUIElementToWorldObject::ConvertWorldPositionToFrustumSurfacePosition(
    const engine::Camera& camera, FrustumIndex frustumIndex, const engine::Vector3& world,
    engine::Vector3& surface, float& length) {
  // The enum value is the index into the planes, so its numbers must follow the order in which the
  // camera returns them.
  const engine::Plane plane = camera.CalculateFrustumPlanes()[static_cast<int>(frustumIndex)];
  const engine::Vector3 forward = camera.Owner().GetTransform().forward();
  float distance = 0;
  if (plane.Raycast(world, forward, distance)) {
    surface = world + forward * distance;
    length = distance;
  } else {
    // A miss reports length 0, which lets the caller prefer the other plane.
    surface = {0, 0, 0};
    length = 0;
  }
}

engine::Vector3 BindUIElementToWorldObject::WorldPositionToBoundScreenPosition(
    const engine::Vector3& world) {
  // Needs a projection camera; Bind checks for one before it calls this.
  engine::Camera& camera = *ProjectionCamera();
  // In camera space z tells front from behind, and the signs of x and y choose which side planes
  // to try below.
  const engine::Vector3 local = camera.Owner().GetTransform().InverseTransformPoint(world);
  const engine::Vector3 viewport = camera.WorldToViewportPoint(world);
  if (local.z > 0 && viewport.z >= 0 && viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 &&
      viewport.y <= 1) {
    frustrumDrivenWorldPos = world;
    const engine::Vector3 screen = camera.WorldToScreenPoint(world);
    return {screen.x, screen.y, 0};
  }
  // Off screen (or behind the camera): slide the point along the view onto the nearer edge.
  topBotRaycastFrustrumPosition = {0, 0, 0};
  leftRightRaycastFrustrumPosition = {0, 0, 0};
  float leftRightLength = 0, topBotLength = 0;
  ConvertWorldPositionToFrustumSurfacePosition(
      camera, local.x > 0 ? FrustumIndex::Right : FrustumIndex::Left, world,
      leftRightRaycastFrustrumPosition, leftRightLength);
  ConvertWorldPositionToFrustumSurfacePosition(camera,
                                               local.y > 0 ? FrustumIndex::Up : FrustumIndex::Down,
                                               world, topBotRaycastFrustrumPosition, topBotLength);
  // The longer slide wins. A plane that was not hit counts 0, so a point outside one side only
  // takes that side's hit. Outside both, with a perspective camera, the shorter slide would still
  // leave the point beyond the other plane: with lengths 4 and 7 it has to travel 7. A tie goes to
  // left or right.
  frustrumDrivenWorldPos = topBotLength > leftRightLength ? topBotRaycastFrustrumPosition
                                                          : leftRightRaycastFrustrumPosition;
  const engine::Vector3 screen = camera.WorldToScreenPoint(frustrumDrivenWorldPos);
  return {screen.x, screen.y, 0};
}

engine::Vector3 BindUIElementToWorldObject::WorldPositionToBoundWorldCanvasPosition(
    const engine::Vector3& world) {
  engine::SceneObject* parentObject = Owner().Parent();
  auto* parent = parentObject ? parentObject->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!parent) {
    engine::Debug::LogWarning("Parent is not a engine::ui::RectTransform", this);
    return {0, 0, 0};
  }
  const engine::Transform& parentTransform = parentObject->GetTransform();
  const engine::Vector3 normal = parentTransform.forward();
  engine::Vector3 v = world - Origin();
  // Takes out the part along the canvas normal, leaving the offset within the canvas plane: with
  // normal (0, 0, 1), (3, 4, 5) becomes (3, 4, 0).
  v -= normal * glm::dot(v, normal);
  const engine::Vector3 originLocal = parentTransform.InverseTransformPoint(Origin());
  const engine::Vector3 p = originLocal + parentTransform.InverseTransformDirection(v);
  const engine::Rect r = parent->rect();
  using Extension::Extensions;
  if (Extensions::IsBetween(p.x, r.xMin(), r.xMax()) &&
      Extensions::IsBetween(p.y, r.yMin(), r.yMax()))
    return p;
  // Outside the parent's rectangle the element goes where the line from the origin to the target
  // crosses the border, so it still points towards the target. The first crossing returned is
  // used; with none it goes to the parent's local zero.
  const Utilities::Math::Line line({originLocal.x, originLocal.y}, {p.x, p.y});
  const std::vector<engine::Vector2> crossings = line.GetIntersections(r);
  if (crossings.empty()) return {0, 0, 0};
  return {crossings.front().x, crossings.front().y, 0};
}

void BindUIElementToWorldObject::Bind() {
  engine::Camera* camera = ProjectionCamera();
  if (!camera || !target_) return;
  engine::ui::Canvas* own = OwnCanvas();
  engine::ui::RectTransform* rect = OwnRect();
  const bool targetOnOverlay =
      targetParentCanvas_ &&
      targetParentCanvas_->renderMode == engine::ui::RenderMode::ScreenSpaceOverlay;
  // An element without a canvas is handled as on an overlay.
  const engine::ui::RenderMode mode =
      own ? own->renderMode : engine::ui::RenderMode::ScreenSpaceOverlay;
  engine::Vector3 base;
  if (targetOnOverlay) {
    // A target on an overlay canvas is taken at its own position, with neither projection nor
    // world offset.
    base = target_->GetTransform().position();
  } else if (mode == engine::ui::RenderMode::WorldSpace) {
    base = WorldPositionToBoundWorldCanvasPosition(TargetWorldPosition());
  } else {
    base = WorldPositionToBoundScreenPosition(TargetWorldPosition());
  }

  const float s = ScaleFactor();
  engine::Vector3 offset{0, 0, 0};
  if (dontObscureObject_) {
    // A zero vector has no direction to normalize, so the diagonal replaces it, and stays in the
    // field for later calls.
    if (offsetDirection == engine::Vector2(0, 0)) offsetDirection = {1, 1};
    const engine::Vector2 d = glm::normalize(offsetDirection);
    const engine::Vector2 size = rect ? rect->rect().size() : engine::Vector2(0);
    // Moves by the padding plus the longer side, whatever the direction: padding 10, size 100 x
    // 40, scale 2 and direction (1, 0) give 20 + 200 = 220.
    const engine::Vector2 shift = d * offsetPadding * s + d * std::max(size.y, size.x) * s;
    offset = {shift.x, shift.y, 0};
  } else {
    offset = {uiOffset_.x * s, uiOffset_.y * s, 0};
  }
  const engine::Vector3 result = base + offset;

  engine::Transform& transform = Owner().GetTransform();
  // Tested before the element's own mode, in the same order as the choice of base above, so that
  // position and way of writing match.
  if (targetOnOverlay) {
    transform.SetPosition(result);
  } else if (mode == engine::ui::RenderMode::WorldSpace) {
    if (rect && rect->anchoredPosition3D() != result) rect->SetAnchoredPosition3D(result);
  } else if (mode == engine::ui::RenderMode::ScreenSpaceCamera) {
    engine::SceneObject* parentObject = Owner().Parent();
    auto* parent = parentObject ? parentObject->GetComponent<engine::ui::RectTransform>() : nullptr;
    // Here the result is a screen point, which must be converted to the parent's local
    // coordinates. If there is no parent rectangle or the conversion fails, the element keeps its
    // place.
    engine::Vector2 local{0, 0};
    if (parent && rect &&
        engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *parent, {result.x, result.y}, camera, local)) {
      rect->SetAnchoredPosition(local);
    }
  } else if (transform.position() != result) {
    transform.SetPosition(result);
  }
}

void BindUIElementToWorldObject::Update() {
  if (!bindOnLateUpdate) Bind();
}

void BindUIElementToWorldObject::LateUpdate() {
  if (bindOnLateUpdate) Bind();
}

}  // namespace Core::Gui
