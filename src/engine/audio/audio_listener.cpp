/*
 * Keeps the master volume and pause switch in atomics outside any component, so all listeners
 * share them, and registers the component type during static initialization. ResetGlobals makes
 * two separate stores, not one atomic change.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <atomic>

#include "engine/core/type_registry.h"

namespace engine {
namespace {

std::atomic<float> gVolume{1.0f};
std::atomic<bool> gPaused{false};

const bool kRegistered = [] {
  TypeRegistry::Register<AudioListener>("Engine.AudioListener");
  return true;
}();

}  // namespace

float AudioListener::volume() { return gVolume.load(); }
void AudioListener::SetVolume(float volume) { gVolume.store(std::clamp(volume, 0.0f, 1.0f)); }
bool AudioListener::pause() { return gPaused.load(); }
void AudioListener::SetPause(bool paused) { gPaused.store(paused); }
void AudioListener::ResetGlobals() {
  gVolume.store(1.0f);
  gPaused.store(false);
}

}  // namespace engine
