#pragma once

#include <vector>

#include "engine/core/object.h"
#include "player/i_touch_input_handler.h"
#include "player/reaction.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace Core {

class Player;

// A reaction the learner fires by tapping its object: only while it listens, while the learner
// is not talking or frozen and stands closer than `interactionDistance`. It shows and hides its
// object and `meshes`, blinks a colour flash on the object, keeps an arrow indicator up while it
// listens and plays the object's sound (while listening, or once when listening ends).
class Trigger : public Reaction, public ITouchInputHandler {
 public:
  // Scene settings.
  bool hideBeforeActivated = false;
  bool hideWhenDone = false;
  bool flipVisibilityOnTrigger = false;
  bool listenAlways = false;
  bool playAudioWhileListening = false;
  std::vector<engine::Ref<engine::SceneObject>> meshes;
  bool onlyHideSubmeshes = false;
  bool blockNavigationClick = true;
  float interactionDistance = 7.0f;
  engine::Ref<engine::SceneObject> arrowIndicator;

  // True shows the object (and `meshes` unless flipping) and blinks; false disables the collider
  // with `hideWhenDone` and stops or plays the sound. The indicator follows in both cases.
  void SetListen(bool value) override;

  // Listens at start, hides before activation, listens always; the sound is looked up last, so
  // these listening changes make no sound.
  void Start() override;
  // While the learner is there and it listens, restarts a sound that plays while listening.
  void Update() override;

  void OnTap() override;
  // Only a tap fires a trigger: a finger landing, lifting or ending a drag means nothing to it,
  // and it never starts a drag.
  void OnTouchStart() override {}
  void OnTouchEnd() override {}
  bool OnStartDrag() override { return false; }
  void OnEndDrag() override {}

  // Fires when the rules allow, then hides, toggles, pops the cursor image, listens again with
  // `listenAlways` and ends the blink.
  virtual void TryTrigger();

  const std::vector<engine::Ref<engine::SceneObject>>& Meshes() const { return meshes; }
  float InteractionDistance() const { return interactionDistance; }
  engine::AudioSource* AudioSource() const { return audioSource_.Get(); }
  void SetAudioSource(engine::AudioSource* source);

  // Fires without any of TryTrigger's checks or after-effects (for scene bindings).
  void ManualTrigger();

 protected:
  // Each touches only what is there.
  void SetOwnRendererEnabled(bool enabled);
  void SetMeshRenderersEnabled(bool enabled);
  void SetOwnColliderEnabled(bool enabled);
  // Removes the top image of the software cursor, when the learner's control has one.
  static void PopCursorImage();
  // Blinks the object's colour flash, when it has one.
  void BlinkFlash(bool blink);
  // The straight-line distance between the trigger and the learner.
  float DistanceTo(const Player& player) const;

 private:
  engine::Ref<engine::AudioSource> audioSource_;
};

}  // namespace Core
