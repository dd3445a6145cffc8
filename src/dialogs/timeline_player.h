#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Core {
class Character;
}

namespace Core::Dialogs {

class DialogParser;
class Timeline;
class TimelineItem;

// Runs a node's timeline while the node's frame is current. The items are the shared model's
// objects, so a node reached again starts its items afresh.
class TimelinePlayer {
 public:
  // Where the cinematic camera and the screen fader live; set by the player's camera code. Unset,
  // those items only log.
  static inline std::function<void(const std::string& cameraAngleName, Core::Character* character,
                                   float blendTime, bool smoothFollow)>
      SetCustomCamera;
  static inline std::function<void(float speed)> FadeIn;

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
};

}  // namespace Core::Dialogs
