/*
 * Copies pivot, anchors, size and position from a source rectangle to the component's own one, at
 * the moment chosen by syncType. Awake, Start and Update each test for their own sync type and
 * call SyncValue(), which takes a snapshot of the source and writes the selected parts in a fixed
 * order. Size is the exception: it is read from the live source at the end of the frame.
 */
#include "ui/widgets/rect_transform_link.h"

#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "foundation/extensions.h"
#include "foundation/rect_transform_extensions.h"
#include "ui/panels/rect_transform_data.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  using M = RectTransformLink;
  engine::TypeRegistry::Register<RectTransformLink>("Core.Gui.RectTransformLink")
      .Field("useWorldSpacePosition", &M::useWorldSpacePosition)
      .Field("data", &M::data)
      .Field("syncType",
             std::function<void(M&, const nlohmann::json&)>([](M& m, const nlohmann::json& j) {
               // A value that is not an integer leaves the sync type as it was.
               if (j.is_number_integer()) m.syncType = static_cast<M::SyncType>(j.get<int>());
             }));
  return true;
}();

using Animation::RectTransformData;
using Extension::RectTransformExtensions;

}  // namespace

engine::ui::RectTransform* RectTransformLink::RectTransform() {
  // The component is looked up on first use and again whenever the cached reference no longer
  // resolves.
  if (!rectTransform_.Get())
    rectTransform_ =
        engine::Ref<engine::ui::RectTransform>(Owner().GetComponent<engine::ui::RectTransform>());
  engine::ui::RectTransform* own = rectTransform_.Get();
  if (!own) engine::Debug::Log("NULL!!", this);
  return own;
}

void RectTransformLink::SyncValue() {
  engine::ui::RectTransform* from = source.Get();
  if (!from) return;
  const std::shared_ptr<RectTransformData> snapshot = RectTransformData::Create(*from);
  if (!snapshot) return;
  engine::ui::RectTransform* own = RectTransform();
  if (!own) return;

  // Only the exact value -1 takes the short path. The default mask, 2 + 4 + 8 + 16 = 30, names all
  // four parts but still goes through the separate steps below.
  const bool everything = data == Everything;
  auto has = [this, everything](int flag) { return everything || (data & flag) != 0; };
  // The default level, Info, is not above Info, so these messages appear only at Verbose.
  if (traceLevel > TraceLevel::Info) {
    using Extension::Log;
    if (has(Pivot)) engine::Debug::Log(Log::Method(this, "SyncValue", "hasPivot"), this);
    if (has(Size)) engine::Debug::Log(Log::Method(this, "SyncValue", "hasSize"), this);
    if (has(AnchoredPosition))
      engine::Debug::Log(Log::Method(this, "SyncValue", "hasAnchoredPosition"), this);
    if (has(Anchors)) engine::Debug::Log(Log::Method(this, "SyncValue", "hasAnchors"), this);
    if (everything) engine::Debug::Log(Log::Method(this, "SyncValue", "hasEveryThing"), this);
  }

  engine::ui::RectTransform* sourceParent = from->ParentRect();
  if (everything) {
    RectTransformData::Apply(*snapshot, *own, true);
    // Set after Apply() so that the world position has the last word. Without a parent to convert
    // from, the position Apply() left stays.
    if (useWorldSpacePosition && sourceParent)
      own->Owner().GetTransform().SetPosition(snapshot->GetWorldPosition(*sourceParent));
    return;
  }
  if (data & Pivot) RectTransformExtensions::SetPivotWithoutMoving(*own, snapshot->Pivot());
  // Size and position bring the anchors along even when Anchors is not chosen, because both values
  // are relative to them.
  if (data & (Size | AnchoredPosition | Anchors))
    RectTransformExtensions::SetAnchorsWithoutMoving(*own, snapshot->AnchorMin(),
                                                     snapshot->AnchorMax(), false);
  if (data & Size) {
    // The callback runs after this method has returned, so it holds references by value and checks
    // them again; either rectangle may be destroyed before the frame ends.
    engine::Ref<engine::ui::RectTransform> target(own);
    engine::Ref<engine::ui::RectTransform> sourceRef(from);
    engine::Ref<engine::ui::LayoutElement> element = layoutElement;
    // The layout may still move the source this frame; its size is final at the frame's end.
    Extension::Extensions::ExecuteOnEndOfFrame(*this, [target, sourceRef, element] {
      engine::ui::RectTransform* to = target.Get();
      engine::ui::RectTransform* of = sourceRef.Get();
      if (!to || !of) return;
      to->SetSizeDelta(of->sizeDelta());
      if (engine::ui::LayoutElement* e = element.Get(); e && of->Owner().activeInHierarchy()) {
        // The layout element gets the actual rectangle size, since a size delta is only the
        // difference from the anchored area.
        e->SetPreferredHeight(of->rect().height);
        e->SetPreferredWidth(of->rect().width);
      }
    });
  }
  // Comes after the pivot and anchor steps, so that the position is written against the new pivot
  // and anchors.
  if (data & AnchoredPosition) {
    if (useWorldSpacePosition && sourceParent)
      own->Owner().GetTransform().SetPosition(snapshot->GetWorldPosition(*sourceParent));
    else
      own->SetAnchoredPosition3D(snapshot->AnchoredPosition3D());
  }
}

void RectTransformLink::Awake() {
  if (syncType == SyncType::OnWake) SyncValue();
}

void RectTransformLink::Start() {
  if (syncType == SyncType::OnFirstFrame) SyncValue();
}

void RectTransformLink::Update() {
  if (syncType == SyncType::EveryFrame) SyncValue();
}

}  // namespace Core::Gui
