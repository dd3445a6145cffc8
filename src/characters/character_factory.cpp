/*
 * Copies template objects into the scene and places them at spawn points or at a position the
 * caller gives. The forms that can draw a spawn point go through RandomizeSpawn, and the index
 * forms check their index in TemplateAt. All of them end in Place, which makes the copy and
 * switches it on. Announcing is a separate step that only the spawn-point forms take. The spawn
 * points are collected once, in OnAwake, so objects added below the factory later are not used.
 */
#include "characters/character_factory.h"

#include <nlohmann/json.hpp>

#include "app/data_carrier.h"
#include "characters/character.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

const engine::Quaternion kNoRotation(1, 0, 0, 0);

const bool kRegistered = [] {
  // "templates": a list of {"ref": path}; an entry naming nothing stays empty and spawns nothing.
  engine::TypeRegistry::Register<CharacterFactory>("Core.CharacterFactory")
      .Field("templates", [](CharacterFactory& f, const nlohmann::json& v) {
        // Clearing comes first, so a value that is not a list leaves the factory without templates
        // rather than with the earlier ones.
        f.templates.clear();
        if (!v.is_array()) {
          engine::Debug::LogError(
              f.Owner().Name() + ".CharacterFactory.templates: a list of refs is expected", &f);
          return;
        }
        // Empty entries keep their place so that indexes match the scene's list: if the second of
        // three refs names nothing, the third is still template 2.
        for (const auto& entry : v) f.templates.emplace_back(engine::SceneFile::ResolveRef(entry));
      });
  return true;
}();

}  // namespace

void CharacterFactory::OnAwake() {
  spawnPoints.clear();
  std::vector<engine::SceneObject*> found;
  Owner().ForEachInHierarchy([&](engine::SceneObject& o) {
    // Objects that are already inactive are left out, so a spawn point switched off in the scene
    // is not used.
    if (&o != &Owner() && o.activeInHierarchy()) found.push_back(&o);
  });
  // Switched off only once all are listed: an inactive parent would hide its children.
  for (engine::SceneObject* point : found) {
    spawnPoints.emplace_back(point);
    point->SetActive(false);
  }
}

int CharacterFactory::RandomizeSpawn() {
  const int count = static_cast<int>(spawnPoints.size());
  if (count == 0) {
    engine::Debug::LogWarning("CharacterFactory has no spawn points", this);
    return -1;
  }
  int index = engine::Random::Range(0, count);
  // With one point the redraw would never end, since 0 is the only index, and with two the points
  // would merely alternate. With three points and a last index of 1, the loop draws until it gets
  // 0 or 2. The initial -1 matches no index, so the first draw always stands.
  if (count > 2) {
    while (index == previousRandomIndex) index = engine::Random::Range(0, count);
  }
  previousRandomIndex = index;
  return index;
}

engine::SceneObject* CharacterFactory::TemplateAt(int character) {
  if (character < 0 || character >= static_cast<int>(templates.size())) {
    engine::Debug::LogError("CharacterFactory has no template " + std::to_string(character) +
                                " (it has " + std::to_string(templates.size()) + ")",
                            this);
    return nullptr;
  }
  engine::SceneObject* original = templates[character].Get();
  if (!original) {
    engine::Debug::LogError("CharacterFactory template " + std::to_string(character) + " is gone",
                            this);
  }
  return original;
}

engine::SceneObject* CharacterFactory::Place(const engine::SceneObject& original,
                                             const engine::Vector3& position,
                                             const engine::Quaternion& rotation) {
  engine::SceneObject* spawned = engine::Instantiate(original, position, rotation);
  if (spawned) spawned->SetActive(true);
  return spawned;
}

void CharacterFactory::Announce(engine::SceneObject& spawned) {
  // The message goes out even when the copy has no Character; its payload is then null.
  DataCarrier::Instance().MessageBus().SendMessage(MessageSystem::Message::Type::CHARACTER_SPAWNED,
                                                   spawned.GetComponent<Character>());
}

engine::SceneObject* CharacterFactory::CreateCharacter(int character) {
  engine::SceneObject* original = TemplateAt(character);
  if (!original) return nullptr;
  // The template is checked before this draw, so a refused index leaves previousRandomIndex as it
  // was.
  const int index = RandomizeSpawn();
  engine::SceneObject* point = index >= 0 ? spawnPoints[index].Get() : nullptr;
  if (!point) {
    engine::Debug::LogError("CharacterFactory: no spawn point to place " + original->Name(), this);
    return nullptr;
  }
  engine::SceneObject* spawned = Place(*original, point->GetTransform().position(), kNoRotation);
  if (spawned) Announce(*spawned);
  return spawned;
}

engine::SceneObject* CharacterFactory::CreateRandomCharacter() {
  // Without templates the range is empty, and TemplateAt refuses the resulting index with its
  // error.
  return CreateCharacter(engine::Random::Range(0, static_cast<int>(templates.size())));
}

engine::SceneObject* CharacterFactory::CreateCharacter(const std::string& character,
                                                       engine::SceneObject* spawnPoint) {
  const engine::SceneObject* original = nullptr;
  for (const auto& candidate : templates) {
    if (candidate && candidate->Name() == character) {
      original = candidate.Get();
      break;
    }
  }
  // A point is drawn only once the name is known, so an unknown name does not disturb
  // previousRandomIndex.
  if (original && !spawnPoint) {
    const int index = RandomizeSpawn();
    spawnPoint = index >= 0 ? spawnPoints[index].Get() : nullptr;
  }
  engine::SceneObject* spawned = original && spawnPoint
                                     ? Place(*original, spawnPoint->GetTransform().position(),
                                             spawnPoint->GetTransform().rotation())
                                     : nullptr;
  // This one warning serves an unknown name, a missing spawn point and a failed copy alike.
  if (!spawned) {
    engine::Debug::LogWarning("Trying to spawn non existent character: " + character, this);
    return nullptr;
  }
  Announce(*spawned);
  return spawned;
}

engine::SceneObject* CharacterFactory::CreateCharacter(int character,
                                                       engine::SceneObject* position) {
  if (!position) {
    engine::Debug::LogError(
        "CharacterFactory: no position given for template " + std::to_string(character), this);
    return nullptr;
  }
  // Only the object's position is passed on; its rotation is not used, unlike in the form that
  // takes a name.
  return CreateCharacter(character, position->GetTransform().position());
}

engine::SceneObject* CharacterFactory::CreateCharacter(int character,
                                                       const engine::Vector3& position) {
  engine::SceneObject* original = TemplateAt(character);
  return original ? Place(*original, position, kNoRotation) : nullptr;
}

}  // namespace Core
