#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sprite.h"
#include "engine/ui/copy_tracker.h"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace Core {

class Achievement;

// One achievement's progress, refreshed every frame: its title, score and target, and the icon
// of its current level.
class AchievementView : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> nameText;
  engine::Ref<engine::ui::Text> currentCountText;
  engine::Ref<engine::ui::Text> goalCountText;
  engine::Ref<engine::ui::Image> icon;
  engine::Ref<engine::ui::RectTransform> rect;
  // By level: 0 to 2, and 3 once certified. A shorter list shows its highest picture.
  std::vector<engine::SpritePtr> levelIcons;
  float lastCount = 0;

  const std::shared_ptr<Core::Achievement>& Achievement() const { return achievement_; }
  void SetAchievement(std::shared_ptr<Core::Achievement> value) { achievement_ = std::move(value); }
  engine::ui::RectTransform* Rect() const { return rect.Get(); }

  void Awake() override;
  void Update() override;

 private:
  std::shared_ptr<Core::Achievement> achievement_;
  bool warnedIcons_ = false;  // a level without its picture was logged
  engine::ui::CopyTracker copy_{this};
};

}  // namespace Core
