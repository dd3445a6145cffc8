/*
 * Passes clip requests to the shared version handler and builds the relative paths of a clip, both
 * with an optional language folder before the name.
 */
#include "backend/content/versioned_audio_clip.h"

#include "backend/content/content_layout.h"
#include "backend/content/version_handler.h"

namespace Core::Utilities {
namespace {

// An empty language counts as none; otherwise the path would contain a double slash.
std::string LanguageFolder(const std::optional<std::string>& language) {
  return language && !language->empty() ? *language + "/" : std::string();
}

}  // namespace

void VersionedAudioClip::Get(const std::string& name, const std::optional<std::string>& language,
                             Callback callback) {
  VersionHandler::Instance().GetAudioClip(name, language, std::move(callback));
}

// "hello" in "en" gives Sounds/en/hello.wav, and without a language Sounds/hello.wav.
std::string VersionedAudioClip::DefaultPath(const std::string& name,
                                            const std::optional<std::string>& language) {
  return "Sounds/" + LanguageFolder(language) + name + ".wav";
}

// The extensions are removed from the joined path, so "hello.ogg" in module "Intro" gives
// Intro/Sounds/hello.
std::string VersionedAudioClip::ResourcePath(const std::string& moduleName, const std::string& name,
                                             const std::optional<std::string>& language) {
  return ContentLayout::RemoveAll(moduleName + "/Sounds/" + LanguageFolder(language) + name,
                                  {".mp3", ".ogg"});
}

}  // namespace Core::Utilities
