#include "scoring/achievement_manager.h"

#include "app/brisdal_sim.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "scoring/achievement.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<AchievementManager>("Core.AchievementManager");
  return true;
}();

}  // namespace

void AchievementManager::Awake() {
  if (BrisdalSim* hub = BrisdalSim::Instance()) hub->SetAchievementManager(this);
}

void AchievementManager::Start() {
  // Achievements added before the start step (by a scene component's wake step) are kept.
  enabled_ = true;
}

void AchievementManager::Update() {
  // A copy: an update handler may add achievements.
  const std::vector<AchievementPtr> achievements = achievements_;
  for (const auto& achievement : achievements) achievement->Update();
}

void AchievementManager::AddAchievement(AchievementPtr achievement) {
  if (!achievement) {
    engine::Debug::LogWarning("AchievementManager.AddAchievement ~ no achievement given", this);
    return;
  }
  achievements_.push_back(std::move(achievement));
}

AchievementManager::AchievementPtr AchievementManager::GetAchievementBySystemName(
    const std::string& systemName) const {
  for (const auto& achievement : achievements_)
    if (achievement->SystemName() == systemName) return achievement;
  return nullptr;
}

AchievementManager::AchievementPtr AchievementManager::GetAchievementByTitle(
    const std::string& title) const {
  for (const auto& achievement : achievements_)
    if (achievement->Title() == title) return achievement;
  return nullptr;
}

}  // namespace Core
