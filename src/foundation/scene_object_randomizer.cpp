/*
 * Shuffles placements by giving each recorded transform a random key, sorting the records by key
 * and writing them back to the objects in list order. Randomize works in two passes, reading every
 * transform before changing one, so no placement is overwritten before it is recorded. The
 * selected group decides how much of each record is applied.
 */
#include "foundation/scene_object_randomizer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/random.h"
#include "engine/core/scene_file.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "foundation/argument_exception.h"

namespace Core::Utilities {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<SceneObjectRandomizer>("Core.Utilities.SceneObjectRandomizer")
      .Field("objectsToRandomize",
             [](SceneObjectRandomizer& r, const nlohmann::json& v) {
               r.objectsToRandomize.clear();
               // The list was cleared above, so a value that is not an array leaves it empty.
               if (!v.is_array()) return;
               for (const auto& item : v) {
                 // An entry that is not an object becomes a null reference, which Randomize later
                 // leaves out.
                 r.objectsToRandomize.emplace_back(
                     item.is_object() ? engine::SceneFile::ResolveRef(item) : nullptr);
               }
             })
      .Field("parametersToRandomize", [](SceneObjectRandomizer& r, const nlohmann::json& v) {
        r.parametersToRandomize = static_cast<SceneObjectRandomizer::TransformGroups>(v.get<int>());
      });
  return true;
}();

struct ShuffledState {
  std::uint64_t keyHigh;  // a fresh random identifier orders the records
  std::uint64_t keyLow;
  TransformState state;
};

}  // namespace

void SceneObjectRandomizer::Randomize() {
  // Checked before anything is read or moved, so an unknown value throws with the scene unchanged.
  if (parametersToRandomize != TransformGroups::Position &&
      parametersToRandomize != TransformGroups::PositionAndRotation &&
      parametersToRandomize != TransformGroups::All) {
    throw ArgumentOutOfRangeException("parametersToRandomize", "Unknown transform group");
  }
  // Objects gone since the scene set them up keep no place in the shuffle.
  std::vector<engine::SceneObject*> objects;
  for (const auto& ref : objectsToRandomize) {
    if (engine::SceneObject* object = ref.Get()) objects.push_back(object);
  }
  std::vector<ShuffledState> records;
  records.reserve(objects.size());
  for (engine::SceneObject* object : objects) {
    const engine::Transform& t = object->GetTransform();
    // Records the whole transform whatever the group, because the choice is made when writing
    // back.
    records.push_back({engine::Random::NextUInt64(),
                       engine::Random::NextUInt64(),
                       {t.position(), t.eulerAngles(), t.localScale()}});
  }
  std::sort(records.begin(), records.end(), [](const ShuffledState& a, const ShuffledState& b) {
    // Compares the high halves first and the low halves only on a tie.
    return std::pair(a.keyHigh, a.keyLow) < std::pair(b.keyHigh, b.keyLow);
  });
  // Objects keep list order while the records are now sorted. For A, B, C with keys 7, 2, 5 the
  // records run B, C, A, so A takes B's placement, B takes C's and C takes A's. An object may also
  // draw its own.
  for (std::size_t i = 0; i < records.size(); ++i) {
    engine::Transform& t = objects[i]->GetTransform();
    const TransformState& state = records[i].state;
    t.SetPosition(state.Position);
    if (parametersToRandomize == TransformGroups::Position) continue;
    t.SetEulerAngles(state.Rotation);
    if (parametersToRandomize == TransformGroups::All) t.SetLocalScale(state.Scale);
  }
}

}  // namespace Core::Utilities
