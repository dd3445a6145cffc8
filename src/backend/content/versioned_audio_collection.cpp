/*
 * Requests a clip in the current language and filters the replies, so that the caller's action
 * runs at most once. A null reply is dropped while the clip is still being fetched, and a later
 * reply then decides.
 */
#include "backend/content/versioned_audio_collection.h"

#include <memory>
#include <optional>

#include "backend/content/version_handler.h"
#include "backend/content/versioned_audio_clip.h"
#include "engine/core/type_registry.h"
#include "foundation/texts.h"

namespace Core::Utilities {
namespace {

// Registers the type during static initialization, before any call to GetClip.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<VersionedAudioCollection>(
      "Core.Utilities.VersionedAudioCollection");
  return true;
}();

}  // namespace

bool VersionedAudioCollection::GetClip(const std::string& clipName, PlayAction playAction) {
  (void)kRegistered;
  const std::optional<std::string> language = Texts::Instance().CurrentLanguage();
  // Shared, because the callback can run after GetClip has returned and copies of it must see the
  // same flag.
  auto called = std::make_shared<bool>(false);
  VersionedAudioClip::Get(clipName, language,
                          [clipName, playAction, called](const engine::AudioClipPtr& clip) {
                            if (*called) return;
                            // An answer of nothing while a download runs is followed by another.
                            if (!clip && VersionHandler::Instance().IsFetchingAudioClip(clipName))
                              return;
                            *called = true;
                            if (playAction) playAction(clip);
                          });
  return true;
}

}  // namespace Core::Utilities
