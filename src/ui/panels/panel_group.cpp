/*
 * Turns a set of panel group bits into readable text, which the supervisor puts into its log
 * messages.
 */
#include "ui/panels/panel_group.h"

#include <array>
#include <utility>

namespace Core::Gui::PanelSupervision {

std::string PanelGroupName(PanelGroup group) {
  // The order of the rows is the order of the names in the text. A new enumerator needs a row
  // here, or every value that contains it is printed as a number.
  static constexpr std::array<std::pair<int, const char*>, 12> kNames{{{1, "None"},
                                                                       {2, "Time"},
                                                                       {4, "Objectives"},
                                                                       {8, "ScoreBar"},
                                                                       {16, "Minimap"},
                                                                       {32, "Dialog"},
                                                                       {64, "Hint"},
                                                                       {128, "Portrait"},
                                                                       {256, "InfoScreen"},
                                                                       {512, "Custom1"},
                                                                       {1024, "Custom2"},
                                                                       {2048, "Custom3"}}};
  const int value = static_cast<int>(group);
  // Collects the bits that found a name. For 6 it ends as 6 and the text is "Time, Objectives";
  // for 4098 it ends as 2, so the number is returned instead.
  int named = 0;
  std::string text;
  for (const auto& [bit, name] : kNames) {
    if ((value & bit) == 0) continue;
    named |= bit;
    if (!text.empty()) text += ", ";
    text += name;
  }
  // A bit without a name (and 0) leaves the value as its number.
  if (named != value || value == 0) return std::to_string(value);
  return text;
}

}  // namespace Core::Gui::PanelSupervision
