#include "dialogs/timeline_player.h"

#include "dialogs/timeline.h"
#include "dialogs/timeline_item.h"
#include "foundation/execute.h"

namespace Core::Dialogs {

void TimelinePlayer::Initialize(Timeline& timeline, DialogParser& /*parser*/) {
  for (const std::unique_ptr<TimelineItem>& item : timeline.TimelineItems) {
    if (!item) continue;
    item->Running = false;
    item->Finished = false;
  }
}

void TimelinePlayer::Update(Timeline& timeline, float time, std::shared_ptr<const void> owner) {
  for (const std::unique_ptr<TimelineItem>& item : timeline.TimelineItems) {
    if (!item || item->Finished) continue;
    if (!item->Running && time > item->Start) StartItem(*item, owner);
  }
}

void TimelinePlayer::StartItem(TimelineItem& item, const std::shared_ptr<const void>& owner) {
  item.Running = true;
  if (item.Duration > 0.0f) {
    std::weak_ptr<const void> keep = owner;
    TimelineItem* target = &item;
    Utilities::Execute::Delayed(item.Duration, [keep, target] {
      if (keep.lock()) StopItem(*target);
    });
  }
}

void TimelinePlayer::StopItem(TimelineItem& item) {
  item.Running = false;
  item.Finished = true;
}

}  // namespace Core::Dialogs
