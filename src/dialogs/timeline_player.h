#pragma once

#include <memory>
#include <string>

namespace engine {
class Transform;
}

namespace Core {
class Character;
}

namespace Core::Dialogs {

class DialogParser;
class Timeline;
class TimelineItem;
class TimelineItemPlayNPCFacialAnimation;
class TimelineItemSetLookAt;

// Runs a node's timeline while the node's frame is current. The items are the shared model's
// objects, so a node reached again starts its items afresh.
class TimelinePlayer {
 public:
  // The blend of a camera preset authored below 0.
  static constexpr float kDefaultBlendTime = 0.4f;

  // Every item idle again, NPC items bound to their character.
  static void Initialize(Timeline& timeline, DialogParser& parser);
  // One tick with the seconds since the frame's clock started. `owner` keeps the items reachable
  // for stops scheduled after their duration, even when the frame has been left meanwhile.
  static void Update(Timeline& timeline, float time, DialogParser& parser,
                     const std::shared_ptr<const void>& owner);

  static void StartItem(TimelineItem& item, DialogParser& parser,
                        const std::shared_ptr<const void>& owner);
  static void StopItem(TimelineItem& item);

 private:
  static void OnStart(TimelineItem& item, DialogParser& parser);
  static void OnStop(TimelineItem& item);
  static void StartLookAt(TimelineItemSetLookAt& item);
  static void StartFacialExpression(TimelineItemPlayNPCFacialAnimation& item);
  static void StopFacialExpression(TimelineItemPlayNPCFacialAnimation& item);
  // "PlayerCamera" is renamed "CustomCamera" in the shared model on the way.
  static engine::Transform* LookTarget(TimelineItemSetLookAt& item);
};

}  // namespace Core::Dialogs
