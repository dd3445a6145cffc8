#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

// A character's prop (a cup, a tool) that scripts take away or give back.
class TolvanSpecialCharacter : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> prop;
  void DisableProp() { SetProp(false); }
  void EnableProp() { SetProp(true); }

 private:
  void SetProp(bool active);
};

// Marks a character's hand-held objects; no behaviour of its own.
class TolvannSimpleHandObjects : public engine::Component {};
