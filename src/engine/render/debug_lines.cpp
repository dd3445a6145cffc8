/*
 * Keeps debug lines in one shared list and works out on request which of them still show. Expired
 * lines are dropped at the next DrawLine, while Visible filters without removing. An engine reset
 * empties the list through a hook.
 */
#include "engine/render/debug_lines.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {
namespace {

std::vector<DebugLines::Line>& Store() {
  static std::vector<DebugLines::Line> lines;
  return lines;
}

bool Shows(const DebugLines::Line& line) {
  // The frame test is what shows a line of no duration: its until equals the time it was drawn, so
  // the strict comparison fails at once.
  return line.frame == Time::frameCount() || Time::time() < line.until;
}

const int kResetHook = Engine::AddResetHook([] { DebugLines::Clear(); });

}  // namespace

void DebugLines::DrawLine(const Vector3& start, const Vector3& end, const Color& color,
                          float duration) {
  auto& lines = Store();
  // Lines that no longer show go now, so a tool drawing every frame keeps the store small.
  std::erase_if(lines, [](const Line& line) { return !Shows(line); });
  // A negative duration counts as 0.
  lines.push_back({start, end, color, Time::frameCount(), Time::time() + std::max(duration, 0.0f)});
}

std::vector<DebugLines::Line> DebugLines::Visible() {
  std::vector<Line> visible;
  for (const Line& line : Store()) {
    if (Shows(line)) visible.push_back(line);
  }
  return visible;
}

void DebugLines::Clear() { Store().clear(); }

}  // namespace engine
