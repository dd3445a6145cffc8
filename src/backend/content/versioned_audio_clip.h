#pragma once

#include <optional>
#include <string>

#include "backend/content/versioned_resource.h"
#include "engine/audio/audio_clip.h"

namespace Core::Utilities {

// A voice clip by name and, optionally, language; null when it cannot be had.
class VersionedAudioClip : public VersionedResource<engine::AudioClipPtr> {
 public:
  using VersionedResource::VersionedResource;

  static void Get(const std::string& name, const std::optional<std::string>& language,
                  Callback callback);

  static std::string DefaultPath(const std::string& name,
                                 const std::optional<std::string>& language);
  static std::string ResourcePath(const std::string& moduleName, const std::string& name,
                                  const std::optional<std::string>& language);
};

}  // namespace Core::Utilities
