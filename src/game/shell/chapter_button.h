#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/scenarios/scenario_master.h"

class ChapterState;
class MainMenuScript;

namespace Core::Utilities {
class IDeferredExecution;
}
namespace engine::ui {
class Image;
}

// One chapter's button in the chapter menu: it shows the chapter's lock status and selects the
// chapter when clicked. A button on the same object calls ChapterButtonClicked.
class ChapterButton : public engine::Component {
 public:
  // Scene data.
  ScenarioMaster::Chapters belongToChapter = ScenarioMaster::Chapters::None;
  engine::Ref<engine::ui::Image> backGroundImage;
  engine::Ref<engine::ui::Image> iconImage;
  engine::Ref<engine::ui::Image> imageToColor;

  // State: looked up when the button starts, and set by the menu when it starts.
  engine::Ref<ChapterState> chapterState;
  engine::Ref<MainMenuScript> mainMenuScript;

  ChapterState* ChapterStateLink() const;
  void SetChapterStateLink(ChapterState* state);
  engine::ui::Image* BackGroundImage() const;
  MainMenuScript* MenuScript() const;
  void SetMenuScript(MainMenuScript* menu);

  // UI entry: selects this button's chapter in the menu.
  void ChapterButtonClicked();
  // Shows the lock status; an Open chapter then selects itself.
  void SetButtonState();
  void SetSelectedColor();
  void SetNotSelectedColor();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Asks the chapter state manager for this button's state while it has none.
  bool LookUpState();

  std::shared_ptr<Core::Utilities::IDeferredExecution> waitForMenu_;
  int clickSubscription_ = -1;
};
