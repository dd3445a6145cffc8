#include "ui/widgets/mouse_drawing.h"

#include <algorithm>

#include "characters/ai_mouse_pointer.h"
#include "dialogs/storyline.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<MouseDrawing>("Core.MouseDrawing");
  return true;
}();

}  // namespace

void MouseDrawing::Start() {
  if (Storyline* storyline = Storyline::HubStoryline()) {
    defaultCursor_ = storyline->CursorDefault();
  }
  currentCursor_ = defaultCursor_;
  show_ = true;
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
