#pragma once

#include <memory>

namespace Core::Dialogs {

class DialogParser;
class Timeline;
class TimelineItem;

// Runs a node's timeline while the node's frame is current. The items are the shared model's
// objects, so a node reached again starts its items afresh.
class TimelinePlayer {
 public:
  // Every item idle again, its NPC resolved, bound to the parser.
  static void Initialize(Timeline& timeline, DialogParser& parser);
  // One tick with the seconds since the frame's clock started. `owner` keeps the items reachable
  // for stops scheduled after their duration, even when the frame has been left meanwhile.
  static void Update(Timeline& timeline, float time, std::shared_ptr<const void> owner = {});

  static void StartItem(TimelineItem& item, const std::shared_ptr<const void>& owner);
  static void StopItem(TimelineItem& item);
};

}  // namespace Core::Dialogs
