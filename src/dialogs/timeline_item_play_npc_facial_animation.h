#pragma once

#include <string>
#include <string_view>

#include "dialogs/timeline_item_npc_base.h"

namespace Core::Dialogs {

class TimelineItemPlayNPCFacialAnimation : public TimelineItemNPCBase {
 public:
  static constexpr std::string_view kElementName = "TimelineItemPlayNPCFacialAnimation";
  std::string_view ElementName() const override { return kElementName; }
  std::string AnimationName;
};

}  // namespace Core::Dialogs
