#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"

namespace Core {

// Alternative materials for some of a renderer's slots: slot SlotIndexes[i] gets Materials[i]
// for every i below UsedSlotsCount.
struct MaterialSet {
  int UsedSlotsCount = 0;
  std::vector<int> SlotIndexes;
  std::vector<engine::MaterialPtr> Materials;
};

// One choosable variant of a body slot. Choosing it rules out the parts whose inGroup equals its
// denyGroup (0: rules out nothing).
struct MeshPart {
  engine::Ref<engine::SceneObject> mesh;
  std::vector<MaterialSet> alternativeMaterials;
  std::vector<engine::Ref<engine::SceneObject>> hideMeshes;
  std::vector<engine::Ref<engine::SceneObject>> showMeshes;
  int inGroup = 0;
  int denyGroup = 0;
  // As a scene names the objects: paths below the character, so that every copy of a template
  // finds its own meshes; resolved when the character wakes.
  std::string meshPath;
  std::vector<std::string> hidePaths, showPaths;
};

// Gives a generic character a random look when its scene starts: one mesh per body slot, chosen
// so that exclusion groups are honoured, and a random set of alternative materials for it.
class CharacterMeshSetup : public engine::Component {
 public:
  // Scene settings.
  std::vector<MeshPart> heads, hairs, upperBodies, lowerBodies, props, props2;
  bool randomize = true;
  // The groups ruled out by the parts chosen so far.
  std::vector<int> deniedGroups;

  const std::vector<MeshPart>& Heads() const { return heads; }
  void SetHeads(std::vector<MeshPart> value) { heads = std::move(value); }
  const std::vector<MeshPart>& Hairs() const { return hairs; }
  void SetHairs(std::vector<MeshPart> value) { hairs = std::move(value); }
  const std::vector<MeshPart>& UpperBodies() const { return upperBodies; }
  void SetUpperBodies(std::vector<MeshPart> value) { upperBodies = std::move(value); }
  const std::vector<MeshPart>& LowerBodies() const { return lowerBodies; }
  void SetLowerBodies(std::vector<MeshPart> value) { lowerBodies = std::move(value); }
  const std::vector<MeshPart>& Props() const { return props; }
  void SetProps(std::vector<MeshPart> value) { props = std::move(value); }
  const std::vector<MeshPart>& Props2() const { return props2; }
  void SetProps2(std::vector<MeshPart> value) { props2 = std::move(value); }

  // Clears the ruled-out groups and chooses every slot, in an order where earlier slots can rule
  // out parts of later ones: upper bodies, hairs, heads, props, props2, lower bodies.
  void RandomizeMeshes();
  // For a non-empty slot: hides every part and shows one at random.
  void RandomizeBodyMaterial(const std::vector<MeshPart>& meshParts);
  static void HideExisting(const std::vector<MeshPart>& meshes);
  // Shows one part that is not ruled out (nothing when all are) and applies one of its material
  // sets.
  void ShowRandom(const std::vector<MeshPart>& meshesRaw);

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool IsDenied(int group) const;
  void ResolvePaths(std::vector<MeshPart>& slot);
  void ApplyMaterials(const MeshPart& part);
};

}  // namespace Core
