#include "player/load_trigger.h"

#include <nlohmann/json.hpp>

#include "app/brisdal_sim.h"
#include "app/scene_loader.h"
#include "dialogs/storyline.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/asset_bundle_cache.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "foundation/texture.h"
#include "scoring/arrow_nav.h"
#include "ui/widgets/info_box_manager.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  using T = LoadTrigger;
  engine::TypeRegistry::Register<LoadTrigger>("Core.LoadTrigger")
      .BaseType<Trigger>()
      .Field("loadTo", &T::loadTo)
      .Field("sceneVersion", &T::sceneVersion)
      .Field("loading",
             [](T& t, const nlohmann::json& v) {
               if (v.is_string())
                 t.loading = std::make_shared<PropertyBindingSystem::Texture>(v.get<std::string>());
             })
      .Field("audioClip", [](T& t, const nlohmann::json& v) {
        if (v.is_string()) t.audioClip = engine::AudioClip::LoadResource(v.get<std::string>());
      });
  return true;
}();

Storyline* HubStoryline() {
  BrisdalSim* hub = BrisdalSim::Instance();
  return hub ? hub->Storyline().Get() : nullptr;
}

// Loads through the hub's scene loader; a scene without one cannot change scene this way.
void LoadThroughHub(const std::string& scene) {
  BrisdalSim* hub = BrisdalSim::Instance();
  if (SceneLoader* loader = hub ? hub->SceneLoader().Get() : nullptr) {
    loader->Load(scene);
    return;
  }
  engine::Debug::LogError("LoadTrigger: no scene loader in the hub; cannot load " + scene);
}

}  // namespace

bool LoadTrigger::LoadsDirectly() {
  return engine::Application::isDesktopPlayer() ||
         engine::Application::platform() == engine::RuntimePlatform::Android;
}

std::string LoadTrigger::BundleAddress() const {
  return "file://" + engine::Application::contentPath() + "/" + loadTo +
         engine::AssetBundleCache::kBundleExtension;
}

void LoadTrigger::Awake() { engine::Debug::Log("AWAKE LOADTRIGGER"); }

void LoadTrigger::Start() {
  Trigger::Start();
  engine::Debug::Log("START LOADTRIGGER");
  // Android loads its bundle from the start even though its firing loads directly.
  if (!engine::Application::isDesktopPlayer()) StartDownload();
  SetListen(false);
}

void LoadTrigger::StartDownload() {
  download = engine::AssetBundleCache::LoadFromCacheOrDownload(
      BundleAddress(), static_cast<std::uint32_t>(sceneVersion), engine::ThreadPriority::Low);
}

void LoadTrigger::Trigged(const std::string& keyOverride) {
  Trigger::Trigged(keyOverride);
  Storyline* storyline = HubStoryline();
  if (storyline) storyline->AboutToLoad(loadTo);
  PopCursorImage();
  if (storyline) storyline->SetLoadScreen(loading);
  engine::SceneObject* application = engine::Scenes::Find("Application");
  if (auto* music = application ? application->GetComponent<engine::AudioSource>() : nullptr) {
    if (!music->isPlaying()) {
      music->SetClip(audioClip);
      music->Play();
    }
  } else {
    engine::Debug::LogWarning("LoadTrigger: no \"Application\" object with an audio source");
  }

  if (LoadsDirectly()) {
    engine::Debug::Log("DIRECT LOAD TO: " + loadTo);
    if (storyline) storyline->LoadText = "Loading";
    LoadThroughHub(loadTo);
    if (storyline) storyline->CurrentLocation = loadTo;
    return;
  }
  // A bundle that failed before was let go: this firing tries again.
  if (!download) StartDownload();
  if (download->isDone())
    LoadLevel();
  else
    waitForDownload = true;
}

void LoadTrigger::Update() {
  Trigger::Update();
  if (engine::Application::isDesktopPlayer()) return;
  if (!waitForDownload || !download) return;
  if (download->isDone()) {
    LoadLevel();
    return;
  }
  if (Storyline* storyline = HubStoryline()) {
    storyline->LoadText =
        "Downloading (" + std::to_string(static_cast<int>(download->progress() * 100)) + "%)";
  }
}

void LoadTrigger::LoadLevel() {
  if (!download->error().empty()) {
    // Retrying a finished load every frame would fail the same way for ever: report it once,
    // let it go and listen again, so the learner can fire once more and start a new load.
    engine::Debug::LogError("LoadTrigger: the bundle of " + loadTo + " could not be loaded (" +
                            download->url() + "): " + download->error());
    download.reset();
    waitForDownload = false;
    SetListen(true);
    return;
  }
  BrisdalSim* hub = BrisdalSim::Instance();
  if (InfoBoxManager* infoBoxes = hub ? hub->InfoBoxManager().Get() : nullptr) infoBoxes->Clear();
  // The arrow survives the load; it would point into the new scene at the old target.
  if (ArrowNav* arrow = hub ? hub->ArrowNav().Get() : nullptr) arrow->Hide();
  Storyline* storyline = HubStoryline();
  if (storyline) {
    storyline->CurrentLocation = loadTo;
    storyline->LoadText = "Loading";
  }
  if (const auto& bundle = download->assetBundle()) bundle->OpenScenes();
  LoadThroughHub(loadTo);
  waitForDownload = false;
}

}  // namespace Core
