#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/sprite.h"
#include "engine/tween/tweener_handle.h"
#include "game/scenarios/scenario_master.h"

class ChapterButton;
class ChapterState;

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// The game scene's chapter menu on "MainMenuPanel": one button per chapter, marked by the
// chapter's lock status, a selection, and a start button whose face tells whether the selected
// chapter can be started.
class MainMenuScript : public engine::Component {
 public:
  // Icons and colours of the menu (scene data). warningColor has no use in the menu.
  struct CapterButtonDesignData {
    engine::SpritePtr savedIcon, openIcon, closedIcon;
    engine::Color savedColor = engine::Color::White(), openColor = engine::Color::White(),
                  closedColor = engine::Color::White(), warningColor = engine::Color::White(),
                  selectedColor = engine::Color::White(), notSelectedColor = engine::Color::White();
  };
  // How a lock status shows on a chapter button and on the start button.
  struct StatusLook {
    engine::Color color;
    engine::SpritePtr icon;
    std::string caption;
  };

  static constexpr const char* kClickClip = "hihat";
  static constexpr const char* kStartButtonPanel = "MainMenuStartButton";
  static constexpr const char* kDropdownPanel = "ScenarioDropdown";
  static constexpr float kTurnOutSeconds = 0.1f;
  static constexpr float kTurnBackSeconds = 0.5f;

  // Scene data.
  // The start button's object; its transform is what the start-button animation turns.
  engine::Ref<engine::SceneObject> startButton;
  engine::Ref<engine::ui::Image> startButtonImage;
  engine::Ref<engine::ui::Image> startButtonImageToColor;
  engine::Ref<engine::ui::Text> startButtonText;
  CapterButtonDesignData chapterButtonDesign;

  // State.
  engine::Ref<ChapterState> selectedChapterState;
  std::vector<engine::Ref<ChapterButton>> chapterButtons;

  const CapterButtonDesignData& ChapterButtonDesign() const { return chapterButtonDesign; }
  void SetChapterButtonDesign(const CapterButtonDesignData& design) {
    chapterButtonDesign = design;
  }

  // The look of a lock status; none for a status without one (None), which keeps what shows.
  std::optional<StatusLook> LookOf(ScenarioMaster::ChapterLockStatus status) const;

  void SelectChapter(ChapterState* chapterState);
  // Refreshes the look of every active chapter button below the menu.
  void UpdateChapterButtons();
  // UI entries of the start button: start the selected chapter when it is Open; the first also
  // hides the start button's panel.
  void PlayChapter();
  void PlayChapterAnyway();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void BuildStartButtonAnimation();
  // False (with a log line) when no chapter is selected or it is not Open.
  bool SelectionIsOpen(const char* entry) const;

  engine::TweenerHandle<engine::Vector3> startButtonStarTweener, startButtonEndTweener;
  int startClickSubscription_ = -1;
};
