#pragma once

#include <string>

namespace Core::Gui::PanelSupervision {

// The groups a panel belongs to and the groups it hides while open. None is a bit of its own;
// 0 (no bit) means no group and -1 (every bit) every group.
enum class PanelGroup : int {
  None = 1,
  Time = 2,
  Objectives = 4,
  ScoreBar = 8,
  Minimap = 16,
  Dialog = 32,
  Hint = 64,
  Portrait = 128,
  InfoScreen = 256,
  Custom1 = 512,
  Custom2 = 1024,
  Custom3 = 2048,
};

constexpr PanelGroup operator|(PanelGroup a, PanelGroup b) {
  return static_cast<PanelGroup>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr PanelGroup operator&(PanelGroup a, PanelGroup b) {
  return static_cast<PanelGroup>(static_cast<int>(a) & static_cast<int>(b));
}
// Whether `set` holds every bit of `bits`.
constexpr bool HasAllBits(PanelGroup set, PanelGroup bits) { return (set & bits) == bits; }

// The value by name: the named bits joined by ", " from the lowest; a value with a bit that has
// no name (0 and -1 among them) as its number.
std::string PanelGroupName(PanelGroup group);

}  // namespace Core::Gui::PanelSupervision
