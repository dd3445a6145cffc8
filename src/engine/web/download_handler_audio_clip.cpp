/*
 * Names the clip after the URL's last path segment without its extension.
 */
#include "engine/web/download_handler_audio_clip.h"

#include "engine/web/web_utility.h"

namespace engine {

DownloadHandlerAudioClip::DownloadHandlerAudioClip(const std::string& url, std::string audioType)
    : audioType_(std::move(audioType)) {
  std::string path = WebUtility::UrlForLog(url);
  std::size_t slash = path.rfind('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = file.rfind('.');
  // A leading dot is kept, so ".ogg" does not become an empty name.
  if (dot != std::string::npos && dot > 0) file.resize(dot);
  clipName_ = WebUtility::UnescapeUrl(file);
}

}  // namespace engine
