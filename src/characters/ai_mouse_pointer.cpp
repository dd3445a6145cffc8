/*
 * Pairs each pushed cursor image with its state in one function-local list, created on first use
 * and shared by push, pop, clear and read. A push extends both the list and the pointer's cursors.
 * A pop edits the list first, and what remains there decides what the pointer does.
 */
#include "characters/ai_mouse_pointer.h"

#include <algorithm>

#include "dialogs/storyline.h"
#include "engine/core/engine.h"
#include "player/cursor_data.h"
#include "player/pointer.h"

namespace Core {
namespace {

std::vector<AIMousePointer::StateMousePointer>& Entries() {
  static std::vector<AIMousePointer::StateMousePointer> entries;
  // A fresh engine (the tests' reset) starts without entries.
  static const int resetHook = engine::Engine::AddResetHook([] { entries.clear(); });
  (void)resetHook;
  return entries;
}

}  // namespace

engine::SpritePtr AIMousePointer::GetMousePointer(const std::string& pointerName) {
  const Storyline* storyline = Storyline::HubStoryline();
  if (!storyline) return nullptr;
  if (pointerName == "TalkBubble") return storyline->CursorTalk();
  if (pointerName == "EyeContact") return storyline->CursorEyeContactOpen();
  if (pointerName == "NoTalkBubble") return storyline->CursorNoTalk();
  return nullptr;
}

void AIMousePointer::PushMousePointer(const AIState* state, engine::SpritePtr image) {
  // The entry takes a copy before the move below empties `image`; swapping the two lines would
  // record an empty image.
  Entries().push_back({state, image});
  Pointer::PushCursor(CursorData::FromSprite(std::move(image)));
}

void AIMousePointer::PopMousePointer(const AIState* state, const engine::SpritePtr& image) {
  std::vector<StateMousePointer>& entries = Entries();
  auto it = std::find_if(entries.begin(), entries.end(), [&](const StateMousePointer& entry) {
    return entry.State == state && entry.MousePointer == image;
  });
  if (it == entries.end()) return;
  // Must be worked out before erase, which invalidates `it`.
  const bool newest = it + 1 == entries.end();
  entries.erase(it);
  if (!newest) return;
  // With entries A, B, popping B leaves A and calls PopCursor; popping A next empties the list and
  // calls ResetCursor.
  if (entries.empty()) {
    Pointer::ResetCursor();
  } else {
    Pointer::PopCursor();
  }
}

void AIMousePointer::ClearStack() { Entries().clear(); }

// Returns the live list, so a later push or pop can invalidate iterators held by the caller.
const std::vector<AIMousePointer::StateMousePointer>& AIMousePointer::Stack() { return Entries(); }

}  // namespace Core
