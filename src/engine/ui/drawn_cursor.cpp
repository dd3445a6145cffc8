#include "engine/ui/drawn_cursor.h"

#include "engine/core/engine.h"
#include "engine/ui/image.h"

namespace engine::ui {
namespace {

// A restarted engine has no drawn cursor until one reports again.
const bool kResetHooked = [] {
  Engine::AddResetHook([] { DrawnCursor::Clear(); });
  return true;
}();

}  // namespace

void DrawnCursor::Reporter::Update(bool shown, const Vector2& position, const Image* image) {
  if (!shown || !image) {
    Withdraw();
    return;
  }
  const SpritePtr& sprite = image->activeSprite();
  Report(position, sprite ? sprite->name : std::string());
  reported_ = true;
}

void DrawnCursor::Reporter::Withdraw() {
  if (reported_) Clear();
  reported_ = false;
}

}  // namespace engine::ui
