#pragma once

#include <string_view>

namespace Core::Dialogs {

// One timed step of a node's timeline, read from the node's "TimelineItems" by element name.
// Start and Duration are seconds; Running and Finished are run-time state.
class TimelineItem {
 public:
  virtual ~TimelineItem() = default;
  // The element name of the item's kind.
  virtual std::string_view ElementName() const = 0;

  float Start = 0.0f;
  float Duration = 0.0f;
  bool Running = false;
  bool Finished = false;
};

}  // namespace Core::Dialogs
