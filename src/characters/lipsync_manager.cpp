#include "characters/lipsync_manager.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<LipsyncManager>("Core.LipsyncManager");
  return true;
}();

}  // namespace

void LipsyncManager::StartLipsync(engine::AudioSource* audioSource) {
  if (!audioSource) return;
  currentAudioSource_ = audioSource;
  currentAudioClip_ = audioSource->clip();
}

void LipsyncManager::LateUpdate() {
  const engine::AudioSource* source = currentAudioSource_.Get();
  isTalking_ = source && source->isPlaying() && source->clip() == currentAudioClip_;
}

LipsyncManager* LipsyncManager::Of(const engine::Component* holder) {
  if (engine::IsAbsent(holder) || !holder->HasOwner()) return nullptr;
  return holder->Owner().GetComponentInChildren<LipsyncManager>();
}

}  // namespace Core
