#pragma once

#include <optional>

#include "engine/core/math_types.h"
#include "engine/tween/sequence_handle.h"
#include "ui/panels/easing.h"
#include "ui/panels/material_easing.h"
#include "ui/panels/supervised_panel_base.h"

namespace Core::Gui::PanelSupervision {

enum class OffscreenPosition : int { None = 0, Right = 1, Left = 2, Bottom = 3, Top = 4 };
// The folded state: Horizontal turns 90 degrees about x, Vertical 90 degrees about y.
enum class FlipDirection : int { None = 0, Horizontal = 1, Vertical = 2 };

class SupervisedPanelExtensions {
 public:
  // Right and Left, Bottom and Top swap; None stays; outside 0..4 throws for "origin".
  static OffscreenPosition Opposite(OffscreenPosition origin);
};

// A page that fills its anchor rectangle: it slides in from one screen side and out to the same
// or another, optionally flipping open about an axis and fading.
class FullscreenPanel : public SupervisedPanelBase {
 public:
  using Easing = Core::Gui::Animation::Easing;
  using MaterialEasing = Core::Gui::Animation::MaterialEasing;

  // Scene settings (this kind has its own fade flag and ignores the base's fade settings).
  bool useTransitionFade = false;
  OffscreenPosition offScreenOrigin = OffscreenPosition::None;
  OffscreenPosition offScreenTarget = OffscreenPosition::None;  // None: back to the origin side
  FlipDirection flipDirection = FlipDirection::None;
  Easing easeType = Easing::OutQuad;
  bool useMaterialEasing = false;
  MaterialEasing showMaterialEase = MaterialEasing::Deceleration;
  MaterialEasing hideMaterialEase = MaterialEasing::Sharp;

  FullscreenPanel() = default;
  FullscreenPanel(const FullscreenPanel& other);

  OffscreenPosition OffScreenOrigin() const { return offScreenOrigin; }
  void SetOffScreenOrigin(OffscreenPosition value) { offScreenOrigin = value; }
  OffscreenPosition OffScreenTarget() const { return offScreenTarget; }
  void SetOffScreenTarget(OffscreenPosition value) { offScreenTarget = value; }
  FlipDirection GetFlipDirection() const { return flipDirection; }
  void SetFlipDirection(FlipDirection value) { flipDirection = value; }
  const engine::SequenceHandle& Sequence() const { return sequence_; }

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
  // Both run the ordinary animated transition with the panel's own duration.
  void ShowInstant() { Show(nullptr, std::optional<float>()); }
  void HideInstant() { Hide(nullptr, std::optional<float>()); }
  void Toggle();

  // The anchored position that puts the panel just off the screen on a side.
  engine::Vector2 OffscreenAnchoredPosition(OffscreenPosition side);

  void OnOnDestroy() override { sequence_.Kill(); }

 private:
  void ShowImpl(Callback onComplete, bool skipAnimation, std::optional<float> duration);
  void HideImpl(Callback onComplete, bool skipAnimation, std::optional<float> duration);
  void InitializeRectTransform();
  void InstantShow();
  void InstantHide();
  engine::TweenHandle GetHideMoveTween(OffscreenPosition offscreenPosition, float duration);
  engine::SequenceHandle NewSequence(bool show, Callback onComplete);
  template <class Handle>
  void Ease(Handle& tween, bool show) const;
  void JoinRotation(const engine::Vector3& to, float duration, bool show);
  void JoinFade(float to, float duration, bool show);
  void OnShowComplete(const Callback& onComplete, bool wasInstant);
  void OnHideComplete(const Callback& onComplete, bool wasInstant);

  engine::SequenceHandle sequence_;
  bool isFirstShow_ = true;
  engine::Vector2 anchorMax_{1, 1};
  engine::Vector2 anchorMin_{0, 0};
  engine::Vector2 offsetMax_{0, 0};
  engine::Vector2 offsetMin_{0, 0};
};

}  // namespace Core::Gui::PanelSupervision
