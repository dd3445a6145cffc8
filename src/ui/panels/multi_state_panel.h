#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/scene_event.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/tween/sequence_handle.h"
#include "engine/tween/tween_handle.h"
#include "ui/panels/easing.h"
#include "ui/panels/material_easing.h"
#include "ui/panels/rect_transform_data.h"
#include "ui/panels/supervised_panel_base.h"

namespace engine::ui {
class Canvas;
}

namespace Core::Gui::PanelSupervision {

enum class ScreenEdge : int { Closest = 0, Left = 1, Top = 2, Right = 3, Bottom = 4 };

// One layout of a multi-state panel: stored, or followed live from a reference rectangle.
class PanelPosition {
 public:
  using RectTransformData = Core::Gui::Animation::RectTransformData;

  static const std::array<engine::Color, 9> s_defaultColors;

  bool useSyncTarget = false;
  std::shared_ptr<RectTransformData> positionData;
  engine::Ref<engine::ui::RectTransform> positionTarget;
  engine::Color handleColor;

  PanelPosition() = default;
  PanelPosition(engine::ui::RectTransform& rect, bool useAsTarget);
  explicit PanelPosition(std::shared_ptr<RectTransformData> data) : positionData(std::move(data)) {}

  // A fresh snapshot of the target while following one that exists, else the stored layout.
  std::shared_ptr<RectTransformData> GetRectData() const;
  static engine::Color GetColorFromDefaultSet();
  void SetRandomColor();
};

// The options of the arc plug-in: the quadratic Bezier's control point.
struct ArcOptions {
  engine::Vector3 ControlPoint{0, 0, 0};
  void Reset() { ControlPoint = {0, 0, 0}; }
};

// Moves a 3D point along a quadratic Bezier arc with the tween's eased progress (clamped).
class ArcedMovePlugin {
 public:
  static engine::Vector3 GetPoint(const engine::Vector3& start, const engine::Vector3& control,
                                  const engine::Vector3& end, float t);
  // The interpolation a point tween uses to follow the arc through `options`' control point.
  std::function<engine::Vector3(const engine::Vector3&, const engine::Vector3&, float)>
  Interpolator(const ArcOptions& options) const;
};

// A panel that owns a list of positions: it flies in from a screen edge onto one, moves from
// position to position (straight or along an arc) and flies out beyond an edge. Positions are
// world positions of a screen-overlay canvas: one unit is one pixel, y upwards.
class MultiStatePanel : public SupervisedPanelBase {
 public:
  using RectTransformData = Core::Gui::Animation::RectTransformData;
  using Easing = Core::Gui::Animation::Easing;
  using MaterialEasing = Core::Gui::Animation::MaterialEasing;

  static ArcedMovePlugin s_arcedMovePlugin;

  // Scene settings (names as stored in scene data).
  bool useMaterialEasing = true;
  Easing showEasing = Easing::OutQuad;
  Easing hideEasing = Easing::InQuad;
  Easing moveEasing = Easing::InOutQuad;
  MaterialEasing showMaterialEasing = MaterialEasing::Deceleration;
  MaterialEasing hideMaterialEasing = MaterialEasing::Sharp;
  MaterialEasing moveMaterialEasing = MaterialEasing::Standard;
  std::vector<PanelPosition> positions;
  ScreenEdge defualtShowEdge = ScreenEdge::Closest;
  ScreenEdge defualtHideEdge = ScreenEdge::Closest;
  bool disableMoveOnShowAndHide = false;
  int startShowIndex = 0;
  bool arcingMoves = false;

  MultiStatePanel() = default;
  MultiStatePanel(const MultiStatePanel& other);

  std::vector<PanelPosition>& Positions() { return positions; }
  bool IsAnimating() const { return isAnimating_; }
  int CurrentPosition() const { return currentPosition_; }
  int MovingToPosition() const { return movingToPosition_; }
  int HiddenFromIndex() const { return hiddenFromIndex_; }
  bool DisableMoveOnShowAndHide() const { return disableMoveOnShowAndHide; }
  void SetDisableMoveOnShowAndHide(bool value) { disableMoveOnShowAndHide = value; }
  engine::ui::RectTransform* ParentRectTransform();
  // (from, to); -1 stands for hidden.
  SceneEvent<int, int>& MoveStart() { return moveStart_; }
  SceneEvent<int, int>& MoveComplete() { return moveComplete_; }

