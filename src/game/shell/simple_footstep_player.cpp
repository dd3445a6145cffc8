/*
 * Drives a footstep source from how far its object moved across the ground since the last frame.
 * Start records the first position, and each Update compares with it and then replaces it.
 */
#include "game/shell/simple_footstep_player.h"

#include <glm/glm.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/shell/scene_fields.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<SimpleFootstepPlayer>("SimpleFootstepPlayer")
      .Field("audioSource", [](SimpleFootstepPlayer& p, const nlohmann::json& v) {
        p.audioSource = SceneFields::ComponentOf<engine::AudioSource>(v);
      });
  return true;
}();

}  // namespace

// Height is dropped, so a jump or a lift ride measures as 0.
engine::Vector2 SimpleFootstepPlayer::Ground() const {
  const engine::Vector3 at = Owner().GetTransform().position();
  return engine::Vector2(at.x, at.z);
}

// Where the object stands when the scene starts is no step.
void SimpleFootstepPlayer::Start() { previousPosition = Ground(); }

void SimpleFootstepPlayer::Update() {
  const engine::Vector2 now = Ground();
  const float moved = glm::length(now - previousPosition);
  if (engine::AudioSource* source = audioSource.Get()) {
    if (moved > kMoveThreshold && !source->isPlaying())
      source->Play();
    else if (moved == 0 && source->isPlaying())
      source->Stop();
  }
  // Stored even when no source is set, so one assigned later does not hear an old movement as a
  // step.
  previousPosition = now;
}
