/*
 * Puts a cursor image on the pointer's stack when a hover starts and takes that same image off
 * when the hover ends or the component is disabled or destroyed. pushed_ links the two halves:
 * while set it blocks a second push and tells Withdraw what to remove, so a later ending finds it
 * null and does nothing.
 */
#include "player/hover_cursor.h"

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/resources/assets.h"
#include "player/pointer.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  using H = HoverCursor;
  engine::TypeRegistry::Register<HoverCursor>("Core.HoverCursor")
      .Field("cursorAsset",
             [](H& h, const nlohmann::json& j) {
               h.cursorAsset = engine::Assets::Load<CursorAsset>(j.get<std::string>());
             })
      .Field("useOverrideColor", &H::useOverrideColor)
      .Field("overrideColor", [](H& h, const nlohmann::json& j) {
        // The fourth number is optional: [0, 1, 0] gives (0, 1, 0, 1). A shorter array or another
        // kind of value leaves the colour as it was.
        if (j.is_array() && j.size() >= 3)
          h.overrideColor = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
                             j.size() > 3 ? j[3].get<float>() : 1.0f};
      });
  return true;
}();

}  // namespace

void HoverCursor::OnHoverStart() {
  if (pushed_) return;  // one image per hover
  CursorDataPtr cursor = CursorAsset::ToCursorData(cursorAsset.get());
  if (!cursor) {
    engine::Debug::LogWarning("HoverCursor: no cursor asset to show", this);
    return;
  }
  if (useOverrideColor) cursor->SetColor(overrideColor);
  pushed_ = cursor;
  Pointer::PushCursor(cursor);
}

void HoverCursor::OnHoverEnd() { Withdraw(); }

void HoverCursor::OnDisable() { Withdraw(); }

void HoverCursor::OnDestroy() { Withdraw(); }

void HoverCursor::Withdraw() {
  if (!pushed_) return;
  CursorDataPtr mine = std::move(pushed_);
  // The member is empty before RemoveCursor runs, so a nested Withdraw would stop at the check
  // above.
  pushed_ = nullptr;
  Pointer::RemoveCursor(mine);
}

}  // namespace Core
