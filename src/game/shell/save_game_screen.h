#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/shell/tolvan_savegame.h"

class SaveChapterView;
class SaveGameView;
class TolvanUser;

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Text;
}

// The menu's table of the learner's savegames (on the panel "SaveGamesScreen"): a row per
// savegame with its total score and date, a cell per chapter, an information text, and buttons
// to continue a savegame or to replay a finished chapter. Replaying resets the chapter and every
// one after it in that savegame. Both make the savegame current and start the game scene.
class SaveGameScreen : public engine::Component {
 public:
  static constexpr const char* kDefaultInfoText =
      "<size=33>Your saved games:</size> \n\nHere you can continue or replay chapters in ongoing "
      "games.\n\nTry clicking on the icons in the table to get more information.";

  // Scene data.
  engine::Ref<engine::SceneObject> totalScoreContainer;  // one text per slot below it
  engine::Ref<engine::SceneObject> datesContainer;       // one text per slot below it
  engine::Ref<engine::ui::Text> saveGameInfoText;
  engine::Ref<engine::SceneObject> continueButton, replayButton, startNewButton;

  // Collected by InitMe.
  std::vector<engine::Ref<SaveGameView>> saveGameViews;
  std::vector<engine::Ref<engine::ui::Text>> totalScoreTexts, dateTexts;

  // The selection.
  engine::Ref<SaveChapterView> selectedChapterView;
  engine::Ref<SaveGameView> selectedSaveGameView;

  // Collects the rows (inactive ones too, in hierarchy order), the total and date texts, and
  // hides the three buttons. Runs by itself before the screen's first use.
  void InitMe();
  // Shows the current learner's savegames row by row and clears the rows left over; the
  // information text is `rightText`, or the screen's own text when that is empty.
  void UpdateSaveScreenView(const std::string& rightText);
  // The selected row's savegame becomes current and the game starts; it resumes at the
  // savegame's open chapter.
  void ContinueSelectedChapter();
  // The selected (finished) chapter and every chapter after it in the selected savegame start
  // over; the record is stored, the savegame becomes current and the game starts.
  void ReplaySelectedChapter();
  // A cell of a row was tapped: it becomes the selection, the information text shows
  // `infoText`, and the buttons follow the cell's status.
  void ChapterButtonSelected(SaveGameView* row, SaveChapterView* cell, const std::string& infoText);

  bool Initialised() const { return initialised_; }

  // A savegame's date as the table shows it: day/month hour:minute, no leading zeros.
  static std::string DateText(TolvanSavegame::TimePoint when);

 protected:
  void Start() override;

 private:
  void InitOnce();
  // Shows that one of the continue, replay and start-new buttons and hides the others; none
  // hides all three.
  void ShowOnlyButton(const engine::Ref<engine::SceneObject>* shown);
  // The selected row's savegame, when it is one of the current learner's (`user`); none, with a
  // line saying why, otherwise.
  TolvanSavegame* SelectedSavegame(const char* entry, TolvanUser*& user) const;
  // Makes the savegame current and starts the game through the menu's controller.
  void StartWith(TolvanUser& user, TolvanSavegame& savegame, const char* entry);

  bool initialised_ = false;
};
