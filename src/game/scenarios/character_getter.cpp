/*
 * Turns the scene's list of character objects into records of component references, and enters
 * each recorded character in the score tracker with a relation of 0. The field handler fills the
 * list, OnStart builds the records from it once, and name lookups and the size reset then work on
 * those records alone. A lookup made before OnStart therefore finds nothing, and objects added to
 * the list after it get no record.
 */
#include "game/scenarios/character_getter.h"

#include "characters/character.h"
#include "characters/expressions.h"
#include "characters/fuse_character_setup.h"
#include "characters/lipsync_manager.h"
#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/world_button.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<CharacterGetter>("CharacterGetter")
      .Field("characterObjects", [](CharacterGetter& getter, const nlohmann::json& value) {
        // Clearing comes first, so a repeated load replaces the list and a value that is not an
        // array leaves it empty.
        getter.characterObjects.clear();
        if (!value.is_array()) {
          engine::Debug::LogError("CharacterGetter: characterObjects must be a list of objects");
          return;
        }
        for (const auto& entry : value) {
          engine::SceneObject* object = engine::SceneFile::ResolveRef(entry);
          if (!object) {
            engine::Debug::LogWarning("CharacterGetter: no character object " + entry.dump());
            // A skipped entry leaves no gap: from A, unresolved, C the list becomes A, C, and C
            // sits at index 1.
            continue;
          }
          getter.characterObjects.emplace_back(object);
        }
      });
  return true;
}();

}  // namespace

void CharacterGetter::OnStart() { Build(); }

void CharacterGetter::Build() {
  if (built_) return;
  // Set even when the list is empty, so a later call cannot fill the records or duplicate the
  // tracker's entries.
  built_ = true;
  auto& tracker = TolvanScoreAndTagTracker::Instance();
  for (const auto& ref : characterObjects) {
    engine::SceneObject* object = ref.Get();
    if (!object) continue;
    TolvanCharacter record;
    record.Character = engine::Ref<Core::Character>(object->GetComponent<Core::Character>());
    record.FuseCharacterSetup =
        engine::Ref<Core::FuseCharacterSetup>(object->GetComponent<Core::FuseCharacterSetup>());
    record.Animator = engine::Ref<engine::Animator>(object->GetComponent<engine::Animator>());
    record.Expressions = engine::Ref<Core::Expressions>(object->GetComponent<Core::Expressions>());
    record.WorldButton =
        engine::Ref<WorldButton>(object->GetComponentInChildren<WorldButton>(true));
    record.LipsyncManager =
        engine::Ref<Core::LipsyncManager>(object->GetComponent<Core::LipsyncManager>());
    record.OriginalSize = object->GetTransform().localScale();
    tolvanCharacters_.push_back(record);
    tracker.charactersAndRealtions.push_back({record.Character, 0});
  }
}

// The pointer refers into the record vector, so it stays valid only while that vector is not
// resized.
CharacterGetter::TolvanCharacter* CharacterGetter::GetC(const std::string& characterName) {
  for (auto& record : tolvanCharacters_) {
    Core::Character* character = record.Character.Get();
    // The name is read from the live object at each call, so a renamed character is found under
    // its new name.
    if (character && character->Owner().Name() == characterName) return &record;
  }
  engine::Debug::LogError("Charcter " + characterName + " not found");
  return nullptr;
}

std::vector<CharacterGetter::TolvanCharacter>& CharacterGetter::GetAllTolvanCharacters() {
  return tolvanCharacters_;
}

void CharacterGetter::ResetAllToOrignialSize() {
  for (auto& record : tolvanCharacters_) {
    if (Core::Character* character = record.Character.Get())
      character->Owner().GetTransform().SetLocalScale(record.OriginalSize);
  }
}
