#pragma once

#include <memory>
#include <string>

#include "engine/core/math_types.h"
#include "engine/core/sprite.h"

namespace Core {

// What is being dragged: its kind and name, the cursor image shown while it is dragged, and the
// screen point (pixels, z = 0) where the drag ended.
class DragObject {
 public:
  std::string type;
  std::string name;
  engine::SpritePtr cursor;
  engine::Vector3 screenPosition{0, 0, 0};
};

using DragObjectPtr = std::shared_ptr<DragObject>;

// The one object being dragged, kept across scene loads. Start and end go out on the session bus
// as START_DRAG and END_DRAG with the drag object as payload. The software cursor shows the drag
// cursor through the learner's control; without a learner, a control or a software cursor the
// cursor part is left out and the messages still go. Main thread only.
class DragManager {
 public:
  // Null while nothing is dragged.
  static const DragObjectPtr& dragObject();

  // Replaces a running drag (with a warning: one drag at a time) by the new object. A null object
  // is refused with an error, and the running drag goes on.
  static void StartDrag(DragObjectPtr newDragObject);
  // Puts the default cursor back at once, announces the end with the drag object (null when none
  // was running) and forgets it.
  static void EndDrag();
};

}  // namespace Core
