#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/sprite.h"
#include "player/pointer.h"

namespace engine::ui {
class Image;
}

namespace Core {

// The software cursor: the simulation draws its own cursor images (a hand over an interactive
// object, a drag image) instead of the system cursor. It keeps a stack of cursor sprites, top
// first, and the cursor set directly; the default is the storyline's default cursor, taken when
// the component starts. The interaction code reaches it through PlayerControl::Mouse(). It
// follows the cursor stack of the software cursor (CursorStack) from its first frame until it is
// destroyed. Each frame it shows the image to draw at the pointer, or the system cursor when there
// is none.
class MouseDrawing : public engine::Component, public Pointer::ICursorChangeHandler {
 public:
  // Scene setting: the drawn cursor, whose parent rectangle covers the screen.
  engine::Ref<engine::ui::Image> mousePointer;

  // The cursor stack's changes: a cursor replaces the stack (a null one leaves things as they
  // are); a reset goes back to the default.
  void SetCursor(const CursorDataPtr& cursorData) override;
  void ResetCursor() override;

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
  // The last pointer position in the drawn cursor's parent rectangle.
  engine::Vector2 MousePosInRect() const { return mousePosInRect_; }
  // The sprite the next frame draws: the direct cursor when it is not the default, else the
  // stack's top when that is not the default; null for the system cursor.
  engine::SpritePtr ImageToDraw() const;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetDrawnCursorShown(bool shown);
  bool registered_ = false;
  engine::Vector2 mousePosInRect_{0, 0};
  std::vector<engine::SpritePtr> currentCursors_;
  engine::SpritePtr currentCursor_;
  engine::SpritePtr defaultCursor_;
  bool show_ = false;
};

}  // namespace Core
