#pragma once

#include <cstddef>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/tolvan_savegame.h"

class ColorSwapper;
class SaveGameView;

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Text;
}

// One chapter's cell in a row of the saved-games table: an icon for the chapter's status, its
// behaviour-score total and the delete marker "X" of a replay. A tap builds the information text
// of the cell and hands it to the row.
class SaveChapterView : public engine::Component {
 public:
  using Status = ScenarioMaster::ChapterLockStatus;
  using Entry = TolvanSavegame::ChapterScoreAndTags;

  // Scene data.
  engine::Ref<engine::SceneObject> closedIcon, openIcon, replayIcon, deleteIcon;
  engine::Ref<engine::ui::Text> scoreText;
  engine::Ref<ColorSwapper> colorSwapper;

  Status ButtonLockStatus() const { return buttonLockStatus_; }
  ColorSwapper* SwappColor() const;
  // The shown entry, read through the row's savegame; none when the cell shows nothing or the
  // savegame has gone.
  Entry* ChapterData() const;
  bool HasContent() const { return hasContent_; }
  int SaveGameSlot() const { return saveGameSlot_; }
  SaveGameView* Row() const;

  // Joins the cell to its row: the row's slot number (from 1) and the cell's place in the row,
  // which is the place of the chapter entry it shows.
  void InitMe(SaveGameView* row, int slot, std::size_t index);
  // Shows the entry: its status as exactly one icon, its score, no delete marker.
  void UpdateView(const Entry& entry);
  // Shows nothing: no icon, no score, no status.
  void HideButton();
  void ShowSaveDeleteMarker();
  void HideSaveDeleteMarker();

  // UI entry: the cell was tapped.
  void OnChapterButtonClicked();

  // What the information text says of a cell: the slot and chapter (or that the save is empty),
  // then what the status allows.
  static std::string InfoText(bool hasContent, int slot, ScenarioMaster::Chapters chapter,
                              Status status);

 private:
  engine::Ref<SaveGameView> saveGameView_;
  Status buttonLockStatus_ = Status::None;
  bool hasContent_ = false;
  int saveGameSlot_ = 0;
  std::size_t index_ = 0;
  ScenarioMaster::Chapters chapter_ = ScenarioMaster::Chapters::None;
};
