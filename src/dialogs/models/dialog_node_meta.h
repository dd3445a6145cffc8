#pragma once

#include <memory>

#include "dialogs/models/dialog_text.h"
#include "dialogs/timeline.h"

namespace Core::Dialogs::Models {

// Presentation data of a node. A missing "Meta" element reads as this class's defaults.
class DialogNodeMeta {
 public:
  // Null when the node has no timeline.
  std::unique_ptr<Dialogs::Timeline> Timeline;
  // Seconds; above 0 replaces an NPC line's display time, for a chosen player line the wait after
  // the choice.
  float OverrideTime = 0.0f;
  // Reported with the node when the player chooses it.
  DialogText Color;
};

}  // namespace Core::Dialogs::Models
