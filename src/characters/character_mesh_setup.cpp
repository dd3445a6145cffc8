/*
 * Gives a character a random look by showing one mesh part per slot and, where the part offers
 * them, one of its material sets. Scene loading stores parts with their paths, Awake turns the
 * paths into objects below this character, and Start draws the look if randomize is set. The slots
 * are handled in a fixed order and share deniedGroups, through which a chosen part rules out parts
 * of later slots. Calling RandomizeMeshes before the paths are resolved would choose parts that
 * have no objects to show.
 */
#include "characters/character_mesh_setup.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"

namespace Core {
namespace {

using Slot = std::vector<MeshPart> CharacterMeshSetup::*;

// A missing key or a value that is not a list gives an empty result, and entries that are not
// strings are dropped.
std::vector<std::string> ReadPaths(const nlohmann::json& part, const char* key) {
  std::vector<std::string> out;
  if (part.contains(key) && part[key].is_array()) {
    for (const auto& entry : part[key])
      if (entry.is_string()) out.push_back(entry.get<std::string>());
  }
  return out;
}

MaterialSet ReadMaterialSet(const nlohmann::json& set, const std::string& source) {
  MaterialSet out;
  if (set.contains("slotIndexes")) out.SlotIndexes = set["slotIndexes"].get<std::vector<int>>();
  if (set.contains("materials") && set["materials"].is_array()) {
    for (const auto& m : set["materials"])
      out.Materials.push_back(engine::Materials::FromJson(m, source));
  }
  // Without an explicit count each listed index is used: slotIndexes [0, 2] gives 2.
  out.UsedSlotsCount = set.value("usedSlotsCount", static_cast<int>(out.SlotIndexes.size()));
  return out;
}

// A slot: [{"mesh": "Body/HeadA", "inGroup": 3, "denyGroup": 0, "hideMeshes": [paths],
//           "showMeshes": [paths], "alternativeMaterials": [{"usedSlotsCount": 1,
//           "slotIndexes": [0], "materials": [material]}]}]; paths are below the character.
void ReadSlot(CharacterMeshSetup& setup, Slot slot, const char* name, const nlohmann::json& v) {
  std::vector<MeshPart>& parts = setup.*slot;
  // Reading a slot replaces its parts, so a value that is not a list leaves the slot empty.
  parts.clear();
  const std::string source = setup.Owner().Name() + ".CharacterMeshSetup." + name;
  if (!v.is_array()) {
    engine::Debug::LogError(source + ": a list of mesh parts is expected", &setup);
    return;
  }
  for (const auto& entry : v) {
    MeshPart part;
    part.meshPath = entry.value("mesh", std::string());
    part.inGroup = entry.value("inGroup", 0);
    part.denyGroup = entry.value("denyGroup", 0);
    part.hidePaths = ReadPaths(entry, "hideMeshes");
    part.showPaths = ReadPaths(entry, "showMeshes");
    if (entry.contains("alternativeMaterials") && entry["alternativeMaterials"].is_array()) {
      for (const auto& set : entry["alternativeMaterials"])
        part.alternativeMaterials.push_back(ReadMaterialSet(set, source));
    }
    parts.push_back(std::move(part));
  }
}

template <class B>
void SlotField(B& builder, const char* name, Slot slot) {
  // The slot is a pointer to member, so one reader serves every slot of whichever instance is
  // being loaded. The name is kept as a bare pointer and must outlive the registration, as the
  // literals below do.
  builder.Field(name, [name, slot](CharacterMeshSetup& s, const nlohmann::json& v) {
    ReadSlot(s, slot, name, v);
  });
}

const bool kRegistered = [] {
  using S = CharacterMeshSetup;
  auto builder = engine::TypeRegistry::Register<S>("Core.CharacterMeshSetup")
                     .Field("randomize", &S::randomize);
  SlotField(builder, "heads", &S::heads);
  SlotField(builder, "hairs", &S::hairs);
  SlotField(builder, "upperBodies", &S::upperBodies);
  SlotField(builder, "lowerBodies", &S::lowerBodies);
  SlotField(builder, "props", &S::props);
  SlotField(builder, "props2", &S::props2);
  return true;
}();

// Does nothing for an empty reference, so a path that found no object needs no check by the
// callers.
void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

void CharacterMeshSetup::Awake() {
  for (Slot slot : {&CharacterMeshSetup::heads, &CharacterMeshSetup::hairs,
                    &CharacterMeshSetup::upperBodies, &CharacterMeshSetup::lowerBodies,
                    &CharacterMeshSetup::props, &CharacterMeshSetup::props2}) {
    ResolvePaths(this->*slot);
  }
}

// Looks each path up below this object, so a copied character gets its own meshes and not the
// template's. A part without paths keeps the references it has.
void CharacterMeshSetup::ResolvePaths(std::vector<MeshPart>& slot) {
  auto find = [this](const std::string& path) -> engine::SceneObject* {
    engine::SceneObject* found = Owner().FindChild(path);
    if (!found) {
      engine::Debug::LogWarning(
          Owner().Name() + ".CharacterMeshSetup: no object '" + path + "' below the character",
          this);
    }
    return found;
  };
  for (MeshPart& part : slot) {
    if (!part.meshPath.empty()) part.mesh = find(part.meshPath);
    // The old references go first, or a second run would append to them and keep switching the
    // earlier objects.
    if (!part.hidePaths.empty()) part.hideMeshes.clear();
    for (const auto& path : part.hidePaths) part.hideMeshes.emplace_back(find(path));
    if (!part.showPaths.empty()) part.showMeshes.clear();
    for (const auto& path : part.showPaths) part.showMeshes.emplace_back(find(path));
  }
}

void CharacterMeshSetup::Start() {
  if (randomize) RandomizeMeshes();
}

void CharacterMeshSetup::RandomizeMeshes() {
  // Groups denied by an earlier look must not limit the new one.
  deniedGroups.clear();
  // A part can only rule out slots drawn after its own, so this order decides which slot wins: an
  // upper body can deny a prop, but a prop cannot deny an upper body.
  RandomizeBodyMaterial(upperBodies);
  RandomizeBodyMaterial(hairs);
  RandomizeBodyMaterial(heads);
  RandomizeBodyMaterial(props);
  RandomizeBodyMaterial(props2);
  RandomizeBodyMaterial(lowerBodies);
}

void CharacterMeshSetup::RandomizeBodyMaterial(const std::vector<MeshPart>& meshParts) {
  if (meshParts.empty()) return;
  // Hiding the whole slot first leaves only the chosen part visible, whatever an earlier draw or
  // the scene had shown.
  HideExisting(meshParts);
  ShowRandom(meshParts);
}

void CharacterMeshSetup::HideExisting(const std::vector<MeshPart>& meshes) {
  for (const MeshPart& part : meshes) SetActive(part.mesh, false);
}

bool CharacterMeshSetup::IsDenied(int group) const {
  return std::find(deniedGroups.begin(), deniedGroups.end(), group) != deniedGroups.end();
}

// Draws one part among those whose group is not denied. If the upper body chosen earlier had
// denyGroup 2, a hair part with inGroup 2 is left out here and one with inGroup 3 stays in.
void CharacterMeshSetup::ShowRandom(const std::vector<MeshPart>& meshesRaw) {
  std::vector<const MeshPart*> candidates;
  for (const MeshPart& part : meshesRaw)
    if (!IsDenied(part.inGroup)) candidates.push_back(&part);
  if (candidates.empty()) {
    HideExisting(meshesRaw);
    return;
  }
  const MeshPart& chosen =
      *candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
  // Group 0 means no group: it is never added to the list, so parts with inGroup 0 cannot be
  // denied.
  if (chosen.denyGroup != 0) deniedGroups.push_back(chosen.denyGroup);
  SetActive(chosen.mesh, true);
  // Hiding comes before showing, so an object named in both lists ends up visible.
  for (const auto& o : chosen.hideMeshes) SetActive(o, false);
  for (const auto& o : chosen.showMeshes) SetActive(o, true);
  if (!chosen.alternativeMaterials.empty() && chosen.mesh) ApplyMaterials(chosen);
}

void CharacterMeshSetup::ApplyMaterials(const MeshPart& part) {
  auto* renderer = part.mesh->GetComponent<engine::Renderer>();
  if (!renderer) {
    engine::Debug::LogWarning(part.mesh->Name() + " has material sets but no renderer", this);
    return;
  }
  const MaterialSet& set = part.alternativeMaterials[engine::Random::Range(
      0, static_cast<int>(part.alternativeMaterials.size()))];
  // The renderer's own copies, so other users of the shared assets keep theirs.
  std::vector<engine::MaterialPtr> materials = renderer->ownMaterials();
  for (int i = 0; i < set.UsedSlotsCount; ++i) {
    const bool described =
        i < static_cast<int>(set.SlotIndexes.size()) && i < static_cast<int>(set.Materials.size());
    // With slotIndexes [1], one material and a count of 1, entry 0 replaces material 1 and leaves
    // material 0 alone. With a count of 2, entry 1 has no description, becomes -1 and is skipped
    // with the warning.
    const int slot = described ? set.SlotIndexes[i] : -1;
    if (slot < 0 || slot >= static_cast<int>(materials.size())) {
      engine::Debug::LogWarning(part.mesh->Name() + ": material set entry " + std::to_string(i) +
                                    " names no slot of its renderer",
                                this);
      continue;
    }
    materials[slot] = set.Materials[i];
  }
  // The changes were made in a local list and take effect only when it is handed back to the
  // renderer.
  renderer->SetMaterials(std::move(materials));
}

}  // namespace Core
