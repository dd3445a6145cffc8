/*
 * Finds voice clips by name in a list filled from scene data, and offers upkeep that reports or
 * removes duplicates and empty entries. GetClip walks the list in order and leaves the name
 * comparison to IsCorrectFile, so the order of the list decides between several matches. The
 * upkeep methods compare exact names instead, so names that differ in case or variant letter are
 * not duplicates to them.
 */
#include "dialogs/audio/audio_collection.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/text/ascii_case.h"
#include "foundation/extensions.h"

namespace Core {
namespace {

// Only upper-case letters count, so the check must see the name before it is lowered.
bool EndsWithVariant(const std::string& name) {
  return !name.empty() && (name.back() == 'M' || name.back() == 'K');
}

std::string ClipName(const engine::AudioClipPtr& clip) { return clip ? clip->Name() : "null"; }

void LogDuplicate(const std::string& name, const char* keptLabel, const engine::AudioClipPtr& kept,
                  const char* otherLabel, const engine::AudioClipPtr& other) {
  engine::Debug::LogError(name + " has duplicates: ");
  engine::Debug::LogError(std::string(keptLabel) + " " + ClipName(kept));
  engine::Debug::LogError(std::string(otherLabel) + " " + ClipName(other));
}

const bool kRegistered = [] {
  engine::TypeRegistry::Register<AudioCollection>("Core.AudioCollection")
      .Field("duplicateCheck", &AudioCollection::duplicateCheck)
      .Field("removeOldestDuplicate", &AudioCollection::removeOldestDuplicate)
      .Field("deleteNulls", &AudioCollection::deleteNulls)
      .Field("writeFilesToDisk", &AudioCollection::writeFilesToDisk)
      .Field("dialogAudio", [](AudioCollection& c, const nlohmann::json& v) {
        // Cleared before the type check, so a value that is not an array leaves the list empty.
        c.dialogAudio.clear();
        if (!v.is_array()) return;
        // Clips are built-in audio resources named by path; a missing one
        // stays an empty entry, as an unset slot would.
        for (const auto& item : v) {
          c.dialogAudio.push_back(item.is_string()
                                      ? engine::AudioClip::LoadResource(item.get<std::string>())
                                      : nullptr);
        }
      });
  return true;
}();

}  // namespace

bool AudioCollection::GetClip(const std::string& clipName, PlayAction playAction) {
  engine::AudioClipPtr found;
  for (const auto& clip : dialogAudio) {
    if (clip && IsCorrectFile(clipName, clip->Name())) {
      found = clip;
      break;
    }
  }
  // The callback runs before GetClip returns, with null when nothing matched.
  Extension::Extensions::SafeInvoke(playAction, found);
  return true;
}

bool AudioCollection::IsCorrectFile(const std::string& dialogNodeId, const std::string& audioName) {
  // Without this check a request "M" would lose its letter and equal an empty clip name.
  if (audioName.empty() || dialogNodeId.empty()) return false;
  const std::string requested = engine::ToLowerAscii(dialogNodeId);
  if (requested == engine::ToLowerAscii(audioName)) return true;
  // One side is shortened at a time. "D12F3" finds "D12F3M", but "D12F3M" does not find "D12F3K",
  // since "D12F3" is then compared with the full other name.
  if (EndsWithVariant(audioName) &&
      engine::ToLowerAscii(audioName.substr(0, audioName.size() - 1)) == requested)
    return true;
  if (EndsWithVariant(dialogNodeId) &&
      engine::ToLowerAscii(dialogNodeId.substr(0, dialogNodeId.size() - 1)) ==
          engine::ToLowerAscii(audioName))
    return true;
  return false;
}

void AudioCollection::CheckDuplicates() const {
  std::map<std::string, engine::AudioClipPtr> seen;
  for (const auto& clip : dialogAudio) {
    if (!clip) continue;
    // emplace leaves the first clip of a name in place, so each later one is reported against the
    // first.
    auto [it, inserted] = seen.emplace(clip->Name(), clip);
    if (!inserted) LogDuplicate(clip->Name(), "In use", it->second, "Will not played", clip);
  }
}

void AudioCollection::RemoveOldestDuplicate() {
  std::vector<engine::AudioClipPtr> kept;
  std::map<std::string, std::size_t> slotOfName;
  for (const auto& clip : dialogAudio) {
    if (!clip) continue;
    // kept.size() is the slot this clip gets if its name is new. For X1, Y1, X2, Y2 the slots are
    // X=0 and Y=1, and the result is X2, Y2.
    auto [it, inserted] = slotOfName.emplace(clip->Name(), kept.size());
    if (inserted) {
      kept.push_back(clip);
    } else {
      engine::AudioClipPtr& slot = kept[it->second];
      // Logged before the assignment, because slot refers to the stored clip and would already
      // name the new one.
      LogDuplicate(clip->Name(), "First clip", slot, "will be replaced by ", clip);
      slot = clip;
    }
  }
  dialogAudio = std::move(kept);
}

void AudioCollection::RefreshList() {
  dialogAudio.erase(std::remove(dialogAudio.begin(), dialogAudio.end(), nullptr),
                    dialogAudio.end());
}

}  // namespace Core
