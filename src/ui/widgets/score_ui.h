#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sprite.h"
#include "engine/ui/copy_tracker.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "player/flash_color_ui.h"

namespace Core {

class ScoreRenderer;

// One score category on the score-bar panel: its localised name, a fill for its share of the
// category's maximum score, and an icon. It shows the state at assignment.
class ScoreUiBar : public engine::Component {
 public:
  ScoreUiBar() = default;
  // A clone points at its own texts and images.
  ScoreUiBar(const ScoreUiBar& other);

  engine::Ref<engine::ui::Text> scoreNameText;
  engine::Ref<engine::ui::Image> scoreBar;
  engine::Ref<engine::ui::RectTransform> rect;
  engine::Ref<engine::ui::Image> iconImage;
  engine::Ref<engine::ui::Text> number;  // for variants; not written here
  float targetFillAmount = 0;
  float fillVelocity = 0;  // for variants; not used here
  float lastFillAmmount = 0;
  // The colour blinker on the bar's object, taken at assignment; kept for variants.
  engine::Ref<FlashColorUi> blinker;

  // The category shown (the readout's name; readouts are shared objects the bar does not keep).
  const std::string& ScoreName() const { return scoreName_; }

  virtual void AssignScoreRenderer(const ScoreRenderer& scoreRenderer, engine::SpritePtr icon);

 protected:
  void Awake() override;

 private:
  engine::ui::CopyTracker copy_{this};
  std::string scoreName_;
};

// The score-bar panel of a scene: hands out the bar the scene provides for the first category and
// a clone of it for every further one. Registers itself with the hub when it wakes.
class ScoreUi : public engine::Component {
 public:
  std::vector<engine::Ref<ScoreUiBar>> scoreBars;
  // One per bar in creation order; may be shorter.
  std::vector<engine::SpritePtr> scoreIcons;
  int BarCount() const { return barCount_; }

  void AddBar(const ScoreRenderer& scoreRenderer);

 protected:
  void Awake() override;

 private:
  int barCount_ = 0;
};

}  // namespace Core