  using SupervisedPanelBase::Hide;
  using SupervisedPanelBase::HideDelayed;
  using SupervisedPanelBase::Show;
  using SupervisedPanelBase::ShowDelayed;
  void Init() override;
  void Show(int positionIndex);
  void Show(Callback onComplete, std::optional<float> duration) override;
  void Show(Callback onComplete, bool skipAnimation) override;
  void Show(int positionIndex, ScreenEdge fromEdge, Callback onComplete,
            std::optional<float> duration);
  void Show(int positionIndex, ScreenEdge fromEdge, Callback onComplete, bool skipAnimation);
  void ShowDelayed(float delaySeconds, int positionIndex, ScreenEdge fromEdge, Callback onComplete,
                   std::optional<float> duration);
  void ShowDelayed(float delaySeconds, int positionIndex, ScreenEdge fromEdge, Callback onComplete,
                   bool skipAnimation);
  void Hide(Callback onComplete, std::optional<float> duration) override;
  void Hide(Callback onComplete, bool skipAnimation) override;
  void Hide(ScreenEdge beyondEdge, Callback onComplete, std::optional<float> duration);
  void Hide(ScreenEdge beyondEdge, Callback onComplete, bool skipAnimation);
  void HideDelayed(float delaySeconds, ScreenEdge beyondEdge, Callback onComplete,
                   std::optional<float> duration);
  void HideDelayed(float delaySeconds, ScreenEdge beyondEdge, Callback onComplete,
                   bool skipAnimation);
  void Move(int positionIndex, Callback onComplete, std::optional<float> duration);
  void Move(int positionIndex, Callback onComplete, bool skipAnimation);
  void MoveDelayed(float delaySeconds, int positionIndex, Callback onComplete,
                   std::optional<float> duration);
  void MoveDelayed(float delaySeconds, int positionIndex, Callback onComplete, bool skipAnimation);
  void NextPosition() { NextPosition(nullptr, false, false); }
  void NextPosition(Callback onComplete, bool hideAfterLastPosition, bool skipAnimation);
  void PreviousPosition() { PreviousPosition(nullptr, false, false); }
  void PreviousPosition(Callback onComplete, bool hideAfterFirstPosition, bool skipAnimation);

  void SyncToPosition(int positionIndex);
  engine::ui::RectTransform* GetPositionParent(int positionIndex);
  engine::Vector3 GetWorldPositionBeyondScreenEdge(ScreenEdge edge, float padding);
  // The box of the panel's world corners; centre their midpoint at z 0.
  engine::Rect GetBounds();
  engine::Vector3 GetBezierControlPoint(const engine::Vector3& endPoint);
  // The edge Closest stands for at the panel's current place.
  ScreenEdge ResolveEdge(ScreenEdge edge);

  void LateUpdate() override;
  void OnOnDestroy() override;

 private:
  void CheckIndex(int positionIndex) const;
  void ShowImpl(int positionIndex, ScreenEdge fromEdge, Callback onComplete, bool skipAnimation,
                std::optional<float> duration);
  void HideImpl(ScreenEdge beyondEdge, Callback onComplete, bool skipAnimation,
                std::optional<float> duration);
  void MoveImpl(int positionIndex, Callback onComplete, bool skipAnimation,
                std::optional<float> duration);
  void ApplyAnchors(int positionIndex, const RectTransformData& data);
  template <class Handle>
  void Ease(Handle& tween, Easing easing, MaterialEasing material) const;
  // Size, rotation, pivot and scale towards the layout, joined into `sequence`.
  void JoinShapeTweens(engine::SequenceHandle& sequence, const RectTransformData& data,
                       float duration, Easing easing, MaterialEasing material);
  void StartFade(float to, float duration, float delay, Easing easing, MaterialEasing material,
                 Callback onDone);
  void KillSequence();
  void MakeNonInteractable();
  void OnShowComplete(const Callback& onComplete, bool skippedAnimation);
  void OnHideComplete(const Callback& onComplete, bool skippedAnimation);
  void OnMoveComplete(const Callback& onComplete, bool skippedAnimation);

  int hiddenFromIndex_ = 0;
  int currentPosition_ = -1;
  int movingToPosition_ = 0;
  engine::Ref<engine::ui::Canvas> canvas_;
  engine::SequenceHandle sequence_;
  engine::TweenHandle fadeTween_;
  SceneEvent<int, int> moveStart_;
  SceneEvent<int, int> moveComplete_;
  bool isAnimating_ = false;
  std::shared_ptr<RectTransformData> lastTargetSeen_;
};

}  // namespace Core::Gui::PanelSupervision
