#pragma once

#include <memory>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/ui/drawn_cursor.h"
#include "foundation/highlander.h"
#include "player/cursor_asset.h"
#include "player/cursor_data.h"
#include "player/drawn_cursor_positions.h"
#include "player/pointer.h"

namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

namespace Core {

// A simpler drawn cursor: a UI image inside a container rectangle that follows the system mouse
// (direct input) or is moved by relative mouse movement, and hides itself whenever the system
// mouse leaves the window. Driven by relative movement it keeps a lock mode of its own. It takes
// the pointer front's lock-mode and visibility and cursor-image roles, not the position.
//
// Transient: a newer instance from a later scene takes over and removes the older one.
class VirtualPointer : public Utilities::Highlander<VirtualPointer>,
                       public DrawnCursorPositions<VirtualPointer>,
                       public Pointer::ICursorChangeHandler,
                       public Pointer::ICursorState {
 public:
  enum class DeltaSource { Axis = 0, RawAxis = 1, Direct = 2 };
  enum class CursorSpriteSetting { Sprite = 0, OverrideSprite = 1 };
  enum class TraceLevel { Off = 0, Error = 1, Warning = 2, Info = 3, Verbose = 4 };

  static constexpr float C_defaultInputManagerSensitivityNegationFactor = 10;
  // Where a locked pointer with direct input sits, from the pixel centre.
  static constexpr float kLockedDirectOffsetX = -1;
  static constexpr float kLockedDirectOffsetY = 18.5f;

  // The pointer's position contract; it shares the `Position` name with the class's static front.
  class PositionContract : public IPointerPosition {
   public:
    engine::Vector2 Position() const override;
  };

  VirtualPointer() = default;
  VirtualPointer(const VirtualPointer& other);

  // Scene settings.
  bool isEnabled = true;
  DeltaSource inputSource = DeltaSource::Direct;
  float sensitivity = 1;
  std::shared_ptr<CursorAsset> defaultCursor;  // none: no image is ever applied
  TraceLevel debugLevel = TraceLevel::Off;
  engine::Ref<engine::ui::RectTransform> cursorRectTransform;           // none: the own rectangle
  engine::Ref<engine::ui::Image> cursorImage;                           // none: the own image
  engine::Ref<engine::ui::RectTransform> cursorContainerRectTransform;  // none: the parent's
  bool wasDisabledByUser = false;  // suspends the window-edge check

  void OnAwake() override;
  void OnStart() override;
  void OnOnDestroy() override;
  void OnMergeData(VirtualPointer& other) override;

  // --- static front, acting on the instance
  static bool IsEnabled();
  // Always applied: system cursor visibility = not the value, image enabled = the value.
  static void SetIsEnabled(bool value);
  // With direct input the system cursor's lock mode, else the pointer's own.
  static int LockState();
  static void SetLockState(int lockMode);
  static int LastAssignedLockMode() { return s_lastAssignedLockMode; }
  // Both lock modes free again (engine reset).
  static void ResetLockState();
  // The cursor rectangle's world position (screen pixels on a screen-space canvas).
  static engine::Vector2 Position();
  // Refused with an error with direct input.
  static void SetPosition(const engine::Vector2& position);
  static engine::Vector2 PreviousPosition();
  static void SetPreviousPosition(const engine::Vector2& position);
  static bool HasMoved();
  static float Sensitivity();
  static void SetSensitivity(float value);
  // From (1, 1), screen size - 1 wide and high.
  static engine::Rect ScreenFrame();

  // --- instance
  engine::ui::Image* CursorImage() const;
  engine::ui::RectTransform* CursorRectTransform() const;
  engine::ui::RectTransform* CursorContainerRectTransform();
  // The default image, made once from the asset; null without one.
  const CursorDataPtr& DefaultCursor();
  PositionContract& PositionSource() { return positionContract_; }
  // Unregisters from the pointer front and forgets its references.
  void Unload();

  // --- pointer-front contracts
  int LockMode() const override { return LockState(); }
  void SetLockMode(int lockMode) override { SetLockState(lockMode); }
  bool IsVisible() const override { return IsEnabled(); }
  void SetIsVisible(bool visible) override { SetIsEnabled(visible); }
  void SetCursor(const CursorDataPtr& cursorData) override;
  void ResetCursor() override;

 protected:
  void Update() override;
  void OnApplicationFocus(bool focused) override;

 private:
  float Gain() const { return sensitivity * C_defaultInputManagerSensitivityNegationFactor * 2; }
  bool Traces(TraceLevel level) const { return debugLevel >= level; }
  void PlaceAt(const engine::Vector2& screenPosition);
  void Apply(const CursorData& cursor, CursorSpriteSetting setting);
  void ApplyDefault();
  void UnregisterAndForget();
  // The window-edge check and this frame's placement.
  void PlaceForFrame();
  // Tells the platform where the drawn image is while it shows.
  void ReportDrawnCursor();

  PositionContract positionContract_;
  engine::Vector2 previousPosition_{0, 0};
  engine::Vector3 axisMouseDelta_{0, 0, 0};
  CursorDataPtr defaultCursorData_;
  bool registered_ = false;
  engine::ui::DrawnCursor::Reporter drawnReport_;

  static inline int s_lockMode = Pointer::kFree;
  static inline int s_lastAssignedLockMode = Pointer::kFree;
};

}  // namespace Core
