#pragma once

#include <array>
#include <deque>
#include <vector>

#include "app/scene_action.h"
#include "engine/core/component.h"
#include "engine/core/input.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace Core {

class ITouchInputHandler;
class PlayerControl;

// The test mode that the hidden finger-count gesture of the touch input toggles. Nothing in the
// simulation reads it yet; tools may listen.
class DebugModeTouch {
 public:
  static bool IsTestModeEnabled();
  static void AddOnTestModeChanged(SceneAction<bool> listener);
  static void RemoveOnTestModeChanged(const SceneAction<bool>& listener);
  // Flips the flag and tells the listeners the new value.
  static void ToggleTestMode();
};

// Turns the device's touches into gestures. Each finger is followed from landing to lifting: the
// world object under it when it lands (through the camera's ray) gets touch start and end, taps
// and drag starts on its touch receivers; the learner's control gets every finger's start, moves
// and end, and taps on empty space (it walks there). A tap lifts within tapTimeLimit seconds
// (inclusive) without having moved more than dragStartLimit percent of the screen width; a
// finger that moves further is a swipe for the control, or a drag once a receiver accepts one.
// A cancelled finger ends like a lifted one but never taps, so receivers, a running drag and the
// control are not left waiting for an end that never comes.
class TouchInput : public engine::Component {
 public:
  static constexpr int kMaxFingers = 10;
  static constexpr float kTargetRayLength = 1000;

  // A receiver of the touched object; its component tells whether it still lives.
  struct Receiver {
    engine::Ref<engine::Component> component;
    ITouchInputHandler* handler = nullptr;
  };

  // One finger's slot, reset when a finger with its id lands.
  struct TouchInputData {
    std::vector<Receiver> TouchInterfaces;
    engine::Touch TouchData;
    // The object holding the receivers; never set when the finger landed on empty space.
    engine::Ref<engine::SceneObject> TouchObject;
    double StartTime = 0;
    engine::Vector2 StartPos{0, 0};
    bool HasMoved = false;
    bool IsDrag = false;

    // Whether the finger landed on an object with receivers (even one destroyed since).
    bool HasTarget() const { return !TouchObject.IsNull(); }
  };

  // Scene settings.
  float tapTimeLimit = 0.5f;    // seconds
  float dragStartLimit = 1.0f;  // percent of the screen width
  std::vector<int> toggleDevSequence = DefaultToggleDevSequence();
  // The test-mode gesture; a scene for learners that wants no hidden gesture switches it off.
  bool testModeGesture = true;

  static std::vector<int> DefaultToggleDevSequence();

  TouchInput() = default;
  // A copy carries the scene settings, none of the fingers or the gesture's progress.
  TouchInput(const TouchInput& other);

  // Used to find touched objects instead of the main camera; none by default.
  static engine::Camera* OverrideCamera();
  static void SetOverrideCamera(engine::Camera* camera);

  const std::array<TouchInputData, kMaxFingers>& Touches() const { return touches_; }
  const std::deque<int>& CurrentSequence() const { return currentSequence_; }
  int NextTouchCount() const { return nextTouchCount_; }
  int PreviousTouchCount() const { return previousTouchCount_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void CheckTestModeSequence();
  void RefillSequence();
  void Began(TouchInputData& slot, const engine::Touch& touch);
  void Moved(TouchInputData& slot, const engine::Touch& touch);
  // Lifted (or, without a tap, cancelled).
  void Ended(TouchInputData& slot, const engine::Touch& touch, bool mayTap);
  void FindTarget(TouchInputData& slot, engine::Vector2 screenPos);
  bool WithinTapTime(const TouchInputData& slot) const;
  // The learner's control, when there is a learner with one.
  static PlayerControl* Control();

  std::array<TouchInputData, kMaxFingers> touches_;
  std::deque<int> currentSequence_;
  int nextTouchCount_ = 0;
  int previousTouchCount_ = 0;
  bool multiTouchWarned_ = false;
};

}  // namespace Core
