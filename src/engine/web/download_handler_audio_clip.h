#pragma once

#include <string>

#include "engine/web/download_handler.h"

namespace engine {

// Keeps the encoded audio bytes; the audio module turns them into a clip. The clip is named
// after the address's file name without its extension.
class DownloadHandlerAudioClip : public DownloadHandler {
 public:
  // `audioType` names the encoding ("wav", "mp3", "ogg"); empty means "guess from the data".
  DownloadHandlerAudioClip(const std::string& url, std::string audioType);

  const std::string& ClipName() const { return clipName_; }
  const std::string& AudioType() const { return audioType_; }

 private:
  std::string clipName_;
  std::string audioType_;
};

}  // namespace engine
