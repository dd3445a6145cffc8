/*
 * Builds a clip address from a name, sends a web request for it and hands the caller a pending
 * clip at once. The completion listener later decodes the bytes into that same clip, or marks it
 * failed when the request does not succeed.
 */
#include "game/shell/online_audio_collection.h"

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/web/web_request.h"

namespace Core::Audio {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<OnlineAudioCollection>("Core.Audio.OnlineAudioCollection")
      .BaseType<AudioCollectionBase>()
      .Field("audioLocationURL", &OnlineAudioCollection::audioLocationURL);
  return true;
}();

// Changes only the logged copy, a/b becoming a / b; the request uses the unspaced address.
std::string SpacedSlashes(const std::string& url) {
  std::string spaced;
  for (char c : url) {
    if (c == '/') {
      spaced += " / ";
    } else {
      spaced += c;
    }
  }
  return spaced;
}

}  // namespace

void OnlineAudioCollection::Start() {
  AudioCollectionBase::Start();
  // GetClip uses this as both folder and extension, so it must be set before the first request.
  format = kFormat;
}

engine::AudioClipPtr OnlineAudioCollection::GetClip(const std::string& name) {
  if (!audioOn) return nullptr;
  const std::string url = audioLocationURL + "/" + format + "/" + name + "." + format;
  engine::Debug::Log(SpacedSlashes(url));
  engine::AudioClipPtr clip = engine::AudioClip::Pending(name);
  auto request = engine::WebRequest::GetAudioClip(url, format);
  // Captures copies because the listener can run after GetClip has returned.
  request->AddCompletedListener([clip, url](engine::WebRequest& done) {
    if (done.Result() != engine::WebRequestResult::Success) {
      engine::Debug::LogWarning("Audio clip " + url + " could not be had: " + done.Error());
      clip->SetLoadState(engine::AudioDataLoadState::Failed);
      return;
    }
    if (auto decoded = clip->Decode(done.Data()); !decoded) {
      engine::Debug::LogWarning("Audio clip " + url + " does not decode: " + decoded.Error());
    }
  });
  request->Send();
  return clip;
}

}  // namespace Core::Audio
