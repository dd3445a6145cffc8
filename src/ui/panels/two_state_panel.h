#pragma once

#include <memory>
#include <optional>

#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/sequence_handle.h"
#include "ui/panels/easing.h"
#include "ui/panels/material_easing.h"
#include "ui/panels/rect_transform_data.h"
#include "ui/panels/supervised_panel_base.h"

namespace Core::Gui::PanelSupervision {

// A panel with two layouts: the start layout, where it rests while hidden, and the end layout,
// where it rests while shown. Each layout is stored or taken live from a reference rectangle, so
// a panel can grow out of a button and shrink back into it. Position, rotation, pivot, size and
// scale tween together, with an optional canvas-group fade.
class TwoStatePanel : public SupervisedPanelBase {
 public:
  using RectTransformData = Core::Gui::Animation::RectTransformData;
  using Easing = Core::Gui::Animation::Easing;
  using MaterialEasing = Core::Gui::Animation::MaterialEasing;

  // Scene settings.
  Easing easeType = Easing::OutQuad;
  bool useMaterialEasing = false;
  MaterialEasing showMaterialEase = MaterialEasing::Deceleration;
  MaterialEasing hideMaterialEase = MaterialEasing::Sharp;
  bool useSyncStart = false;
  std::shared_ptr<RectTransformData> startRectData;
  bool useSyncEnd = false;
  std::shared_ptr<RectTransformData> endRectData;
  engine::Ref<engine::ui::RectTransform> startRectTransformReference;
  engine::Ref<engine::ui::RectTransform> endRectTransformReference;

  TwoStatePanel() = default;
  TwoStatePanel(const TwoStatePanel& other);

  // A fresh snapshot of the reference while syncing to one that exists, else the stored layout.
  std::shared_ptr<RectTransformData> StartRectData() const;
  void SetStartRectData(std::shared_ptr<RectTransformData> data) {
    startRectData = std::move(data);
  }
  std::shared_ptr<RectTransformData> EndRectData() const;
  void SetEndRectData(std::shared_ptr<RectTransformData> data) { endRectData = std::move(data); }
  bool UseSyncStart() const { return useSyncStart; }
  void SetUseSyncStart(bool value) { useSyncStart = value; }
  bool UseSyncEnd() const { return useSyncEnd; }
  void SetUseSyncEnd(bool value) { useSyncEnd = value; }
  engine::ui::RectTransform* StartRectTransformTarget() const {
    return startRectTransformReference.Get();
  }
  void SetStartRectTransformTarget(engine::ui::RectTransform* rect) {
    startRectTransformReference = rect;
  }
  engine::ui::RectTransform* EndRectTransformTarget() const {
    return endRectTransformReference.Get();
  }
  void SetEndRectTransformTarget(engine::ui::RectTransform* rect) {
    endRectTransformReference = rect;
  }
  // The panel's parent when it is a UI rectangle.
  engine::ui::RectTransform* ParentRectTransform();

  using SupervisedPanelBase::Hide;
  using SupervisedPanelBase::Show;
  void Init() override;
  void Show(Callback onComplete, std::optional<float> duration) override {
    ShowImpl(std::move(onComplete), false, duration);
  }
  void Show(Callback onComplete, bool skipAnimation) override {
    ShowImpl(std::move(onComplete), skipAnimation, std::nullopt);
  }
  void Hide(Callback onComplete, std::optional<float> duration) override {
    HideImpl(std::move(onComplete), false, duration);
  }
  void Hide(Callback onComplete, bool skipAnimation) override {
    HideImpl(std::move(onComplete), skipAnimation, std::nullopt);
  }
  // Shows a hidden or hiding panel, hides a shown or showing one.
  void Toggle();

  // Put the panel onto a layout at once.
  void SyncToStartRect();
  void SyncToEndRect();
  void SyncToRectData(const RectTransformData& data, engine::ui::RectTransform& syncParent);

  // The running transition, if any.
  const engine::SequenceHandle& Sequence() const { return sequence_; }

  void LateUpdate() override;
  void OnOnDestroy() override;

 private:
  void ShowImpl(Callback onComplete, bool skipAnimation, std::optional<float> duration);
  void HideImpl(Callback onComplete, bool skipAnimation, std::optional<float> duration);
  engine::ui::RectTransform* GetTargetParent(bool isShowTween);
  // Converts the layout's anchors into the panel's parent and sets them without moving the panel.
  void ReAnchor(const RectTransformData& data, bool isShowTween);
  engine::SequenceHandle CreateTween(const RectTransformData& targetData, float duration,
                                     bool isShowTween, Callback onComplete);
  template <class Handle>
  void SetEasing(Handle& tween, bool isShowTween) const;
  void AddFade(float to, float duration, bool isShowTween);
  // Cuts a running opposite transition short; the new one runs for the part already done.
  float Interrupt(bool showInterruptsHide, float duration);
  void InstantShow();
  void InstantHide();
  void OnShowComplete(const Callback& onComplete, bool wasInstant);
  void OnHideComplete(const Callback& onComplete, bool wasInstant);
  void SyncTo(bool start);
  // Whether a reference moved since the last look (the toolkit keeps no change marks).
  bool ReferenceChanged(engine::ui::RectTransform* reference,
                        std::shared_ptr<RectTransformData>& lastSeen);

  engine::SequenceHandle sequence_;
  std::shared_ptr<RectTransformData> lastStartSeen_;
  std::shared_ptr<RectTransformData> lastEndSeen_;
};

}  // namespace Core::Gui::PanelSupervision
