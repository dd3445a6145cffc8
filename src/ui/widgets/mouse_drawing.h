#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/sprite.h"

namespace Core {

// The software cursor: the simulation draws its own cursor images (a hand over an interactive
// object, a drag image) instead of the system cursor. It keeps a stack of cursor sprites, top
// first, and the cursor set directly; the default is the storyline's default cursor, taken when
// the component starts. The interaction code reaches it through PlayerControl::Mouse().
class MouseDrawing : public engine::Component {
 public:
  // Empties the stack, shows the default cursor at once and forgets the images the behaviour
  // states pushed.
  void ChangeToDefaultImmediate();
  // A cursor other than the current one replaces the stack and becomes the current cursor; the
  // current one again leaves the stack alone.
  void ChangeToNewCursor(const engine::SpritePtr& newCursor);
  // Puts the sprite on top unless a sprite of the same name is already anywhere in the stack.
  void PushCursorState(const engine::SpritePtr& texture);
  // Removes the top; false when the stack was empty.
  bool PopCursorState();
  // Removes the top only when its name is `constraint`.
  void PopCursorState(const std::string& constraint);
  // The top sprite's name, or "default" when the stack is empty.
  std::string CurrentCursor() const;
  // The top sprite, or null.
  engine::SpritePtr GetCurrentCursorTexture() const;

  // The stack, index 0 on top.
  const std::vector<engine::SpritePtr>& CurrentCursors() const { return currentCursors_; }
  // The cursor set directly (not through the stack).
  const engine::SpritePtr& CurrentCursorSprite() const { return currentCursor_; }
  const engine::SpritePtr& DefaultCursor() const { return defaultCursor_; }
  void SetDefaultCursor(engine::SpritePtr sprite) { defaultCursor_ = std::move(sprite); }
  bool Show() const { return show_; }
  void SetShow(bool value) { show_ = value; }

 protected:
  void Start() override;

 private:
  std::vector<engine::SpritePtr> currentCursors_;
  engine::SpritePtr currentCursor_;
  engine::SpritePtr defaultCursor_;
  bool show_ = false;
};

}  // namespace Core
