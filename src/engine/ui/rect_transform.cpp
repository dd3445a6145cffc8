/*
 * Keeps a UI object's Transform in step with its anchors, pivot, size and anchored position. Sync
 * first turns a local position written by other code into an anchored position, then Apply writes
 * the position the layout values call for. Sizes are computed on demand up the parent chain, so a
 * resized parent moves a child's Transform only once the child is synced. World-space results
 * therefore need ForceUpdateRectTransforms first.
 */
#include "engine/ui/rect_transform.h"

#include <vector>

#include "engine/core/component_cast.h"
#include "engine/core/scene_object.h"

namespace engine::ui {

RectTransform* RectTransform::Create(const std::string& name, SceneObject* parent) {
  SceneObject* object =
      parent ? SceneObject::CreateChild(name, *parent) : SceneObject::Create(name);
  object->SetLayer(5);  // the UI layer
  return &Of(*object);
}

RectTransform& RectTransform::Of(SceneObject& object) {
  if (auto* r = FirstComponentOf<RectTransform>(object)) return *r;
  return *object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
  if (!HasOwner() || !Owner().Parent()) return nullptr;
  return FirstComponentOf<RectTransform>(*Owner().Parent());
}

// Without a parent rectangle the size is sizeDelta alone. Under an 800-wide parent, anchors 0.2 to
// 0.6 and sizeDelta 10 give 800 * 0.4 + 10 = 330.
Rect RectTransform::rect() const {
  Vector2 parentSize{0, 0};
  if (auto* p = ParentRect()) parentSize = p->rect().size();
  Vector2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
  auto* p = ParentRect();
  if (!p) return {0, 0};
  Rect pr = p->rect();
  // Spread anchors reduce to the point the pivot picks between them: 0.2 to 0.6 with pivot 0.25
  // gives 0.3.
  Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return pr.position() + pr.size() * anchor;
}

void RectTransform::Sync() const {
  if (!HasOwner()) return;
  Vector3 local = GetTransform().localPosition();
  Vector2 xy{local.x, local.y};
  if (!initialised_) {
    // Scene files and code place a new UI object by its anchored position.
    anchoredPosition_ = xy;
    initialised_ = true;
  } else if (xy != lastWritten_) {
    // Only an outside write makes the two differ. A parent's resize leaves the local position as
    // last written, so the anchored position stays and Apply moves the Transform.
    anchoredPosition_ = xy - AnchorReference();
  }
  Apply();
}

void RectTransform::Apply() const {
  if (!HasOwner()) return;
  Transform& t = GetTransform();
  Vector3 local = t.localPosition();
  Vector2 want = AnchorReference() + anchoredPosition_;
  if (want.x != local.x || want.y != local.y) t.SetLocalPosition({want.x, want.y, local.z});
  // Stored exactly as written, since Sync detects outside writes by plain inequality.
  lastWritten_ = want;
}

void RectTransform::ForceUpdateRectTransforms() const {
  std::vector<const RectTransform*> chain;
  for (const RectTransform* r = this; r; r = r->ParentRect()) chain.push_back(r);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
}

void RectTransform::SetAnchorMin(const Vector2& value) {
  // Sync comes before the change because an outside write has to be converted with the old
  // anchors, and Apply would otherwise overwrite it.
  Sync();
  anchorMin_ = value;
  Apply();
}
void RectTransform::SetAnchorMax(const Vector2& value) {
  Sync();
  anchorMax_ = value;
  Apply();
}
void RectTransform::SetPivot(const Vector2& value) {
  Sync();
  pivot_ = value;
  Apply();
}
void RectTransform::SetSizeDelta(const Vector2& value) {
  Sync();
  sizeDelta_ = value;
  Apply();
}

Vector2 RectTransform::anchoredPosition() const {
  // Even this read can move the Transform, because Sync ends in Apply.
  Sync();
  return anchoredPosition_;
}
void RectTransform::SetAnchoredPosition(const Vector2& value) {
  Sync();
  anchoredPosition_ = value;
  Apply();
}
Vector3 RectTransform::anchoredPosition3D() const {
  Vector2 a = anchoredPosition();
  return {a.x, a.y, HasOwner() ? GetTransform().localPosition().z : 0.0f};
}
void RectTransform::SetAnchoredPosition3D(const Vector3& value) {
  SetAnchoredPosition({value.x, value.y});
  if (!HasOwner()) return;
  Vector3 local = GetTransform().localPosition();
  // x and y go back unchanged, so the next Sync doesn't take this for an outside write.
  GetTransform().SetLocalPosition({local.x, local.y, value.z});
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
void RectTransform::SetOffsetMin(const Vector2& value) {
  Vector2 shift = value - offsetMin();
  sizeDelta_ -= shift;
  // This move holds offsetMax still: at pivot 0.2 a shift of -60 adds 60 to the size and moves the
  // position by -48.
  SetAnchoredPosition(anchoredPosition_ + shift * (Vector2(1, 1) - pivot_));
}
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDelta_ * (Vector2(1, 1) - pivot_);
}
void RectTransform::SetOffsetMax(const Vector2& value) {
  Vector2 shift = value - offsetMax();
  sizeDelta_ += shift;
  SetAnchoredPosition(anchoredPosition_ + shift * pivot_);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0),
          Vector3(r.xMax(), r.yMax(), 0), Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  ForceUpdateRectTransforms();
  auto corners = GetLocalCorners();
  if (HasOwner())
    for (auto& c : corners) c = GetTransform().TransformPoint(c);
  return corners;
}

void RectTransform::SetParent(SceneObject* parent, bool worldPositionStays) {
  ForceUpdateRectTransforms();
  if (parent) {
    if (auto* pr = parent->GetComponent<RectTransform>()) pr->ForceUpdateRectTransforms();
  }
  Owner().SetParent(parent, worldPositionStays);
  // If the re-parenting rewrote the local position to keep the world placement, Sync reads that as
  // an outside write and derives a new anchored position. If not, the anchored position stays and
  // Apply moves the object.
  Sync();
}

void RectTransform::SetParent(RectTransform* parent, bool worldPositionStays) {
  SetParent(parent ? &parent->Owner() : nullptr, worldPositionStays);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  Vector2 parentSize{0, 0};
  if (auto* p = ParentRect()) parentSize = p->rect().size();
  Vector2 delta = sizeDelta_;
  delta[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  Sync();
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float anchor = end ? 1.0f : 0.0f;
  anchorMin_[axis] = anchor;
  anchorMax_[axis] = anchor;
  sizeDelta_[axis] = size;
  // From the top with pivot 0.5, inset 10 and size 50 give -10 - 25 = -35, which puts the top edge
  // 10 below the parent's.
  anchoredPosition_[axis] = end ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
  Apply();
}

}  // namespace engine::ui
