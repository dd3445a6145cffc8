/*
 * Shows one chapter of a saved game as a cell with a status icon and a score, and reports taps on
 * it to its row. InitMe ties the cell to a row, slot and index; UpdateView then fills it from an
 * entry, or HideButton empties it. Both leave behind the content flag, chapter and status from
 * which a tap builds its info text. The entry itself is not kept but looked up through the row on
 * request.
 */
#include "game/shell/save_chapter_view.h"

#include "app/persistent_call.h"
#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "game/shell/color_swapper.h"
#include "game/shell/save_game_view.h"
#include "game/shell/scene_fields.h"
#include "ui/panels/scene_ref_field.h"

namespace {

using V = SaveChapterView;

const bool kRegistered = [] {
  using Core::Gui::SceneRefField;
  engine::TypeRegistry::Register<V>("SaveChapterView")
      .Field("closedIcon", SceneFields::ObjectField(&V::closedIcon))
      .Field("openIcon", SceneFields::ObjectField(&V::openIcon))
      .Field("replayIcon", SceneFields::ObjectField(&V::replayIcon))
      .Field("deleteIcon", SceneFields::ObjectField(&V::deleteIcon))
      .Field("scoreText", SceneRefField(&V::scoreText))
      .Field("colorSwapper", SceneRefField(&V::colorSwapper));
  // Makes the handler callable by name from a persistent call; the argument such a call carries is
  // ignored.
  Core::PersistentCall::RegisterMethod<V>(
      "OnChapterButtonClicked",
      [](V& view, const engine::Value&) { view.OnChapterButtonClicked(); });
  return true;
}();

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  // A reference that is unset or whose object is gone is skipped, so a cell may lack some of its
  // icons.
  if (engine::SceneObject* live = object.Get()) live->SetActive(active);
}

}  // namespace

ColorSwapper* SaveChapterView::SwappColor() const { return colorSwapper.Get(); }

SaveGameView* SaveChapterView::Row() const { return saveGameView_.Get(); }

// Goes through the row to its savegame on each call, so the result follows the savegame the row
// has now. Null for an emptied cell, a missing row or savegame, or an index past the end of the
// chapter list.
SaveChapterView::Entry* SaveChapterView::ChapterData() const {
  if (!hasContent_) return nullptr;
  SaveGameView* row = saveGameView_.Get();
  TolvanSavegame* savegame = row ? row->RelatedSavegame() : nullptr;
  if (!savegame || index_ >= savegame->ChapterData.size()) return nullptr;
  return &savegame->ChapterData[index_];
}

// Stores only where the cell belongs and redraws nothing; until a row is set, a tap just logs a
// warning.
void SaveChapterView::InitMe(SaveGameView* row, int slot, std::size_t index) {
  saveGameView_ = row;
  saveGameSlot_ = slot;
  index_ = index;
}

void SaveChapterView::UpdateView(const Entry& entry) {
  hasContent_ = true;
  // Chapter and status are copied because a tap reads these copies, not the savegame.
  chapter_ = entry.BelongToChapter;
  buttonLockStatus_ = entry.LockStatus;
  HideSaveDeleteMarker();
  const auto show = [this](const engine::Ref<engine::SceneObject>& icon) {
    // Icons are told apart by address, so the caller must pass the member itself; a copy would
    // match none and switch all three off.
    for (const auto* each : {&closedIcon, &openIcon, &replayIcon}) SetActive(*each, each == &icon);
  };
  switch (buttonLockStatus_) {
    case Status::Finished:
      show(replayIcon);
      break;
    case Status::Open:
      show(openIcon);
      break;
    case Status::Closed:
      show(closedIcon);
      break;
    case Status::None:
      break;  // no icon stands for it; the cell keeps the ones it shows
  }
  if (engine::ui::Text* text = scoreText.Get())
    text->SetText(std::to_string(entry.GetTotalBehaviorScore()));
}

void SaveChapterView::HideButton() {
  for (const auto* icon : {&closedIcon, &openIcon, &replayIcon}) SetActive(*icon, false);
  if (engine::ui::Text* text = scoreText.Get()) text->SetText("");
  // From here on ChapterData gives null, even though row and index are still set.
  hasContent_ = false;
  // An emptied cell has no status either, or a tap on it would speak of the chapter it showed.
  buttonLockStatus_ = Status::None;
  chapter_ = ScenarioMaster::Chapters::None;
}

void SaveChapterView::ShowSaveDeleteMarker() { SetActive(deleteIcon, true); }

void SaveChapterView::HideSaveDeleteMarker() { SetActive(deleteIcon, false); }

// Builds the text from its arguments alone: a heading, then a sentence for the status. Slot 2 with
// content and status Open gives a heading with "Save Game 2" and the chapter's name, then the hint
// to continue Game 2. Without content the heading asks the player to pick a button, and None adds
// nothing to it.
std::string SaveChapterView::InfoText(bool hasContent, int slot, ScenarioMaster::Chapters chapter,
                                      Status status) {
  std::string text =
      hasContent ? "<size=33>Save Game " + std::to_string(slot) + ": " +
                       ScenarioMaster::NameOf(chapter) + "</size> \n\n"
                 : "<size=33>Empty Save:</size> \n\nPlease select one of the colored buttons to "
                   "load/replay a game";
  switch (status) {
    case Status::Finished:
      text +=
          "You have already finished this chapter, but you can still replay it. \n\nScore and "
          "data from the chapters marked \"X\" will be deleted.";
      break;
    case Status::Open:
      text += "Click the \"Continue Button\" to continue Game " + std::to_string(slot) + ".";
      break;
    case Status::Closed:
      text +=
          "This chapter is currently locked since you have not completed one or more of the "
          "previous chapters in this savegame.";
      break;
    case Status::None:
      break;
  }
  return text;
}

void SaveChapterView::OnChapterButtonClicked() {
  SaveGameView* row = saveGameView_.Get();
  if (!row) {
    engine::Debug::LogWarning("SaveChapterView: the cell belongs to no row of the saved games",
                              this);
    return;
  }
  // An emptied cell is reported too; its reset flag and status yield just the "Empty Save"
  // heading.
  row->ChapterButtonSelected(this,
                             InfoText(hasContent_, saveGameSlot_, chapter_, buttonLockStatus_));
}
