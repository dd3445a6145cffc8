#pragma once

#include <string>
#include <string_view>

#include "dialogs/timeline_item_npc_base.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
}

namespace Core::Dialogs {

// Shows a facial expression on the NPC for the item's duration, through the animator's integer
// parameter "FacialExpression".
class TimelineItemPlayNPCFacialAnimation : public TimelineItemNPCBase {
 public:
  static constexpr std::string_view kElementName = "TimelineItemPlayNPCFacialAnimation";
  static constexpr std::string_view kParameter = "FacialExpression";
  std::string_view ElementName() const override { return kElementName; }

  // "Angry" 1, "Happy" 2, "Sad" 3, "Surprised" 4 (exact names); anything else is the neutral 0.
  static constexpr int ExpressionCode(std::string_view animationName) {
    if (animationName == "Angry") return 1;
    if (animationName == "Happy") return 2;
    if (animationName == "Sad") return 3;
    if (animationName == "Surprised") return 4;
    return 0;
  }

  std::string AnimationName;
  // Run-time only: the animator the start wrote to, so the stop resets the same one.
  engine::Ref<engine::Animator> animator;
};

}  // namespace Core::Dialogs
