#pragma once

#include <memory>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/ui/drawn_cursor.h"
#include "foundation/bool_observable.h"
#include "foundation/float_observable.h"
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

// A cursor drawn by the system itself: a UI image on a canvas above everything else, following a
// pointer position of its own. In the UI-cursor mode the image is the only visible cursor and may
// be moved by relative mouse movement, so a controller can keep the system mouse locked and still
// show and move a pointer; in the hardware mode the system cursor stays the pointer and the image
// stands in only while the system cursor is locked. It takes the pointer front's position,
// lock-mode and visibility and cursor-image roles from the system cursor, follows the system mouse
// leaving and entering the window, and lets the learner release the pointer with Escape.
//
// Non-transient: it survives scene loads and a later duplicate removes itself.
class VirtualCursor : public Utilities::Highlander<VirtualCursor>,
                      public DrawnCursorPositions<VirtualCursor>,
                      public Pointer::ICursorState,
                      public Pointer::ICursorChangeHandler {
 public:
  enum class CursorDrawMode { Hardware = 0, UICursor = 1 };
  enum class PointerDeltaSource { Direct = 0, Axis = 1, RawAxis = 2 };
  enum class TraceLevel { Off = 0, Error = 1, Warning = 2, Info = 3, Verbose = 4 };

  // The axis gain is sensitivity x this x 2: 20 pixels per axis unit at sensitivity 1.
  static constexpr float C_DefaultInputManagerSensitivityNegationFactor = 10;
  static constexpr int kCanvasSortingOrder = 32667;

  // Mouse-leaving-the-window detection for platforms that keep reporting the last edge position.
  class LegacyCursorBoundsHelper {
   public:
    // Whether the system mouse is outside the window now; see the .cpp for the rules.
    static bool IsHwPointerOutsideWindow(float gain);
    static void Reset();

   private:
    static inline engine::Vector2 s_previousPointerPosition{0, 0};
    static inline engine::Vector2 s_accumulativeAxisDelta{0, 0};
    static inline bool s_isHwPointerOutsideWindow = false;
  };

  // The two position contracts of the pointer front; they share their `Position` name with the
  // class's own static front, so a member object carries them.
  class PositionFront : public Pointer::IPointerPositionSource,
                        public Pointer::ISettablePointerPosition {
   public:
    explicit PositionFront(VirtualCursor& owner) : owner_(owner) {}
    engine::Vector2 Position() const override;
    // Stores the position without any check.
    void SetPosition(const engine::Vector2& position) override;

   private:
    VirtualCursor& owner_;
  };

  VirtualCursor();
  VirtualCursor(const VirtualCursor& other);

  // Scene settings.
  TraceLevel debugLevel = TraceLevel::Info;             // lines below are written only at Verbose
  engine::Ref<engine::ui::Image> cursorImageComponent;  // none: the first image among children
  std::shared_ptr<CursorAsset> defaultCursor;           // none: from the resources
  CursorDrawMode mode = CursorDrawMode::Hardware;
  PointerDeltaSource uiCursorInputSource = PointerDeltaSource::Direct;
  float sensitivity = 1;

  bool IsTransient() const override { return false; }
  void OnAwake() override;
  void OnStart() override {}
  void OnOnDestroy() override;

  // --- static front, acting on the instance
  static engine::Vector2 Position();
  // Refused with an error in direct mode, where the system mouse decides.
  static void SetPosition(const engine::Vector2& position);
  static engine::Vector2 PreviousPosition();
  static void SetPreviousPosition(const engine::Vector2& position);
  static float Sensitivity();
  static void SetSensitivity(float value);
  // (0, 0) to screen size + 1 (right and top edges excluded).
  static engine::Rect CursorArea();
  // (0, 0) to the screen size, edges included.
  static engine::Rect CursorClampArea();

  // --- instance
  CursorDrawMode Mode() const { return mode; }
  void SetMode(CursorDrawMode value);
  PointerDeltaSource UICursorInputSource() const { return uiCursorInputSource; }
  void SetUICursorInputSource(PointerDeltaSource value) { uiCursorInputSource = value; }
  float XUnlockOffset() const { return xUnlockOffset_.Value(); }
  void SetXUnlockOffset(float value);
  float YUnlockOffset() const { return yUnlockOffset_.Value(); }
  void SetYUnlockOffset(float value);
  bool IsHwPointerOutsideWindow() const { return isHwPointerOutsideWindow_.Value(); }
  void SetIsHwPointerOutsideWindow(bool value);
  engine::Vector2 HwUnlockOffset() const { return {XUnlockOffset(), YUnlockOffset()}; }
  static engine::Vector2 HardwarePointerPosition();
  engine::Vector2 AxisDelta() const;
  engine::Vector2 AxisDeltaRaw() const;
  engine::Vector2 UiCursorPosition() const;
  void SetUiCursorPosition(const engine::Vector2& position);
  bool HWCursorVisible() const;
  void SetHWCursorVisible(bool visible);
  bool UICursorVisible() const;
  void SetUICursorVisible(bool visible);
  // Made from the default cursor asset on first use; null without one.
  const CursorDataPtr& DefaultCursorData();
  void ConfigureUnlockOffset() { SetXUnlockOffset(0); }
  // Escape pressed this frame while the window is not full screen.
  static bool CheckWebPlayerUserToggledFocus();
  // The rectangle of the drawn image; null before it was found.
  engine::ui::RectTransform* CursorTransform() const { return cursorTransform_.Get(); }
  engine::ui::Image* CursorImage() const { return cursorImageComponent.Get(); }
  PositionFront& PositionContract() { return positionFront_; }
  // Whether it took over the pointer front (not without a default cursor asset).
  bool IsRegistered() const { return registered_; }

  // --- pointer-front contracts
  int LockMode() const override;
  // Stored, and applied to the system cursor unless the learner released the pointer.
  void SetLockMode(int lockMode) override;
  bool IsVisible() const override { return isVisible_; }
  void SetIsVisible(bool visible) override;
  void SetCursor(const CursorDataPtr& cursorData) override;
  void ResetCursor() override;

 protected:
  void OnEnable() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;

 private:
  float Gain() const { return sensitivity * C_DefaultInputManagerSensitivityNegationFactor * 2; }
  bool Verbose() const { return debugLevel >= TraceLevel::Verbose; }
  // The cursor's place on screen by mode and lock state.
  engine::Vector2 ScreenPosition() const;
  // Runs once; a failure (no cursor asset) is not retried.
  void InitializeCursor();
  bool EnsureDefaultCursorAsset();
  void UpdateVisibility();
  void UpdateVirtualPointerPosition();
  void EscapeToggle();
  void RegainFocus();
  void PlaceImage(const engine::Vector2& position);
  // Tells the platform where the drawn image is while it shows.
  void ReportDrawnCursor();

  PropertyBindingSystem::BoolObservable isHwPointerOutsideWindow_{"IsHwPointerOutsideWindow"};
  PropertyBindingSystem::FloatObservable xUnlockOffset_{"XUnlockOffset"};
  PropertyBindingSystem::FloatObservable yUnlockOffset_{"YUnlockOffset"};

  PositionFront positionFront_{*this};
  engine::Vector2 virtualPointerPosition_{0, 0};
  engine::Vector2 previousPointerPosition_{0, 0};
  engine::Ref<engine::ui::RectTransform> cursorTransform_;
  CursorDataPtr defaultCursorData_;
  bool isInitialized_ = false;
  bool isVisible_ = true;
  bool hasRegainedFocus_ = false;
  bool wasHwPositionOutsideBounds_ = false;
  int lockModeInternal_ = Pointer::kFree;
  bool userDefocused_ = false;
  bool registered_ = false;
  bool registeredMovable_ = false;
  engine::ui::DrawnCursor::Reporter drawnReport_;
};

}  // namespace Core
