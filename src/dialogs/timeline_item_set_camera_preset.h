/*
 * Carries a camera preset's name and blend time to the timeline player, which replaces a negative
 * time with its default blend.
 */
#pragma once

#include <string>
#include <string_view>

#include "dialogs/timeline_item.h"

namespace Core::Dialogs {

class TimelineItemSetCameraPreset : public TimelineItem {
 public:
  static constexpr std::string_view kElementName = "TimelineItemSetCameraPreset";
  std::string_view ElementName() const override { return kElementName; }
  std::string CameraAngleName;
  float BlendTime = 0.0f;
  bool SmoothFollow = false;
};

}  // namespace Core::Dialogs
