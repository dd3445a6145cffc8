#include "app/scene_loader.h"

#include "app/brisdal_sim.h"
#include "app/js_mediator.h"
#include "engine/core/asset_bundle.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "ui/widgets/info_box_manager.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<SceneLoader>("Core.SceneLoader");
  return true;
}();

// "Crew(Clone)" becomes "Crew": the objects are found by their authored names.
void ShortenName(engine::SceneObject& object) {
  const std::string& name = object.Name();
  const std::size_t bracket = name.find('(');
  if (bracket != std::string::npos) object.SetName(name.substr(0, bracket));
}

// The new object, or null when the bundle could not make one (the bundle logs why).
engine::SceneObject* InstantiateMain(const JSMediator::Bundle& bundle) {
  if (!bundle) {
    engine::Debug::LogError("An extra bundle of the session is missing; nothing placed for it");
    return nullptr;
  }
  return bundle->InstantiateMainAsset();
}

}  // namespace

void SceneLoader::Awake() {
  if (!JSMediator::AudioBundle() || !JSMediator::CharacterBundle() || !JSMediator::ExtraBundles()) {
    return;
  }
  const JSMediator::Bundle audio = JSMediator::AudioBundle();
  const JSMediator::Bundle characters = JSMediator::CharacterBundle();
  const JSMediator::BundleList extras = *JSMediator::ExtraBundles();
  // Cleared first: a loader inside one of the assets then finds nothing left to place.
  JSMediator::SetAudioBundle(nullptr);
  JSMediator::SetCharacterBundle(nullptr);
  JSMediator::SetExtraBundles(std::nullopt);

  if (engine::SceneObject* object = InstantiateMain(audio)) ShortenName(*object);
  if (engine::SceneObject* object = InstantiateMain(characters)) ShortenName(*object);
  for (const JSMediator::Bundle& extra : extras) {
    engine::SceneObject* object = InstantiateMain(extra);
    if (!object) continue;
    engine::Debug::LogWarning("INSTANCIATING EXTRA: " + object->Name());
    ShortenName(*object);
  }
}

void SceneLoader::Load(const std::string& level) {
  // A scene without hub or info boxes still loads; the hub reports its own absence.
  BrisdalSim* hub = BrisdalSim::Instance();
  if (Core::InfoBoxManager* infoBoxes = hub ? hub->InfoBoxManager().Get() : nullptr) {
    infoBoxes->Clear();
  }
  engine::Scenes::LoadScene(level, engine::LoadSceneMode::Single);
}

}  // namespace Core
