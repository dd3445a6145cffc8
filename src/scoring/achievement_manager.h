#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace Core {

class Achievement;

// Owns the achievements of a scene: registers itself as the hub's achievement manager when it
// wakes and switches achievements on when it starts. The storyline switches it off while it
// restores a previous state; the console finds achievements by title or key, the session
// reporting reads the list. Main thread only.
class AchievementManager : public engine::Component {
 public:
  using AchievementPtr = std::shared_ptr<Achievement>;

  // While false no achievement reacts to messages or awards a score.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }

  // Appends the achievement; a null one is refused with a warning.
  void AddAchievement(AchievementPtr achievement);
  // In the order added.
  const std::vector<AchievementPtr>& GetAchievements() const { return achievements_; }
  // The first achievement whose key is exactly `systemName`, or null.
  AchievementPtr GetAchievementBySystemName(const std::string& systemName) const;
  // The first achievement whose current level's title is exactly `title`, or null.
  AchievementPtr GetAchievementByTitle(const std::string& title) const;

 protected:
  void Awake() override;
  void Start() override;
  // Runs every achievement's update, in list order.
  void Update() override;

 private:
  std::vector<AchievementPtr> achievements_;
  bool enabled_ = false;
};

}  // namespace Core
