/*
 * Moves a UI image around the screen as the mouse cursor and serves the pointer front with lock
 * mode, visibility and cursor image. OnAwake places the image at the mouse, registers with the
 * front and applies the default look; OnStart then carries the scene's isEnabled over to the
 * system cursor and the image. From there each Update runs the window-edge check, places the
 * cursor by lock mode and input source, and reports it to the platform. The static functions act
 * on Instance(), while the two lock modes are class-wide and outlive an instance until the reset
 * hook frees them.
 */
#include "player/virtual_pointer.h"

#include <algorithm>
#include <stdexcept>

#include "app/fps_maintainer.h"
#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/resources/assets.h"
#include "engine/ui/drawn_cursor.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "foundation/rect_transform_extensions.h"
#include "foundation/screen_position_utility.h"

namespace Core {
namespace {

using engine::Vector2;
using Extension::Log;
using SPU = Utilities::ScreenPositionUtility;

engine::CursorLockMode SystemLock() { return engine::Cursor::lockState(); }

const bool kRegistered = [] {
  using V = VirtualPointer;
  engine::TypeRegistry::Register<VirtualPointer>("Core.VirtualPointer")
      .Field("isEnabled", &V::isEnabled)
      .Field("inputSource",
             [](V& v, const nlohmann::json& j) {
               // Out-of-range numbers go to the nearest source, so 7 becomes Direct. Scene data
               // therefore cannot reach the throwing branch in PlaceForFrame.
               v.inputSource = static_cast<V::DeltaSource>(std::clamp(j.get<int>(), 0, 2));
             })
      .Field("sensitivity", &V::sensitivity)
      .Field("defaultCursor",
             [](V& v, const nlohmann::json& j) {
               v.defaultCursor = engine::Assets::Load<CursorAsset>(j.get<std::string>());
             })
      .Field("debugLevel",
             [](V& v, const nlohmann::json& j) {
               v.debugLevel = static_cast<V::TraceLevel>(std::clamp(j.get<int>(), 0, 4));
             })
      .Field("wasDisabledByUser", &V::wasDisabledByUser);
  // The lock modes are statics, so without this hook a lock set before an engine reset would still
  // hold after it.
  engine::Engine::AddResetHook([] { VirtualPointer::ResetLockState(); });
  return true;
}();

}  // namespace

// The class qualifier is needed: a plain Position() here would name this very method and recurse.
Vector2 VirtualPointer::PositionContract::Position() const { return VirtualPointer::Position(); }

// Copies the plain settings only. The copy starts unregistered, with no cached cursor data and
// with empty references, so it falls back to the components on its own object.
VirtualPointer::VirtualPointer(const VirtualPointer& other)
    : Utilities::Highlander<VirtualPointer>(other),
      isEnabled(other.isEnabled),
      inputSource(other.inputSource),
      sensitivity(other.sensitivity),
      defaultCursor(other.defaultCursor),
      debugLevel(other.debugLevel),
      wasDisabledByUser(other.wasDisabledByUser) {}

// --- lifecycle

void VirtualPointer::OnAwake() {
  const engine::Vector3 m = engine::Input::mousePosition();
  const Vector2 mouse{m.x, m.y};
  if (engine::ui::RectTransform* rect = CursorRectTransform())
    rect->GetTransform().SetPosition({mouse.x, mouse.y, 0});
  // Until the first enabled frame this is what PreviousPosition returns; otherwise it would be (0,
  // 0).
  previousPosition_ = mouse;
  Pointer::Config::StateSource::Set(this);
  Pointer::Config::CursorChangeHandlers::Add(this);
  registered_ = true;
  ApplyDefault();
}

// Passing the value already held is not a no-op: the setter also switches the system cursor and
// the image, which OnAwake leaves alone.
void VirtualPointer::OnStart() { SetIsEnabled(isEnabled); }

void VirtualPointer::OnOnDestroy() {
  engine::Debug::LogWarning(Log::MethodWarning(this, "OnOnDestroy", {}), this);
  UnregisterAndForget();
}

void VirtualPointer::OnMergeData(VirtualPointer& other) {
  if (Traces(TraceLevel::Warning))
    engine::Debug::LogWarning(Log::MethodWarning(this, "OnMergeData", {}), this);
  // Unregistering comes before the destroy request, so the front lets go of the other instance
  // right here. Its registered_ flag is then false, and a later OnOnDestroy does not unregister a
  // second time.
  other.UnregisterAndForget();
  engine::Destroy(&other.Owner());
}

void VirtualPointer::Unload() { UnregisterAndForget(); }

// May run several times, from Unload, a merge and destruction; registered_ limits the front calls
// to one per OnAwake. Clearing the references makes the lookups fall back to the object's own
// components.
void VirtualPointer::UnregisterAndForget() {
  drawnReport_.Withdraw();
  if (registered_) {
    Pointer::Config::StateSource::Unset(this);
    Pointer::Config::CursorChangeHandlers::Remove(this);
    registered_ = false;
  }
  cursorRectTransform = nullptr;
  cursorImage = nullptr;
  cursorContainerRectTransform = nullptr;
}

// --- static front

bool VirtualPointer::IsEnabled() { return Instance().isEnabled; }

void VirtualPointer::SetIsEnabled(bool value) {
  VirtualPointer& self = Instance();
  if (value != self.isEnabled && self.Traces(TraceLevel::Verbose))
    engine::Debug::Log(Log::Property(&self, "IsEnabled", Log::Value(value)), &self);
  engine::Cursor::SetVisible(!value);
  self.isEnabled = value;
  if (engine::ui::Image* image = self.CursorImage()) image->SetEnabled(value);
}

int VirtualPointer::LockState() {
  // The casts here and in SetLockState keep the number as it is, so Pointer's lock constants must
  // equal the engine::CursorLockMode values. PlaceForFrame relies on this when it compares with
  // Pointer::kLocked.
  if (Instance().inputSource == DeltaSource::Direct) return static_cast<int>(SystemLock());
  return s_lockMode;
}

void VirtualPointer::ResetLockState() { s_lockMode = s_lastAssignedLockMode = Pointer::kFree; }

void VirtualPointer::SetLockState(int lockMode) {
  if (Instance().inputSource == DeltaSource::Direct)
    engine::Cursor::SetLockState(static_cast<engine::CursorLockMode>(lockMode));
  else
    s_lockMode = lockMode;
  // Recorded for both kinds of input. With direct input s_lockMode stays untouched, and LockState
  // reads the system's current mode instead of this request.
  s_lastAssignedLockMode = lockMode;
}

Vector2 VirtualPointer::Position() {
  engine::ui::RectTransform* rect = Instance().CursorRectTransform();
  if (!rect) return {0, 0};
  const engine::Vector3 world = rect->GetTransform().position();
  return {world.x, world.y};
}

void VirtualPointer::SetPosition(const Vector2& position) {
  VirtualPointer& self = Instance();
  // With direct input the next enabled frame places the cursor from the mouse or the lock spot, so
  // a position written here would not last.
  if (self.inputSource == DeltaSource::Direct) {
    engine::Debug::LogError("Cannot set cursor position in direct mode", &self);
    return;
  }
  self.PlaceAt(position);
}

Vector2 VirtualPointer::PreviousPosition() { return Instance().previousPosition_; }
void VirtualPointer::SetPreviousPosition(const Vector2& position) {
  Instance().previousPosition_ = position;
}
bool VirtualPointer::HasMoved() {
  const Vector2 d = PositionDelta();
  return d.x != 0 || d.y != 0;
}
float VirtualPointer::Sensitivity() { return Instance().sensitivity; }
void VirtualPointer::SetSensitivity(float value) { Instance().sensitivity = value; }

engine::Rect VirtualPointer::ScreenFrame() {
  // On an 800 x 600 screen this is {1, 1, 799, 599}. PlaceForFrame tests it half-open, so x from 1
  // up to but not including 800 counts as inside, and y likewise up to 600.
  return {1, 1, static_cast<float>(engine::Screen::width() - 1),
          static_cast<float>(engine::Screen::height() - 1)};
}

// --- instance

engine::ui::Image* VirtualPointer::CursorImage() const {
  if (cursorImage) return cursorImage.Get();
  return Owner().GetComponent<engine::ui::Image>();
}

engine::ui::RectTransform* VirtualPointer::CursorRectTransform() const {
  if (cursorRectTransform) return cursorRectTransform.Get();
  return Owner().GetComponent<engine::ui::RectTransform>();
}

engine::ui::RectTransform* VirtualPointer::CursorContainerRectTransform() {
  // The parent is looked up once and kept, so PlaceAt does not search for it each frame.
  if (!cursorContainerRectTransform)
    if (engine::ui::RectTransform* rect = CursorRectTransform())
      cursorContainerRectTransform = rect->ParentRect();
  return cursorContainerRectTransform.Get();
}

const CursorDataPtr& VirtualPointer::DefaultCursor() {
  // A null result is tried again on the next call, so an asset assigned late is still picked up.
  // Once converted, the data stays even if defaultCursor changes.
  if (!defaultCursorData_) defaultCursorData_ = CursorAsset::ToCursorData(defaultCursor.get());
  return defaultCursorData_;
}

void VirtualPointer::PlaceAt(const Vector2& screenPosition) {
  engine::ui::RectTransform* rect = CursorRectTransform();
  if (!rect) return;
  engine::ui::RectTransform* container = CursorContainerRectTransform();
  if (!container) {
    rect->GetTransform().SetPosition({screenPosition.x, screenPosition.y, 0});
    return;
  }
  // The cursor is a child of the container, so the screen point has to be turned into the
  // container's local coordinates before it is written as a local position.
  Vector2 local{0, 0};
  engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*container, screenPosition,
                                                                       nullptr, local);
  rect->GetTransform().SetLocalPosition({local.x, local.y, 0});
}

