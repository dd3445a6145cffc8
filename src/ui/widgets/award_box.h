#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sprite.h"
#include "engine/ui/copy_tracker.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Core {

// A short-lived pop-up for a medal just won: shows its text and medal for five seconds, then its
// object goes a second later.
class AwardBox : public engine::Component {
 public:
  static constexpr float kLifeTime = 5.0f;
  static constexpr float kDestroyDelay = 1.0f;

  engine::Ref<engine::ui::Text> achName;
  engine::Ref<engine::ui::Image> medalImage;
  // By level: 0 to 2, and 3 once certified. A shorter list shows its highest medal.
  std::vector<engine::SpritePtr> medals;

  float LifeTime() const { return lifeTime_; }
  void SetLifeTime(float value) { lifeTime_ = value; }
  const std::string& Text() const { return text_; }
  void SetText(std::string value) { text_ = std::move(value); }
  int Level() const { return level_; }
  void SetLevel(int value) { level_ = value; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  float lifeTime_ = 0;
  std::string text_;
  int level_ = 0;
  bool warnedMedals_ = false;  // a level without its medal picture was logged
  engine::ui::CopyTracker copy_{this};
};

}  // namespace Core
