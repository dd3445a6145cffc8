#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class SaveChapterView;
class SaveGameScreen;
class TolvanSavegame;

// One savegame's row of the saved-games table: a cell per chapter, in the order of the
// savegame's chapter entries.
class SaveGameView : public engine::Component {
 public:
  std::vector<engine::Ref<SaveChapterView>> saveChapterViews;

  // The savegame shown; none for an empty row or when the learner's record has gone.
  TolvanSavegame* RelatedSavegame() const { return relatedSavegame_.lock().get(); }
  SaveGameScreen* Screen() const;
  int Slot() const { return slot_; }

  // Collects the cells below the row (inactive ones too, in hierarchy order) and joins each to
  // the row and its slot number (from 1).
  void InitMe(SaveGameScreen* screen, int slot);
  // Remembers the savegame; its j-th chapter entry goes to cell j. Cells without an entry are
  // cleared.
  void UpdateView(const std::shared_ptr<TolvanSavegame>& savegame);
  // A cell was tapped: the screen selects it, then the tapped cell and every Finished cell after
  // it show the delete marker.
  void ChapterButtonSelected(SaveChapterView* cell, const std::string& infoText);
  // Clears the row: every cell shows nothing, and the row forgets its savegame.
  void HideAllButtons();
  void HideSaveDeleteMarkers();

 private:
  engine::Ref<SaveGameScreen> saveGameScreen_;
  std::weak_ptr<TolvanSavegame> relatedSavegame_;
  int slot_ = 0;
};
