#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "player/trigger.h"

namespace engine {
class AssetBundleLoad;
}

namespace Core::PropertyBindingSystem {
class Texture;
}

namespace Core {

// Takes the learner to another scene. The desktop players (our Linux build among them) and
// Android load the scene directly; the other platforms load the scene's bundle through the
// versioned cache from the scene's start and, when fired before it is ready, wait for it while
// the storyline's load text shows the progress.
class LoadTrigger : public Trigger {
 public:
  // Scene settings.
  std::string loadTo;
  int sceneVersion = 0;
  std::shared_ptr<PropertyBindingSystem::Texture> loading;
  engine::AudioClipPtr audioClip;

  // The pending bundle load; null on the direct road, and after a load failed.
  std::shared_ptr<engine::AssetBundleLoad> download;
  bool waitForDownload = false;

  void Awake() override;
  // Never listens from the start.
  void Start() override;
  void Update() override;
  // Fires, then hands over to the storyline and loads (or waits for the bundle).
  void Trigged(const std::string& keyOverride) override;

  // The address of the scene's bundle: file:// <content folder>/<loadTo><bundle extension>.
  std::string BundleAddress() const;
  // Whether the platform loads the scene directly rather than through its bundle.
  static bool LoadsDirectly();

 private:
  void StartDownload();
  // Opens the bundle and loads the scene; a failed bundle is reported once and let go.
  void LoadLevel();
};

}  // namespace Core
