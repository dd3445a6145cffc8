/*
 * Makes the item's NPC look at Target, a name that the timeline player resolves to a transform
 * when the item starts.
 */
#pragma once

#include <string>
#include <string_view>

#include "dialogs/timeline_item_npc_base.h"

namespace Core::Dialogs {

class TimelineItemSetLookAt : public TimelineItemNPCBase {
 public:
  static constexpr std::string_view kElementName = "TimelineItemSetLookAt";
  std::string_view ElementName() const override { return kElementName; }
  std::string Target;
};

}  // namespace Core::Dialogs
