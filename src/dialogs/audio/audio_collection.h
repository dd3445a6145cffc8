#pragma once

#include <string>
#include <vector>

#include "dialogs/audio/audio_collection_base.h"
#include "engine/audio/audio_clip.h"

namespace Core {

// Serves voice clips from a list set in the scene, matched by name. It
// accepts every request, whether or not it holds the clip.
class AudioCollection : public AudioCollectionBase {
 public:
  // Editor switches for list upkeep; nothing reads them at run time.
  bool duplicateCheck = false;
  bool removeOldestDuplicate = false;
  bool deleteNulls = false;
  bool writeFilesToDisk = false;
  // The clips served, identified by their asset names. Empty entries are allowed.
  std::vector<engine::AudioClipPtr> dialogAudio;

  // Calls back with the first clip whose name matches (IsCorrectFile), or
  // with null, and answers true.
  bool GetClip(const std::string& clipName, PlayAction playAction) override;

  // Whether a clip named `audioName` serves the request `dialogNodeId`:
  // equal names ignoring case, or equal once a trailing upper-case "M" or "K"
  // (a voice variant) is dropped from either. Empty names match nothing.
  static bool IsCorrectFile(const std::string& dialogNodeId, const std::string& audioName);

  // List upkeep for the editor. CheckDuplicates reports names that occur more
  // than once; RemoveOldestDuplicate keeps each name once, at its first
  // place, with its last clip; RefreshList drops empty entries.
  void CheckDuplicates() const;
  void RemoveOldestDuplicate();
  void RefreshList();
  void WriteFilesToDisk() {}
};

}  // namespace Core
