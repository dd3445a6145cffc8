/*
 * Names, in Method, the registered operation that the timeline player invokes when the item
 * starts.
 */
#pragma once

#include <string>
#include <string_view>

#include "dialogs/timeline_item.h"

namespace Core::Dialogs {

class TimelineItemCallback : public TimelineItem {
 public:
  static constexpr std::string_view kElementName = "TimelineItemCallback";
  std::string_view ElementName() const override { return kElementName; }
  std::string Method;
};

}  // namespace Core::Dialogs
