#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A named bus that sources route their output to.
struct AudioMixerGroup {
  std::string name;
  float volume = 1.0f;
};

using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

// A set of mixer groups, found by name. Groups live as long as a source or the
// mixer refers to them.
class AudioMixer {
 public:
  explicit AudioMixer(std::string name = "Mixer") : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  // The group of that name, made on first request.
  AudioMixerGroupPtr AddGroup(std::string_view name);
  // The group of that name, or null.
  AudioMixerGroupPtr FindGroup(std::string_view name) const;
  const std::vector<AudioMixerGroupPtr>& Groups() const { return groups_; }

 private:
  std::string name_;
  std::vector<AudioMixerGroupPtr> groups_;
};

}  // namespace engine
