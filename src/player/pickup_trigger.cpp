/*
 * Switches an object between lying in place and being picked up, by swapping materials and hiding
 * renderers. Start records the original materials, SetListen dresses the object for its current
 * state, and TryTrigger fires the event and flips `hasPickedUp`. The material lists share one
 * layout, own renderer first and then `meshes`, and Dress relies on it.
 */
#include "player/pickup_trigger.h"

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"
#include "player/player.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<PickupTrigger>("Core.PickupTrigger")
      .BaseType<Trigger>()
      .Field("seeThroughMaterials",
             [](PickupTrigger& t, const nlohmann::json& v) {
               t.seeThroughMaterials.clear();
               if (!v.is_array()) return;
               for (const auto& entry : v)
                 t.seeThroughMaterials.push_back(engine::Materials::FromJson(
                     entry, t.Owner().Name() + ".PickupTrigger.seeThroughMaterials"));
             })
      .Field("startPickedUp", &PickupTrigger::startPickedUp);
  return true;
}();

engine::Renderer* RendererOf(engine::SceneObject* object) {
  return object ? object->GetComponent<engine::Renderer>() : nullptr;
}

}  // namespace

void PickupTrigger::Start() {
  hasPickedUp = startPickedUp;
  normalMaterials.clear();
  engine::Renderer* own = RendererOf(&Owner());
  // A missing renderer still gets a null entry, so the positions stay aligned: with no own
  // renderer and one mesh in canvas the list is {null, canvas}, and the mesh finds its material at
  // index 1.
  normalMaterials.push_back(own ? own->material() : nullptr);
  for (const auto& mesh : meshes) {
    engine::Renderer* renderer = RendererOf(mesh.Get());
    normalMaterials.push_back(renderer ? renderer->material() : nullptr);
  }
  // The base start comes last, so that a SetListen made from it finds `hasPickedUp` set and the
  // original materials already recorded, not the see-through ones.
  Trigger::Start();
}

void PickupTrigger::SetListen(bool value) {
  if (value) Dress(hasPickedUp ? seeThroughMaterials : normalMaterials);
  Trigger::SetListen(value);
}

void PickupTrigger::TryTrigger() {
  Player* player = Player::Instance();
  // The range excludes its limit: 4.9 fires, exactly 5.0 does not.
  if (!player || !Listen() || !(DistanceTo(*player) < kPickupRange)) return;
  // `hasPickedUp` flips only in the last statement, so during Trigged it still tells the state
  // before this firing.
  const bool wasPickedUp = hasPickedUp;
  Trigged("");
  if (!wasPickedUp) {
    SetOwnRendererEnabled(false);
    SetMeshRenderersEnabled(false);
  }
  PopCursorImage();
  BlinkFlash(false);
  if (wasPickedUp) {
    // Put back: the object shows in its own materials; `meshes` show at the next listening.
    SetOwnRendererEnabled(true);
    Dress(normalMaterials);
  } else {
    SetOwnRendererEnabled(false);
    SetMeshRenderersEnabled(false);
  }
  hasPickedUp = !hasPickedUp;
}

void PickupTrigger::Dress(const std::vector<engine::MaterialPtr>& materials) {
  auto give = [&materials](engine::SceneObject* object, std::size_t index) {
    engine::Renderer* renderer = RendererOf(object);
    if (renderer && index < materials.size() && materials[index])
      renderer->SetMaterial(materials[index]);
  };
  give(&Owner(), 0);
  for (std::size_t k = 0; k < meshes.size(); ++k) give(meshes[k].Get(), k + 1);
}

}  // namespace Core