// --- cursor images

void VirtualPointer::SetCursor(const CursorDataPtr& cursorData) {
  // A null image keeps what is shown.
  if (cursorData) Apply(*cursorData, CursorSpriteSetting::OverrideSprite);
}

void VirtualPointer::ResetCursor() { ApplyDefault(); }

void VirtualPointer::Apply(const CursorData& cursor, CursorSpriteSetting setting) {
  // Without a default asset nothing is drawn at all, not even an image pushed through SetCursor.
  if (!defaultCursor) return;
  engine::ui::Image* image = CursorImage();
  if (!image) return;
  switch (setting) {
    case CursorSpriteSetting::OverrideSprite:
      // The override lies over the base sprite, so ApplyDefault can bring the default back by
      // clearing it. Colour, size and pivot have no such layer and are overwritten in either mode,
      // which is why a reset has to apply the whole default again.
      image->SetOverrideSprite(cursor.Sprite());
      break;
    case CursorSpriteSetting::Sprite:
      image->SetSprite(cursor.Sprite());
      break;
    default:
      engine::Debug::LogWarning("Unknown CursorSpriteSetting value " +
                                std::to_string(static_cast<int>(setting)) + " setting sprite");
      image->SetSprite(cursor.Sprite());
  }
  image->SetColor(cursor.Color());
  if (engine::ui::RectTransform* rect = &engine::ui::RectTransform::Of(image->Owner())) {
    Extension::RectTransformExtensions::SetSize(*rect, cursor.Size());
    rect->SetPivot(cursor.Pivot());
  }
}

