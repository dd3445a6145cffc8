/*
 * Keeps a pointer position of its own, draws an image there and serves the Pointer front as its
 * state, position and cursor-image source. Calls through the front change lock, visibility or
 * picture at once, while Update handles Escape and clicks, computes the new position, places the
 * image and reports it. Both paths share virtualPointerPosition_, which setters write and the next
 * position pass builds on. InitializeCursor fills in the image before it registers anything, and
 * OnOnDestroy undoes what was recorded as registered. The window-leaving detection keeps static
 * state that outlives the object, so it has explicit resets.
 */
#include "player/virtual_cursor.h"

#include <cmath>

#include "app/c.h"
#include "app/log.h"
#include "app/string_extensions.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/resources/assets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/drawn_cursor.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "foundation/rect_transform_extensions.h"
#include "foundation/screen_position_utility.h"

namespace Core {
namespace {

using engine::Vector2;
using Extension::Log;
using SPU = Utilities::ScreenPositionUtility;

bool InsideCursorArea(const Vector2& p) {
  // Half-open on the far side: on a screen 1920 pixels wide the area is 1921 wide, so x = 1920 is
  // inside and x = 1921 is outside.
  const engine::Rect area = VirtualCursor::CursorArea();
  return p.x >= area.x && p.x < area.x + area.width && p.y >= area.y && p.y < area.y + area.height;
}

// Confined satisfies neither of these two tests: it moves the pointer like a free cursor, but the
// branches that show the system cursor outside the window skip it.
bool SystemCursorLocked() { return engine::Cursor::lockState() == engine::CursorLockMode::Locked; }
bool SystemCursorFree() { return engine::Cursor::lockState() == engine::CursorLockMode::None; }

const bool kRegistered = [] {
  using V = VirtualCursor;
  engine::TypeRegistry::Register<VirtualCursor>("Core.VirtualCursor")
      .Field("debugLevel",
             [](V& v, const nlohmann::json& j) {
               // Clamped before the cast, so a scene value of 9 becomes Verbose and -1 becomes Off
               // instead of a number without an enumerator.
               v.debugLevel = static_cast<V::TraceLevel>(std::clamp(j.get<int>(), 0, 4));
             })
      .Field("defaultCursor",
             [](V& v, const nlohmann::json& j) {
               v.defaultCursor = engine::Assets::Load<CursorAsset>(j.get<std::string>());
             })
      .Field("mode",
             [](V& v, const nlohmann::json& j) {
               // Any number other than 1 gives the hardware mode.
               v.mode =
                   j.get<int>() == 1 ? V::CursorDrawMode::UICursor : V::CursorDrawMode::Hardware;
             })
      .Field("uiCursorInputSource",
             [](V& v, const nlohmann::json& j) {
               // The clamp also keeps scene data away from the throwing default branch in
               // UpdateVirtualPointerPosition; a 5 is read as RawAxis.
               v.uiCursorInputSource =
                   static_cast<V::PointerDeltaSource>(std::clamp(j.get<int>(), 0, 2));
             })
      .Field("sensitivity", &V::sensitivity);
  // The helper's fields are static and belong to no cursor object, so an engine reset has to clear
  // them separately, or the next scene would start with an old position and flag.
  engine::Engine::AddResetHook([] { VirtualCursor::LegacyCursorBoundsHelper::Reset(); });
  return true;
}();

}  // namespace

// --- bounds helper

// 1. Locked: the accumulated movement is dropped and the flag kept.
// 2. The reported position outside the window: outside.
// 3. Reported position unchanged (the platform froze it at the edge): the raw axis movement,
//    rounded up to whole pixels, accumulates; outside once position plus accumulated movement is.
// 4. Position changed: the accumulated movement is dropped and the flag kept.
bool VirtualCursor::LegacyCursorBoundsHelper::IsHwPointerOutsideWindow(float gain) {
  if (SystemCursorLocked()) {
    s_accumulativeAxisDelta = {0, 0};
    return s_isHwPointerOutsideWindow;
  }
  const Vector2 reported = HardwarePointerPosition();
  // This return leaves s_previousPointerPosition at the last position seen inside. Coming back to
  // a different spot therefore counts as a change first and keeps the flag; only a second call
  // with the mouse at rest clears it. On a 1920 pixel wide screen, x = 1915 then 1925 sets the
  // flag, 800 keeps it, and 800 again clears it.
  if (!InsideCursorArea(reported)) {
    s_isHwPointerOutsideWindow = true;
    s_accumulativeAxisDelta = {0, 0};
    return true;
  }
  if (reported == s_previousPointerPosition) {
    // The raw movement: the smoothed axes go on moving for a while after the mouse stops, which
    // would carry a resting pointer out of the window.
    const Vector2 axis{engine::Input::GetAxisRaw("Mouse X"), engine::Input::GetAxisRaw("Mouse Y")};
    // With gain 20 and a raw axis of 0.25, each call adds 5 pixels. A pointer frozen at x = 1920
    // on a 1920 pixel wide screen then stands at 1925, past the limit of 1921, and counts as
    // outside although the reported position is still inside. Moving back subtracts again, so the
    // flag can clear while the report stays frozen.
    s_accumulativeAxisDelta += Vector2(std::ceil(axis.x * gain), std::ceil(axis.y * gain));
    s_isHwPointerOutsideWindow = !InsideCursorArea(reported + s_accumulativeAxisDelta);
  } else {
    s_accumulativeAxisDelta = {0, 0};
  }
  s_previousPointerPosition = reported;
  return s_isHwPointerOutsideWindow;
}

void VirtualCursor::LegacyCursorBoundsHelper::Reset() {
  s_previousPointerPosition = {0, 0};
  s_accumulativeAxisDelta = {0, 0};
  s_isHwPointerOutsideWindow = false;
}

// --- position contracts

Vector2 VirtualCursor::PositionFront::Position() const { return owner_.ScreenPosition(); }

// ScreenPosition() returns this value only in the UI-cursor mode while the system cursor is not
// locked. With an axis source the next position pass starts from it, and only then does the image
// move.
void VirtualCursor::PositionFront::SetPosition(const Vector2& position) {
  owner_.virtualPointerPosition_ = position;
}

// --- lifecycle

VirtualCursor::VirtualCursor() = default;

// Copies the scene settings and nothing else. The copy starts unregistered and uninitialized, and
// its positionFront_ is built on the copy itself; taking over the other's front would leave a
// reference to the wrong owner.
VirtualCursor::VirtualCursor(const VirtualCursor& other)
    : Utilities::Highlander<VirtualCursor>(other),
      debugLevel(other.debugLevel),
      cursorImageComponent(other.cursorImageComponent),
      defaultCursor(other.defaultCursor),
      mode(other.mode),
      uiCursorInputSource(other.uiCursorInputSource),
      sensitivity(other.sensitivity) {}

void VirtualCursor::OnAwake() {
  InitializeCursor();
  ConfigureUnlockOffset();
}

void VirtualCursor::OnEnable() {
  if (!cursorImageComponent)
    cursorImageComponent = Owner().GetComponentInChildren<engine::ui::Image>();
}

// The report is withdrawn before the early return, so it ends even for a cursor that never
// registered. The rest needs a completed InitializeCursor, and clearing the flags makes a second
// call stop at the check.
void VirtualCursor::OnOnDestroy() {
  drawnReport_.Withdraw();
  if (!registered_) return;
  Pointer::Config::CursorChangeHandlers::Remove(this);
  Pointer::Config::StateSource::Unset(this);
  Pointer::Config::PositionSource::Unset(&positionFront_);
  // Only what was registered: the front would report a stranger's unregistration as an error.
  if (registeredMovable_) Pointer::Virtual::Config::UnregisterMovable(&positionFront_);
  // Another rectangle may have been registered since, and that one has to stay.
  if (Pointer::Virtual::Transform() == cursorTransform_.Get())
    Pointer::Virtual::Config::UnregisterTransform(cursorTransform_.Get());
  registered_ = registeredMovable_ = false;
  LegacyCursorBoundsHelper::Reset();
}

// Tries the scene's asset, then the resource "Default", then the CursorAssets folder, and stops at
// the first success. In the folder an asset named "Default" is preferred, the last one if several
// carry that name; otherwise the first in the list is taken with a warning.
bool VirtualCursor::EnsureDefaultCursorAsset() {
  if (defaultCursor) return true;
  defaultCursor = engine::Assets::Load<CursorAsset>("Default", false);
  if (defaultCursor) return true;
  {
    // The enclosing block ends this list's life before UnloadUnusedAssets runs; if it were still
    // alive there, it would go on holding the rejected assets.
    auto all = engine::Assets::LoadAll<CursorAsset>("CursorAssets");
    for (auto& asset : all)
      if (asset->name == "Default") defaultCursor = asset;
    if (!defaultCursor && !all.empty()) {
      engine::Debug::LogWarning("Using potentially non-default cursor asset as default", this);
      defaultCursor = all.front();
    }
  }
  // The search loaded assets that are not kept.
  engine::Assets::UnloadUnusedAssets();
  if (defaultCursor) return true;
  engine::Debug::LogError("Couldn't load a default cursor asset", this);
  return false;
}

void VirtualCursor::InitializeCursor() {
  if (isInitialized_) return;
  // Set before the work because SetCursor and ResetCursor also call this method: a call that
  // arrives while the registration below is running returns at once instead of registering twice.
  isInitialized_ = true;
  if (!EnsureDefaultCursorAsset()) return;
  const CursorDataPtr& cursor = DefaultCursorData();

  if (auto* canvas = Owner().GetComponentInParent<engine::ui::Canvas>(true))
    canvas->sortingOrder = kCanvasSortingOrder;

  if (!cursorImageComponent)
    cursorImageComponent = Owner().GetComponentInChildren<engine::ui::Image>(true);
  if (engine::ui::Image* image = cursorImageComponent.Get()) {
    // The image lies right under the pointer and above the other canvases, so as a raycast target
    // it would catch the hits meant for the controls below it.
    image->raycastTarget = false;
    image->SetSprite(cursor->Sprite());
    image->SetColor(cursor->Color());
    cursorTransform_ = &engine::ui::RectTransform::Of(image->Owner());
  }
  if (engine::ui::RectTransform* rect = cursorTransform_.Get()) {
    // PlaceImage writes pointer positions unchanged as anchored positions. With both anchors at
    // (0, 0) these count from the parent's lower left corner, the same origin the mouse position
    // uses.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    Extension::RectTransformExtensions::SetSize(*rect, cursor->Size());
    rect->SetPivot(cursor->Pivot());
  }

  if (mode == CursorDrawMode::UICursor) {
    // Not registered yet: this reaches the current state source, normally the system cursor.
    Pointer::SetIsVisible(false);
    if (uiCursorInputSource != PointerDeltaSource::Direct)
      engine::Cursor::SetLockState(engine::CursorLockMode::Confined);
  }

  Pointer::Config::StateSource::Set(this);
  engine::Cursor::SetImage(cursor->CursorTexture(), cursor->CursorHotspot());
  Pointer::Config::CursorChangeHandlers::Add(this);
  Pointer::Config::PositionSource::Set(&positionFront_);
  if (cursorTransform_) Pointer::Virtual::Config::RegisterTransform(cursorTransform_.Get());
  if (mode == CursorDrawMode::UICursor && uiCursorInputSource != PointerDeltaSource::Direct) {
    Pointer::Virtual::Config::RegisterMovable(&positionFront_);
    // Remembered separately because uiCursorInputSource can be changed later, so OnOnDestroy could
    // not tell from the current source whether the registration took place.
    registeredMovable_ = true;
  }
  registered_ = true;

  // Starting at the mouse avoids a jump from (0, 0), and an axis source has its base position from
  // here.
  virtualPointerPosition_ = HardwarePointerPosition();
  PlaceImage(virtualPointerPosition_);
}

// --- static front

Vector2 VirtualCursor::Position() { return Instance().ScreenPosition(); }

void VirtualCursor::SetPosition(const Vector2& position) {
  VirtualCursor& self = Instance();
  if (self.uiCursorInputSource == PointerDeltaSource::Direct) {
    engine::Debug::LogError("Cannot set cursor position in direct mode", &self);
    return;
  }
  self.virtualPointerPosition_ = position;
}

// The start of every position pass overwrites this, so a value set from outside lasts no longer
// than until the next pass.
Vector2 VirtualCursor::PreviousPosition() { return Instance().previousPointerPosition_; }
void VirtualCursor::SetPreviousPosition(const Vector2& position) {
  Instance().previousPointerPosition_ = position;
}
float VirtualCursor::Sensitivity() { return Instance().sensitivity; }
void VirtualCursor::SetSensitivity(float value) { Instance().sensitivity = value; }

// One pixel larger than CursorClampArea in each direction, which makes a position clamped to the
// far edge still count as inside.
engine::Rect VirtualCursor::CursorArea() {
  return {0, 0, static_cast<float>(engine::Screen::width() + 1),
          static_cast<float>(engine::Screen::height() + 1)};
}
engine::Rect VirtualCursor::CursorClampArea() {
  return {0, 0, static_cast<float>(engine::Screen::width()),
          static_cast<float>(engine::Screen::height())};
}

// --- instance

void VirtualCursor::SetMode(CursorDrawMode value) {
  mode = value;
  UpdateVisibility();
}

void VirtualCursor::SetXUnlockOffset(float value) {
  xUnlockOffset_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}
void VirtualCursor::SetYUnlockOffset(float value) {
  yUnlockOffset_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}
void VirtualCursor::SetIsHwPointerOutsideWindow(bool value) {
  isHwPointerOutsideWindow_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

Vector2 VirtualCursor::HardwarePointerPosition() {
  const engine::Vector3 m = engine::Input::mousePosition();
  return {m.x, m.y};
}
Vector2 VirtualCursor::AxisDelta() const {
  return {engine::Input::GetAxis("Mouse X"), engine::Input::GetAxis("Mouse Y")};
}
Vector2 VirtualCursor::AxisDeltaRaw() const {
  return {engine::Input::GetAxisRaw("Mouse X"), engine::Input::GetAxisRaw("Mouse Y")};
}

Vector2 VirtualCursor::UiCursorPosition() const {
  const engine::ui::RectTransform* rect = cursorTransform_.Get();
  return rect ? rect->anchoredPosition() : Vector2(0, 0);
}
void VirtualCursor::SetUiCursorPosition(const Vector2& position) { PlaceImage(position); }

bool VirtualCursor::HWCursorVisible() const { return engine::Cursor::visible(); }
void VirtualCursor::SetHWCursorVisible(bool visible) {
  if (Verbose())
    engine::Debug::Log("Set HW-Cursor Visible: " + std::string(visible ? "True" : "False"), this);
  engine::Cursor::SetVisible(visible);
}

// Reads the image object's own active flag. A cursor faded out by the canvas group's alpha still
// counts as visible here.
bool VirtualCursor::UICursorVisible() const {
  const engine::ui::Image* image = cursorImageComponent.Get();
  return image && image->Owner().activeSelf();
}
void VirtualCursor::SetUICursorVisible(bool visible) {
  if (Verbose())
    engine::Debug::Log("Set UI-Cursor Visible: " + std::string(visible ? "True" : "False"), this);
  if (engine::ui::Image* image = cursorImageComponent.Get()) image->Owner().SetActive(visible);
}

// Cached once it is not null, so assigning another defaultCursor afterwards has no effect on it.
// As long as it is null, each call tries again.
const CursorDataPtr& VirtualCursor::DefaultCursorData() {
  if (!defaultCursorData_) defaultCursorData_ = CursorAsset::ToCursorData(defaultCursor.get());
  return defaultCursorData_;
}

bool VirtualCursor::CheckWebPlayerUserToggledFocus() {
  return engine::Input::GetKeyDown(engine::KeyCode::Escape) && !engine::Screen::fullScreen();
}

// --- pointer-front contracts

int VirtualCursor::LockMode() const { return static_cast<int>(engine::Cursor::lockState()); }

// The lock state is applied before UpdateVisibility, which reads it back to choose the cursor to
// show. While the learner has released the pointer the request is only stored for RegainFocus, and
// LockMode() goes on returning the system's actual state.
void VirtualCursor::SetLockMode(int lockMode) {
  if (Verbose()) engine::Debug::Log("LockMode = " + std::to_string(lockMode), this);
  if (!userDefocused_) engine::Cursor::SetLockState(static_cast<engine::CursorLockMode>(lockMode));
  lockModeInternal_ = lockMode;
  UpdateVisibility();
}

// In the UI-cursor mode UpdateVisibility sets the flag back to true, so a request to hide has an
// effect only in the hardware mode.
void VirtualCursor::SetIsVisible(bool visible) {
  isVisible_ = visible;
  UpdateVisibility();
}

// Initialization comes first because a later one would put the default's colour, size and pivot
// over this picture. The sprite goes in as an override, which leaves the default underneath for
// ResetCursor.
void VirtualCursor::SetCursor(const CursorDataPtr& cursorData) {
  InitializeCursor();
  if (!cursorData) return;  // a null image keeps what is shown
  if (engine::ui::Image* image = cursorImageComponent.Get()) {
    image->SetOverrideSprite(cursorData->Sprite());
    image->SetColor(cursorData->Color());
  }
  if (engine::ui::RectTransform* rect = cursorTransform_.Get()) {
    Extension::RectTransformExtensions::SetSize(*rect, cursorData->Size());
    rect->SetPivot(cursorData->Pivot());
  }
  engine::Cursor::SetImage(cursorData->CursorTexture(), cursorData->CursorHotspot());
}

void VirtualCursor::ResetCursor() {
  InitializeCursor();
  engine::ui::Image* image = cursorImageComponent.Get();
  // Dropping the override brings the default sprite back by itself. Colour, size, pivot and the
  // system cursor's image have no such layer and must be written again below.
  if (image) image->SetOverrideSprite(nullptr);
  const CursorDataPtr& cursor = DefaultCursorData();
  if (!cursor) {
    // No default to go back to: the image's own sprite and the system's arrow.
    engine::Cursor::SetImage(nullptr, {0, 0});
    return;
  }
  if (image) image->SetColor(cursor->Color());
  if (engine::ui::RectTransform* rect = cursorTransform_.Get()) {
    Extension::RectTransformExtensions::SetSize(*rect, cursor->Size());
    rect->SetPivot(cursor->Pivot());
  }
  engine::Cursor::SetImage(cursor->CursorTexture(), cursor->CursorHotspot());
}

// --- per frame

Vector2 VirtualCursor::ScreenPosition() const {
  // The lock is tested before the mode: a locked mouse has no meaningful position of its own, so
  // both modes use the centre. On a 1920 x 1080 screen with offsets 12 and -4 that is (972, 536).
  if (SystemCursorLocked()) return SPU::ScreenPixelCenter() + HwUnlockOffset();
  return mode == CursorDrawMode::UICursor ? virtualPointerPosition_ : HardwarePointerPosition();
}

void VirtualCursor::UpdateVisibility() {
  if (mode == CursorDrawMode::UICursor) {
    isVisible_ = true;
    SetHWCursorVisible(false);
    SetUICursorVisible(true);
    return;
  }
  // In the hardware mode the image stands in for the system cursor while that is locked, and the
  // request turns the pair round.
  const bool imageShown = SystemCursorLocked() == isVisible_;
  SetHWCursorVisible(!imageShown);
  SetUICursorVisible(imageShown);
  // An image that was just switched on may still stand at an old place, so it is moved now and not
  // at the next Update.
  UpdateVirtualPointerPosition();
}

// The order matters: releasing or regaining the pointer changes the lock state that the position
// pass reads, and the report comes last so that it carries this frame's position and visibility.
void VirtualCursor::Update() {
  if (CheckWebPlayerUserToggledFocus()) {
    if (Verbose())
      engine::Debug::Log(Log::Method(this, "Update", "[ESC] while not fullscreen, toggle enabled"),
                         this);
    EscapeToggle();
  } else if (engine::Input::GetMouseButtonDown(0) && userDefocused_) {
    if (Verbose()) engine::Debug::Log(Log::Method(this, "Update", "Clicked to re-enable"), this);
    RegainFocus();
  }
  // The image cannot be drawn beyond the window, so a free mouse that leaves it in direct mode
  // gets the system cursor back. Testing the current state first avoids a repeated call, and a
  // repeated Verbose line, in each frame outside.
  if (!engine::Screen::fullScreen() && SystemCursorFree() &&
      uiCursorInputSource == PointerDeltaSource::Direct &&
      !InsideCursorArea(HardwarePointerPosition())) {
    if (!HWCursorVisible()) SetHWCursorVisible(true);
    if (UICursorVisible()) SetUICursorVisible(false);
  }
  UpdateVirtualPointerPosition();
  ReportDrawnCursor();
}

void VirtualCursor::ReportDrawnCursor() {
  drawnReport_.Update(registered_ && UICursorVisible(), UiCursorPosition(),
                      cursorImageComponent.Get());
}

void VirtualCursor::EscapeToggle() {
  if (userDefocused_) {
    SetLockMode(lockModeInternal_);
    return;
  }
  userDefocused_ = true;
  // Goes straight to the engine, not through SetLockMode, so lockModeInternal_ keeps the mode that
  // RegainFocus has to restore.
  engine::Cursor::SetLockState(engine::CursorLockMode::None);
  SetHWCursorVisible(true);
  SetUICursorVisible(false);
}

// The flag must be cleared first, otherwise SetLockMode would only store the mode. The cursor
// restarts at the place of the click; direct mode skips this because SetPosition would log an
// error there.
void VirtualCursor::RegainFocus() {
  userDefocused_ = false;
  if (uiCursorInputSource != PointerDeltaSource::Direct) SetPosition(HardwarePointerPosition());
  SetLockMode(lockModeInternal_);
  Pointer::SetIsVisible(true);
}

void VirtualCursor::PlaceImage(const Vector2& position) {
  if (engine::ui::RectTransform* rect = cursorTransform_.Get()) rect->SetAnchoredPosition(position);
}

// One position pass: choose the next position by lock state and source, correct it for the mouse
// entering or leaving the window, clamp it, store it and move the image. Besides Update,
// UpdateVisibility runs it in the hardware mode, so there can be more than one pass in a frame.
void VirtualCursor::UpdateVirtualPointerPosition() {
  using SE = Extension::StringExtensions;
  // Handled before previousPointerPosition_ is taken, so both positions start at the mouse and the
  // time without focus does not show up as one large movement.
  if (hasRegainedFocus_) {
    if (Verbose())
      engine::Debug::Log(Log::Message(this, "Regained Focus", engine::LogLevel::Message), this);
    hasRegainedFocus_ = false;
    virtualPointerPosition_ = HardwarePointerPosition();
    PlaceImage(virtualPointerPosition_);
  }
  previousPointerPosition_ = virtualPointerPosition_;

  Vector2 next;
  if (SystemCursorLocked()) {
    next = ScreenPosition();
  } else {
    switch (uiCursorInputSource) {
      case PointerDeltaSource::Direct:
        next = HardwarePointerPosition();
        break;
      case PointerDeltaSource::Axis:
        // At sensitivity 1 the gain is 20, so an axis value of 0.5 moves the cursor by 10 pixels.
        next = ScreenPosition() + AxisDelta() * Gain();
        break;
      case PointerDeltaSource::RawAxis:
        next = ScreenPosition() + AxisDeltaRaw() * Gain();
        break;
      default:
        throw std::out_of_range("uiCursorInputSource: " +
                                std::to_string(static_cast<int>(uiCursorInputSource)));
    }
  }

  // Taken before the observable is updated; comparing the two values finds the one pass in which
  // the mouse crossed the edge.
  wasHwPositionOutsideBounds_ = IsHwPointerOutsideWindow();
  // The helper adds up movement on every call, so it is asked once per pass and the answer is read
  // from the observable afterwards.
  SetIsHwPointerOutsideWindow(LegacyCursorBoundsHelper::IsHwPointerOutsideWindow(Gain()));
  auto* group = Owner().GetComponent<engine::ui::CanvasGroup>();
  const Vector2 mouse = HardwarePointerPosition();
  const std::string where = " (" + std::to_string(mouse.x) + ", " + std::to_string(mouse.y) + ")";
  if (wasHwPositionOutsideBounds_ && !IsHwPointerOutsideWindow()) {
    if (Verbose())
      engine::Debug::Log(
          Log::Message(this, "HW-Pointer" + SE::C(" entered view", Extension::C::Green) + where,
                       engine::LogLevel::Message),
          this);
    if (group) group->alpha = 1;
    // Replaces the position computed above, which would otherwise continue from the edge where the
    // cursor was held.
    next = mouse;
  } else if (!wasHwPositionOutsideBounds_ && IsHwPointerOutsideWindow()) {
    if (Verbose())
      engine::Debug::Log(
          Log::Message(this, "HW-Pointer" + SE::C(" exited view", Extension::C::Red) + where,
                       engine::LogLevel::Message),
          this);
    if (group) group->alpha = 0;
    if (const CursorDataPtr& cursor = DefaultCursorData())
      engine::Cursor::SetImage(cursor->CursorTexture(), cursor->CursorHotspot());
  }
  // Not while the learner has released the pointer: the system cursor is the one shown then.
  if (mode == CursorDrawMode::UICursor && !userDefocused_)
    SetHWCursorVisible(!InsideCursorArea(next) && SystemCursorFree());
  // Outside, the cursor follows the mouse and the clamp below holds it at the nearest edge: a
  // mouse at (1925, 500) puts it at (1920, 500) on a 1920 pixel wide screen.
  if (IsHwPointerOutsideWindow()) next = mouse;

  const engine::Rect clamp = CursorClampArea();
  next = {std::clamp(next.x, clamp.x, clamp.x + clamp.width),
          std::clamp(next.y, clamp.y, clamp.y + clamp.height)};
  virtualPointerPosition_ = next;
  PlaceImage(next);
}

// Only marks the return of focus; the position is taken from the mouse in a later pass. Losing
// focus again before that clears the mark.
void VirtualCursor::OnApplicationFocus(bool focused) {
  engine::Debug::Log(Log::Method(this, "OnApplicationFocus", {Log::Value(focused)}, {}), this);
  if (mode == CursorDrawMode::UICursor)
    SetHWCursorVisible(!focused);
  else
    Pointer::SetIsVisible(focused);
  hasRegainedFocus_ = focused;
}

}  // namespace Core
