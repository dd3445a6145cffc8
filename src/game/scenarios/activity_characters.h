#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "foundation/highlander.h"
#include "game/scenarios/activity_character_setup.h"

namespace ActivitySystem {

class ActivityBase;

// The scene's crew members who go through activities, found by their object names.
class ActivityCharacters : public Core::Utilities::Highlander<ActivityCharacters> {
 public:
  // Scene setting.
  std::vector<engine::Ref<ActivityCharacterSetup>> activityCharacters;

  std::vector<ActivityCharacterSetup*> GetAllActivityCharacterSetups() const;
  // The first setup whose object is named `name`; null when there is none.
  ActivityCharacterSetup* GetActivityCharacterSetupFor(const std::string& name) const;
  // That setup's current activity; null without the setup or an activity.
  ActivityBase* GetCurrentActivityByNpcName(const std::string& name) const;
};

}  // namespace ActivitySystem
