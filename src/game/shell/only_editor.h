#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

// Marks objects that serve only in the scene editor: they switch themselves off at start.
class OnlyEditor : public engine::Component {
 public:
  void Start() override { Owner().SetActive(false); }
};