void VirtualPointer::ApplyDefault() {
  if (engine::ui::Image* image = CursorImage()) {
    image->SetPreserveAspect(true);
    engine::ui::RectTransform::Of(image->Owner()).GetTransform().SetLocalScale({1, 1, 1});
    image->SetType(engine::ui::Image::Type::Simple);
    image->SetOverrideSprite(nullptr);
    // The image sits right under the pointer; as a raycast target it would catch the UI hits meant
    // for the controls below it.
    image->raycastTarget = false;
  }
  const CursorDataPtr& cursor = DefaultCursor();
  if (!cursor) {
    engine::Debug::LogError("Missing a default cursor asset!", this);
    return;
  }
  Apply(*cursor, CursorSpriteSetting::Sprite);
}

// --- per frame

void VirtualPointer::ReportDrawnCursor() {
  drawnReport_.Update(isEnabled && CursorRectTransform(), Position(), CursorImage());
}

void VirtualPointer::Update() {
  // Placement goes first, so the report carries this frame's position and visibility.
  PlaceForFrame();
  ReportDrawnCursor();
}

void VirtualPointer::PlaceForFrame() {
  const engine::Vector3 m = engine::Input::mousePosition();
  const Vector2 mouse{m.x, m.y};
  // Runs ahead of the isEnabled return because it is also what brings a hidden cursor back.
  // wasDisabledByUser switches it off; otherwise a mouse inside the frame would show the cursor
  // again on the next frame.
  if (LockState() != Pointer::kLocked && inputSource == DeltaSource::Direct && !wasDisabledByUser &&
      !engine::Screen::fullScreen()) {
    const engine::Rect frame = ScreenFrame();
    const bool inside = mouse.x >= frame.x && mouse.x < frame.x + frame.width &&
                        mouse.y >= frame.y && mouse.y < frame.y + frame.height;
    if (inside != isEnabled) SetIsEnabled(inside);
  }
  if (!isEnabled) return;
  // Taken before the cursor moves, so it holds the last frame's place. While the cursor is hidden
  // it keeps its old value.
  previousPosition_ = Position();
  // On an 800 x 600 screen the centre is (400, 300); direct input shifts it to (399, 318.5). Mouse
  // movement is not read while locked.
  if (LockState() == Pointer::kLocked) {
    Vector2 target = SPU::ScreenPixelCenter();
    if (inputSource == DeltaSource::Direct)
      target += Vector2(kLockedDirectOffsetX, kLockedDirectOffsetY);
    PlaceAt(target);
    return;
  }
  switch (inputSource) {
    case DeltaSource::Direct:
      PlaceAt(mouse);
      return;
    case DeltaSource::Axis:
      axisMouseDelta_ = {engine::Input::GetAxis("Mouse X"), engine::Input::GetAxis("Mouse Y"), 0};
      break;
    case DeltaSource::RawAxis:
      axisMouseDelta_ = {engine::Input::GetAxisRaw("Mouse X"), engine::Input::GetAxisRaw("Mouse Y"),
                         0};
      break;
    default:
      // Reached only if code stores a value outside the enum, since scene values are clamped.
      throw std::out_of_range("inputSource: " + std::to_string(static_cast<int>(inputSource)));
  }
  engine::ui::RectTransform* rect = CursorRectTransform();
  if (!rect) return;
  // Gain() is sensitivity * 10 * 2, so at sensitivity 1 an axis reading of 0.25 moves the cursor 5
  // pixels.
  engine::Vector3 world = rect->GetTransform().position() + axisMouseDelta_ * Gain();
  // Relative input has no window-edge check, so the clamp is what keeps the cursor on screen. Both
  // ends are included: x may rest at 800 on an 800-wide screen.
  world.x = std::clamp(world.x, 0.0f, static_cast<float>(engine::Screen::width()));
  world.y = std::clamp(world.y, 0.0f, static_cast<float>(engine::Screen::height()));
  world.z = 0;
  rect->GetTransform().SetPosition(world);
}

void VirtualPointer::OnApplicationFocus(bool focused) {
  // Focus changes during a fullscreen switch are ignored, so they do not flip the cursor's
  // visibility. Exists() is asked first so that Instance() is used only when there is one.
  if (FPSMaintainer::Exists() && FPSMaintainer::Instance().IsSwitchingFullscreenState()) {
    if (Traces(TraceLevel::Verbose))
      engine::Debug::Log(std::string(TypeName()) + " " + (focused ? "True" : "False") +
                             ":: Fullscreen Updating...",
                         this);
    return;
  }
  SetIsEnabled(focused);
  if (Traces(TraceLevel::Verbose))
    engine::Debug::Log(Log::Method(this, "OnApplicationFocus", {Log::Value(focused)}, {}), this);
}

}  // namespace Core
