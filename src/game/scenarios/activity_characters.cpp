/*
 * Keeps the scene's list of activity setups and finds them by the name of the object they sit on.
 * The list is filled from scene data by the registered field. Both name lookups go through
 * GetAllActivityCharacterSetups, so references that resolve to nothing drop out in that one place.
 */
#include "game/scenarios/activity_characters.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/activity_base.h"
#include "game/shell/scene_fields.h"

namespace ActivitySystem {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ActivityCharacters>("ActivitySystem.ActivityCharacters")
      .Field("activityCharacters", [](ActivityCharacters& list, const nlohmann::json& value) {
        // Setting the field again replaces the earlier entries instead of adding to them; entries
        // without the component are left out.
        list.activityCharacters.clear();
        for (const auto& entry : value) {
          if (auto setup = SceneFields::ComponentOf<ActivityCharacterSetup>(entry))
            list.activityCharacters.push_back(setup);
        }
      });
  return true;
}();

}  // namespace

std::vector<ActivityCharacterSetup*> ActivityCharacters::GetAllActivityCharacterSetups() const {
  std::vector<ActivityCharacterSetup*> setups;
  for (const auto& ref : activityCharacters) {
    if (ActivityCharacterSetup* setup = ref.Get()) setups.push_back(setup);
  }
  return setups;
}

ActivityCharacterSetup* ActivityCharacters::GetActivityCharacterSetupFor(
    const std::string& name) const {
  for (ActivityCharacterSetup* setup : GetAllActivityCharacterSetups()) {
    if (setup->Owner().Name() == name) return setup;
  }
  return nullptr;
}

ActivityBase* ActivityCharacters::GetCurrentActivityByNpcName(const std::string& name) const {
  const ActivityCharacterSetup* setup = GetActivityCharacterSetupFor(name);
  return setup ? setup->CurrentActivty() : nullptr;
}

}  // namespace ActivitySystem
