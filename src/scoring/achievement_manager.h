#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/message.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

namespace Core {

class Achievement;
class AchievementView;
class ScoreRenderer;
class Summary;

// Owns the achievements of a scene: registers itself as the hub's achievement manager when it
// wakes and switches achievements on when it starts; ticks them every frame, binds one view panel
// to each and awards every completed level with an award box, one box at a time, later awards
// waiting until the shown box is gone. It also opens and closes the end-of-play summary. The
// storyline switches it off while it restores a previous state; the console finds achievements by
// title or key, the session reporting reads the list. Main thread only.
class AchievementManager : public engine::Component {
 public:
  using AchievementPtr = std::shared_ptr<Achievement>;
  // The token texts of the award box: before the title, and the call to go on after it.
  static constexpr const char* kBadgeToken = "AchievementBadge1";
  static constexpr const char* kBadgeNextToken = "AchievementBadge2";

  // Scene settings. The template object carrying an award box; without it no award is shown.
  engine::Ref<engine::SceneObject> awardBox;
  // The first panel is bound to the first achievement and is the template of the later ones.
  std::vector<engine::Ref<AchievementView>> achPanels;
  // Optional.
  engine::Ref<Summary> achievementSummary;

  // While false no achievement reacts to messages or awards a score.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }

  // Appends the achievement (a null one is refused with a warning); with `createPanel` it gets a
  // panel, shown or hidden by `visibleFromStart`.
  void AddAchievement(AchievementPtr achievement, bool createPanel = false,
                      bool visibleFromStart = false);
  // Binds the first panel for the first call, a clone of it for every later one. Nothing without
  // panels.
  void CreateAchPanelFor(const AchievementPtr& achievement, bool visibleFromStart);
  // In the order added.
  const std::vector<AchievementPtr>& GetAchievements() const { return achievements_; }
  // The first achievement whose key is exactly `systemName`, or null.
  AchievementPtr GetAchievementBySystemName(const std::string& systemName) const;
  // The first achievement whose current level's title is exactly `title`, or null.
  AchievementPtr GetAchievementByTitle(const std::string& title) const;
  // The first panel bound to that very achievement, or null.
  AchievementView* GetPanelForAchievement(const AchievementPtr& achievement) const;

  // "%" shows every panel; a key shows the panel of its achievement, when both exist.
  void DisplayAchievement(const std::string& systemName);
  void HideAchievementPanels();
  // Shows the summary, hides the panels and puts the default cursor back at once.
  void DisplaySummary(int highScore, const std::vector<std::shared_ptr<ScoreRenderer>>& scores,
                      const std::vector<AchievementPtr>* achievements, const std::string& comment);
  void HideSummary();
  // Forgets the panel (it is not destroyed).
  void AwardFailed(AchievementView* panel);

  // The one or two achievements furthest behind, by current level (ties keep the list order):
  // absent with fewer than two or, from four on, when all stand at the same level.
  std::optional<std::vector<AchievementPtr>> GetWorstAchievements() const;
  // Shows the award box for the level just completed, or queues the award while a box is shown.
  void AwardCompletedLevel(const AchievementPtr& achievement);

  // Waiting awards, oldest first.
  const std::deque<AchievementPtr>& AwardQueue() const { return awardQueue_; }
  // The award box being shown, or null once it has gone.
  engine::SceneObject* ActiveBox() const { return activeBox_.Get(); }

 protected:
  void Awake() override;
  void Start() override;
  // Runs every achievement's update in list order, then starts at most one waiting award.
  void Update() override;

 private:
  void OnLevelChanged(const MessageSystem::MessageData& payload);
  static void ShowPanel(AchievementView* panel, bool visible);

  std::vector<AchievementPtr> achievements_;
  std::deque<AchievementPtr> awardQueue_;
  engine::Ref<engine::SceneObject> activeBox_;
  int achViewCount_ = 0;
  bool enabled_ = false;
  bool warnedNoAwardBox_ = false;
};

}  // namespace Core
