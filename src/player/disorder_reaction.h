#pragma once

#include <memory>

#include "engine/core/component.h"
#include "player/i_touch_input_handler.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace Core {

namespace Utilities {
class IDeferredExecution;
}

// The cleaning of one mess item. The spawner adds it (or enables it) whenever it shows the item;
// a tap from within reach cleans it: the bus hears DISORDER_HIDE (and DISORDER_FIX_FAST when it
// was quick), the storyline hears of the cleaning, and the item goes out of reach at once and out
// of sight once the learner is not talking. An item left alone for the settings' slow-fix time
// reports DISORDER_FIX_SLOW once per showing and stays shown.
class DisorderReaction : public engine::Component, public ITouchInputHandler {
 public:
  // A cleaning needs the learner closer than this.
  static constexpr float kReach = 8;
  // A cleaning sooner than this after the showing is a fast fix.
  static constexpr float kFastFixSeconds = 45;

  // True until the first cleaning in the life of the process, in any scene.
  static inline bool s_firstDisorderClicked = true;

  DisorderReaction() = default;
  // A copy is a reaction of its own: the settings of the original (there are none), no state.
  DisorderReaction(const DisorderReaction& other) : engine::Component(other) {}

  // The item is shown now: a new slow-fix watch replaces the one of an earlier showing.
  void Enable();
  // Cleans the item when the learner may interact, stands within reach and the item is shown and
  // neither cleaned nor waiting for a conversation to end; otherwise the tap is ignored.
  void Clean();

  void OnTap() override { Clean(); }
  // Only a tap cleans: a finger's landing, lifting and a drag's end mean nothing to a mess item.
  void OnTouchStart() override {}
  void OnTouchEnd() override {}
  // A mess item is never dragged.
  bool OnStartDrag() override { return false; }
  void OnEndDrag() override {}

  bool IsClean() const { return isClean; }
  bool InTalk() const { return inTalk; }
  float StartTime() const { return startTime; }

  // The object's collider switched on, or a box collider added when it has none.
  static engine::Collider& EnableOrAddCollider(engine::SceneObject& object);

 protected:
  void Start() override;
  // Hides the cleaned item for good once the learner is not talking.
  void Update() override;
  void OnDestroy() override;

 private:
  void CancelSlowFixWatch();

  bool inTalk = false;
  float startTime = 0;
  bool isClean = false;
  // Set by the first showing: a reaction added by that showing starts after it, and must not
  // take the item for cleaned then.
  bool shown_ = false;
  std::shared_ptr<Utilities::IDeferredExecution> slowFixWatch_;
};

}  // namespace Core
