#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/sprite.h"

namespace Core {

// A state of a character's behaviour kernel; the pointer images below are kept per state by
// identity only.
class AIState;

// The cursor images of the behaviour kernels: turns the cursor names of kernel tasks into the
// storyline's images, and remembers which state pushed which image onto the pointer's cursor
// stack, so that a state takes back exactly its own image. The list lives for the whole process.
class AIMousePointer {
 public:
  struct StateMousePointer {
    StateMousePointer() = default;
    StateMousePointer(const AIState* state, engine::SpritePtr mousePointer)
        : State(state), MousePointer(std::move(mousePointer)) {}
    const AIState* State = nullptr;
    engine::SpritePtr MousePointer;
  };

  // "TalkBubble", "EyeContact" and "NoTalkBubble" (exactly) name the storyline's talk,
  // eye-contact and no-talk cursors; any other name, or a scene without a storyline, gives none.
  static engine::SpritePtr GetMousePointer(const std::string& pointerName);
  // Remembers the state's image and pushes it onto the pointer's cursor stack.
  static void PushMousePointer(const AIState* state, engine::SpritePtr image);
  // Forgets the oldest entry of this state with this image. When it was the newest, the pointer
  // follows: it pops its top, or resets when no entry is left. No such entry: nothing.
  static void PopMousePointer(const AIState* state, const engine::SpritePtr& image);
  // Forgets every entry; the pointer's own stack is left alone.
  static void ClearStack();
  // The entries, oldest first.
  static const std::vector<StateMousePointer>& Stack();
};

}  // namespace Core
