/*
 * Chooses each frame between the system cursor and a drawn image, and keeps the drawn image at the
 * pointer. Requests arrive either as a direct cursor, which also restarts the sprite stack with
 * itself, or as sprites pushed on and popped off that stack. Update reads both through
 * ImageToDraw, where a direct cursor other than the default wins over the stack's top. Start joins
 * the cursor stack's listeners and OnDestroy leaves them.
 */
#include "ui/widgets/mouse_drawing.h"

#include <algorithm>

#include "app/settings.h"
#include "characters/ai_mouse_pointer.h"
#include "dialogs/storyline.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "player/cursor_stack.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<MouseDrawing>("Core.MouseDrawing");
  return true;
}();

}  // namespace

void MouseDrawing::Start() {
  // Registering can already deliver a waiting cursor through SetCursor. The assignment to
  // currentCursor_ below then overwrites the direct cursor, but the sprite stays in the stack,
  // where ImageToDraw still finds it.
  CursorStack::ChangeEvents::Register(this);
  registered_ = true;
  // With no hub storyline, a default given earlier through SetDefaultCursor stays in force.
  if (Storyline* storyline = Storyline::HubStoryline()) {
    defaultCursor_ = storyline->CursorDefault();
  }
  currentCursor_ = defaultCursor_;
  show_ = true;
}

void MouseDrawing::OnDestroy() {
  // The flag covers a component destroyed before its Start ran, which has nothing to unregister.
  if (registered_) CursorStack::ChangeEvents::Unregister(this);
  registered_ = false;
}

void MouseDrawing::SetCursor(const CursorDataPtr& cursorData) {
  if (cursorData) ChangeToNewCursor(cursorData->Sprite());
}

void MouseDrawing::ResetCursor() { ChangeToDefaultImmediate(); }

engine::SpritePtr MouseDrawing::ImageToDraw() const {
  // Sprites are compared by pointer, not by name. With default arrow and stack {hand}, a direct
  // cursor of arrow yields hand, while a direct cursor of talk yields talk.
  if (currentCursor_ != defaultCursor_) return currentCursor_;
  if (!currentCursors_.empty() && currentCursors_.front() != defaultCursor_)
    return currentCursors_.front();
  return nullptr;
}

void MouseDrawing::SetDrawnCursorShown(bool shown) {
  if (engine::ui::Image* image = mousePointer.Get()) image->SetEnabled(shown);
}

void MouseDrawing::Update() {
  // This test precedes the settings check, so a locked or switched-off cursor stays hidden
  // whatever the settings say.
  if (!show_ || engine::Cursor::lockState() == engine::CursorLockMode::Locked) {
    engine::Cursor::SetVisible(false);
    SetDrawnCursorShown(false);
    return;
  }
  // Without the session's settings the default (draw our own cursors) holds.
  if (Settings::Exists() && !Settings::Instance().displayCustomMousePointers) {
    engine::Cursor::SetVisible(true);
    return;
  }
  const engine::SpritePtr image = ImageToDraw();
  engine::ui::Image* drawn = mousePointer.Get();
  if (image) {
    engine::Cursor::SetVisible(false);
    SetDrawnCursorShown(true);
    if (drawn) drawn->SetSprite(image);
  } else {
    engine::Cursor::SetVisible(true);
    SetDrawnCursorShown(false);
  }
  // Positioning also runs while the image is hidden, so it is already in place when it next
  // appears.
  if (!drawn) return;
  // The local position is relative to the parent, so the screen point is converted into the
  // parent's rectangle.
  engine::SceneObject* parent = drawn->Owner().Parent();
  auto* area = parent ? parent->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!area) return;
  const engine::Vector3 mouse = engine::Input::mousePosition();
  // An overlay canvas: no camera.
  if (engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
          *area, {mouse.x, mouse.y}, nullptr, mousePosInRect_)) {
    drawn->Owner().GetTransform().SetLocalPosition({mousePosInRect_.x, mousePosInRect_.y, 0});
  }
}

void MouseDrawing::ChangeToDefaultImmediate() {
  currentCursors_.clear();
  currentCursor_ = defaultCursor_;
  // The images the behaviour states pushed are gone with it; they must not pop someone else's.
  AIMousePointer::ClearStack();
}

void MouseDrawing::ChangeToNewCursor(const engine::SpritePtr& newCursor) {
  if (newCursor == currentCursor_) return;
  currentCursors_.clear();
  currentCursors_.push_back(newCursor);
  currentCursor_ = newCursor;
}

void MouseDrawing::PushCursorState(const engine::SpritePtr& texture) {
  if (!texture) return;
  // ChangeToNewCursor may store a null sprite, hence the null test before the name is read.
  const bool present = std::any_of(
      currentCursors_.begin(), currentCursors_.end(),
      [&texture](const auto& sprite) { return sprite && sprite->name == texture->name; });
  if (!present) currentCursors_.insert(currentCursors_.begin(), texture);
}

bool MouseDrawing::PopCursorState() {
  if (currentCursors_.empty()) return false;
  currentCursors_.erase(currentCursors_.begin());
  return true;
}

void MouseDrawing::PopCursorState(const std::string& constraint) {
  if (currentCursors_.empty()) return;
  const engine::SpritePtr& top = currentCursors_.front();
  if (top && top->name == constraint) currentCursors_.erase(currentCursors_.begin());
}

std::string MouseDrawing::CurrentCursor() const {
  if (currentCursors_.empty()) return "default";
  const engine::SpritePtr& top = currentCursors_.front();
  return top ? top->name : "default";
}

engine::SpritePtr MouseDrawing::GetCurrentCursorTexture() const {
  return currentCursors_.empty() ? nullptr : currentCursors_.front();
}

}  // namespace Core
