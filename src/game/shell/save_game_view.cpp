/*
 * Fills one table row from a savegame and turns a tap on a cell into a selection plus delete
 * markers. InitMe has to run first, since the other methods work on the cells it collects.
 * UpdateView then maps chapter entries to cells by position, and taps go up to the screen. The
 * savegame is held weakly, so the row does not keep it alive.
 */
#include "game/shell/save_game_view.h"

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/shell/save_chapter_view.h"
#include "game/shell/save_game_screen.h"
#include "game/shell/tolvan_savegame.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<SaveGameView>("SaveGameView");
  return true;
}();

}  // namespace

SaveGameScreen* SaveGameView::Screen() const { return saveGameScreen_.Get(); }

void SaveGameView::InitMe(SaveGameScreen* screen, int slot) {
  saveGameScreen_ = screen;
  slot_ = slot;
  saveChapterViews.clear();
  for (SaveChapterView* cell : Owner().GetComponentsInChildren<SaveChapterView>(true)) {
    // The size is read before the cell is appended, so cells get the indices 0, 1, 2 in order.
    cell->InitMe(this, slot, saveChapterViews.size());
    saveChapterViews.emplace_back(cell);
  }
}

void SaveGameView::UpdateView(const std::shared_ptr<TolvanSavegame>& savegame) {
  relatedSavegame_ = savegame;
  const std::size_t entries = savegame ? savegame->ChapterData.size() : 0;
  if (entries > saveChapterViews.size()) {
    engine::Debug::LogWarning("SaveGameView: row " + std::to_string(slot_) + " has " +
                                  std::to_string(saveChapterViews.size()) + " cells for " +
                                  std::to_string(entries) + " chapters; the rest are not shown",
                              this);
  }
  for (std::size_t j = 0; j < saveChapterViews.size(); ++j) {
    SaveChapterView* cell = saveChapterViews[j].Get();
    if (!cell) continue;
    if (j < entries) {
      cell->UpdateView(savegame->ChapterData[j]);
    } else {
      cell->HideButton();
      cell->HideSaveDeleteMarker();
    }
  }
}

void SaveGameView::ChapterButtonSelected(SaveChapterView* cell, const std::string& infoText) {
  if (SaveGameScreen* screen = saveGameScreen_.Get()) {
    screen->ChapterButtonSelected(this, cell, infoText);
  } else {
    engine::Debug::LogWarning("SaveGameView: the row belongs to no saved-games screen", this);
  }
  // The flag turns true at the tapped cell and stays true. With five cells and cell 2 tapped,
  // cells 2, 3 and 4 are considered; the tapped cell too needs content and Finished status to get
  // its marker.
  bool fromTapped = false;
  for (const engine::Ref<SaveChapterView>& ref : saveChapterViews) {
    SaveChapterView* each = ref.Get();
    if (!each) continue;
    fromTapped = fromTapped || each == cell;
    if (fromTapped && each->HasContent() &&
        each->ButtonLockStatus() == SaveChapterView::Status::Finished) {
      each->ShowSaveDeleteMarker();
    }
  }
}

void SaveGameView::HideAllButtons() {
  relatedSavegame_.reset();
  for (const engine::Ref<SaveChapterView>& ref : saveChapterViews) {
    if (SaveChapterView* cell = ref.Get()) cell->HideButton();
  }
}

void SaveGameView::HideSaveDeleteMarkers() {
  for (const engine::Ref<SaveChapterView>& ref : saveChapterViews) {
    if (SaveChapterView* cell = ref.Get()) cell->HideSaveDeleteMarker();
  }
}
