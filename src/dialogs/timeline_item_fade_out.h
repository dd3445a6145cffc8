/*
 * Adds nothing to the shared timing of a timeline item and is told apart by its element name.
 */
#pragma once

#include <string>
#include <string_view>

#include "dialogs/timeline_item.h"

namespace Core::Dialogs {

class TimelineItemFadeOut : public TimelineItem {
 public:
  static constexpr std::string_view kElementName = "TimelineItemFadeOut";
  std::string_view ElementName() const override { return kElementName; }
};

}  // namespace Core::Dialogs
