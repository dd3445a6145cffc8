#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace Core {
class AchievementManager;
}

// Turns the module's achievements document into the scene's achievements: when it starts it
// reads the document in the session's language, builds every achievement in it, hooks the
// handlers the scene lists and adds them to the achievement manager on its own object, else the
// hub's. A missing or malformed document, or a scene without a manager, is logged and the scene
// runs on without achievements.
class TolvanAchievementSetup : public engine::Component {
 public:
  // One hook adds `points` to the achievement keyed `achievement` for every SCORE of the key
  // `score` with a value above 0 (a penalty earns nothing), every dialog tag `tag` and every
  // TRIGGER of the reaction key `trigger`, while achievements are enabled. A hook names one or
  // more of them.
  struct Hook {
    std::string achievement;
    std::string score;
    std::string tag;
    std::string trigger;
    float points = 1;
  };

  // Scene settings.
  std::vector<Hook> hooks;
  bool createPanels = true;
  bool panelsVisibleFromStart = true;

 protected:
  void Start() override;

 private:
  Core::AchievementManager* FindManager() const;
};
