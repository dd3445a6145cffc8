#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace Core::Gui {

// The stem of a message bubble that points from the bubble towards a spot.
// Only what the bubble drives is here: its source rectangle and its switch
// (the component's enabled flag).
class TooltipStem : public engine::Component {
 public:
  engine::Ref<engine::ui::RectTransform> StemSource;
};

}  // namespace Core::Gui
