/*
 * Adds a group after a linear, case-sensitive name search finds none, so asking again returns the
 * same shared group with its volume intact.
 */
#include "engine/audio/audio_mixer.h"

namespace engine {

AudioMixerGroupPtr AudioMixer::AddGroup(std::string_view name) {
  if (auto existing = FindGroup(name)) return existing;
  auto group = std::make_shared<AudioMixerGroup>();
  group->name = std::string(name);
  groups_.push_back(group);
  return group;
}

AudioMixerGroupPtr AudioMixer::FindGroup(std::string_view name) const {
  for (const auto& group : groups_) {
    if (group->name == name) return group;
  }
  return nullptr;
}

}  // namespace engine
