#include "engine/ui/drawn_cursor.h"

#include "engine/core/engine.h"

namespace engine::ui {
namespace {

// A restarted engine has no drawn cursor until one reports again.
const bool kResetHooked = [] {
  Engine::AddResetHook([] { DrawnCursor::Clear(); });
  return true;
}();

}  // namespace
}  // namespace engine::ui
