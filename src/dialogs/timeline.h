#pragma once

#include <memory>
#include <vector>

#include "dialogs/timeline_item.h"

namespace Core::Dialogs {

// A node's timeline: its items in document order.
class Timeline {
 public:
  std::vector<std::unique_ptr<TimelineItem>> TimelineItems;
};

}  // namespace Core::Dialogs
