#include "app/scene_loader.h"

#include "app/brisdal_sim.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "ui/widgets/info_box_manager.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<SceneLoader>("Core.SceneLoader");
  return true;
}();

}  // namespace

void SceneLoader::Load(const std::string& level) {
  // A scene without hub or info boxes still loads; the hub reports its own absence.
  BrisdalSim* hub = BrisdalSim::Instance();
  if (Core::InfoBoxManager* infoBoxes = hub ? hub->InfoBoxManager().Get() : nullptr) {
    infoBoxes->Clear();
  }
  engine::Scenes::LoadScene(level, engine::LoadSceneMode::Single);
}

}  // namespace Core
