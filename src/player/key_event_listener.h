#pragma once

#include <array>
#include <memory>

#include "app/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/input.h"
#include "engine/core/math_types.h"

namespace Core {

// Binds one key to a scene-wired event: raised in every frame in which the key goes down, is held
// or comes up (as set). A developer key works only in the editor or while the hub's storyline is
// under test, so debug shortcuts stay out of the learners' hands.
class KeyEventListener : public engine::Component {
 public:
  enum class EKeyEventType { OnPressed = 0, WhileDown = 1, OnReleased = 2 };

  // Indexed by EKeyEventType.
  static const std::array<const char*, 3> SKeyStateNames;

  KeyEventListener() = default;
  // A copy carries the scene settings and the wired listeners of the event.
  KeyEventListener(const KeyEventListener& other);

  // Scene settings.
  engine::KeyCode key = engine::KeyCode::Space;
  EKeyEventType keyEvent = EKeyEventType::OnPressed;
  bool isDeveloperKey = false;
  bool debug = false;
  engine::Color debugColor{0.5f, 0.5f, 0.5f, 1.0f};
  // Fire once on the next frame as if the key condition held.
  bool fakeKeyPress = false;

  engine::KeyCode Key() const { return key; }
  void SetKey(engine::KeyCode value) { key = value; }
  EKeyEventType KeyEventType() const { return keyEvent; }
  void SetKeyEventType(EKeyEventType value) { keyEvent = value; }

  // Created empty on first use.
  SceneEvent<>& OnKeyEvent();

  // Raises the event at once, without the developer gate or the key condition.
  void FakeKeyPress();

 protected:
  void Update() override;

 private:
  bool DeveloperGateOpen() const;
  // Throws std::out_of_range for a value outside EKeyEventType.
  bool ConditionHolds() const;

  std::unique_ptr<SceneEvent<>> event_;
};

}  // namespace Core
