#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

namespace Core {

class Mindset;

// Shows an up icon above a character in the positive class of its mindset and a down icon in
// the negative one.
class MindsetView : public engine::Component {
 public:
  MindsetView() = default;
  // Settings only; a copy shows no mindset until one is assigned.
  MindsetView(const MindsetView& other);

  // Scene settings.
  bool disableMidsetIcons = false;
  engine::Ref<engine::SceneObject> down;
  engine::Ref<engine::SceneObject> up;
  // The icons' local scale, and how far the view is raised along its own up axis when it
  // starts (per scene, so a client's larger icons need no code).
  engine::Vector3 iconScale{0.1f, 0.01f, 0.1f};
  float raiseBy = 0.0f;

  // The mindset shown; owned by the character's Mindsets, which clears it when it goes.
  Mindset* GetMindset() const { return mindset_; }
  void SetMindset(Mindset* mindset);

  void Start() override;
  void Update() override;

 private:
  Mindset* mindset_ = nullptr;
  // The missing-mindset line is written once until a mindset is assigned.
  bool reportedMissing_ = false;
};

}  // namespace Core
