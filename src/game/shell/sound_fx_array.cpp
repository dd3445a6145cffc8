/*
 * Reads lists of audio resource paths from scene data into clips, and registers the component that
 * holds such a list.
 */
#include "game/shell/sound_fx_array.h"

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"

std::vector<engine::AudioClipPtr> AudioClipsField(const nlohmann::json& value) {
  std::vector<engine::AudioClipPtr> clips;
  if (!value.is_array()) {
    engine::Debug::LogError("A list of audio clips is expected, not " + value.dump());
    return clips;
  }
  for (const auto& path : value) {
    // A bad entry is logged and skipped, so later clips move up: ["a", 5, "b"] gives two, with "b"
    // at index 1.
    if (path.is_string())
      clips.push_back(engine::AudioClip::LoadResource(path.get<std::string>()));
    else
      engine::Debug::LogError("An audio clip is named by its resource path, not " + path.dump());
  }
  return clips;
}

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<SoundFxArray>("SoundFxArray")
      .Field("sounds",
             [](SoundFxArray& a, const nlohmann::json& v) { a.sounds = AudioClipsField(v); });
  return true;
}();

}  // namespace
