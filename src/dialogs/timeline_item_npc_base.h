#pragma once

#include <string>

#include "dialogs/timeline_item.h"
#include "engine/core/object.h"

namespace Core {
class Character;
}

namespace Core::Dialogs {

// An item that works on one NPC, named by its archetype; NPC is resolved when the item runs.
class TimelineItemNPCBase : public TimelineItem {
 public:
  std::string NPCName;
  engine::Ref<Core::Character> NPC;
};

}  // namespace Core::Dialogs
