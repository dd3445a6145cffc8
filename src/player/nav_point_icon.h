#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace engine {
class NavMeshAgent;
}

namespace Core {

// The marker of a click-to-walk destination. It registers with the scene hub when its scene
// starts (the last one started wins); the control shows it at the end of a walk and hides it when
// the walk ends. Headless, the marker is its position and whether it is shown; a marker that
// draws something reads these or overrides the two operations.
class NavPointIcon : public engine::Component {
 public:
  // Marks the end of the agent's path. While the path is still being planned the agent's
  // destination stands in for it: the path's only corner then is the agent's own position, and a
  // marker at the learner's feet would point nowhere.
  virtual void SetMarker(const engine::NavMeshAgent& agent);
  virtual void SetMarker(const engine::Vector3& target);
  virtual void Hide();

  bool IsShown() const { return shown_; }
  // Where the marker was last put.
  const engine::Vector3& MarkedPoint() const { return markedPoint_; }

 protected:
  void Start() override;

 private:
  bool shown_ = false;
  engine::Vector3 markedPoint_{0, 0, 0};
};

}  // namespace Core
