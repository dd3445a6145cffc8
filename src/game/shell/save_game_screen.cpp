/*
 * Fills the saved-games table from the current learner's record and turns a tapped cell into a
 * game start. Rows, total texts and date texts are parallel lists: index i in each of them shows
 * the savegame at index i of the record. They are collected once, before the first fill. A tap
 * reaches ChapterButtonSelected, which keeps the row and cell as references and picks the button
 * to show. Continue and replay read that selection later and check it against the record of that
 * moment, since the record may have been replaced meanwhile; both end in StartWith.
 */
#include "game/shell/save_game_screen.h"

#include "app/persistent_call.h"
#include "engine/core/date_text.h"
#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "game/shell/color_swapper.h"
#include "game/shell/save_chapter_view.h"
#include "game/shell/save_game_view.h"
#include "game/shell/scene_fields.h"
#include "game/shell/tolvan_login_screen.h"
#include "game/shell/tolvan_user.h"
#include "game/shell/tolvan_user_handler.h"
#include "ui/panels/scene_ref_field.h"

namespace {

using S = SaveGameScreen;
using Status = ScenarioMaster::ChapterLockStatus;

// The lambda runs once, when this constant is initialised, so the type, its fields and its
// callable methods are registered without a call from elsewhere.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<S>("SaveGameScreen")
      .Field("totalScoreContainer", SceneFields::ObjectField(&S::totalScoreContainer))
      .Field("datesContainer", SceneFields::ObjectField(&S::datesContainer))
      .Field("saveGameInfoText", Core::Gui::SceneRefField(&S::saveGameInfoText))
      .Field("continueButton", SceneFields::ObjectField(&S::continueButton))
      .Field("replayButton", SceneFields::ObjectField(&S::replayButton))
      .Field("startNewButton", SceneFields::ObjectField(&S::startNewButton));
  using Core::PersistentCall;
  PersistentCall::RegisterMethod<S>("InitMe",
                                    [](S& screen, const engine::Value&) { screen.InitMe(); });
  // The one registered call that uses its argument: it is turned into text and becomes the
  // information text, with empty text selecting the default.
  PersistentCall::RegisterMethod<S>(
      "UpdateSaveScreenView",
      [](S& screen, const engine::Value& text) { screen.UpdateSaveScreenView(text.ToString()); });
  PersistentCall::RegisterMethod<S>("ContinueSelectedChapter", [](S& screen, const engine::Value&) {
    screen.ContinueSelectedChapter();
  });
  PersistentCall::RegisterMethod<S>("ReplaySelectedChapter", [](S& screen, const engine::Value&) {
    screen.ReplaySelectedChapter();
  });
  return true;
}();

// The texts below a container, in hierarchy order; none without the container.
std::vector<engine::Ref<engine::ui::Text>> TextsBelow(engine::SceneObject* container) {
  std::vector<engine::Ref<engine::ui::Text>> texts;
  if (!container) return texts;
  // The search with `true` takes in inactive objects and can also return a text on the container
  // itself, which would shift the later texts by one row; hence the owner check below.
  for (engine::ui::Text* text : container->GetComponentsInChildren<engine::ui::Text>(true)) {
    if (&text->Owner() != container) texts.emplace_back(text);
  }
  return texts;
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (engine::SceneObject* live = object.Get()) live->SetActive(active);
}

// A table with fewer texts than rows is allowed: an index past the end, or a text that has gone,
// is skipped.
void SetText(const std::vector<engine::Ref<engine::ui::Text>>& texts, std::size_t i,
             const std::string& value) {
  if (i >= texts.size()) return;
  if (engine::ui::Text* text = texts[i].Get()) text->SetText(value);
}

// Null in two cases: there is no handler, or the handler has no user. Callers must check the
// result.
TolvanUser* CurrentUser() {
  return TolvanUserHandler::Exists() ? TolvanUserHandler::Instance().CurrentUser() : nullptr;
}

// Compares addresses, not contents, so a savegame with equal data from another record does not
// count as this learner's.
bool Holds(const TolvanUser& user, const TolvanSavegame& savegame) {
  for (const auto& entry : user.Savegames) {
    if (entry.get() == &savegame) return true;
  }
  return false;
}

}  // namespace

void SaveGameScreen::Start() { InitOnce(); }

void SaveGameScreen::InitOnce() {
  if (!initialised_) InitMe();
}

// Calling this again rebuilds the lists from scratch, because the rows are cleared and the text
// lists are replaced. The selection is not touched.
void SaveGameScreen::InitMe() {
  initialised_ = true;
  saveGameViews.clear();
  for (SaveGameView* row : Owner().GetComponentsInChildren<SaveGameView>(true)) {
    saveGameViews.emplace_back(row);
    // The size is read after the row was added, so slots count from 1: the first row gets 1, the
    // third gets 3.
    row->InitMe(this, static_cast<int>(saveGameViews.size()));
  }
  totalScoreTexts = TextsBelow(totalScoreContainer.Get());
  dateTexts = TextsBelow(datesContainer.Get());
  // A null argument equals none of the three button addresses, so all three are hidden.
  ShowOnlyButton(nullptr);
}

// Buttons are told apart by the address of the member, not by the object it refers to. Pass the
// address of one of the three members; a pointer to a copy would hide all of them.
void SaveGameScreen::ShowOnlyButton(const engine::Ref<engine::SceneObject>* shown) {
  for (const auto* button : {&continueButton, &replayButton, &startNewButton})
    SetActive(*button, button == shown);
}

std::string SaveGameScreen::DateText(TolvanSavegame::TimePoint when) {
  return engine::DateText::Format(when, "d/M H:m");
}

void SaveGameScreen::UpdateSaveScreenView(const std::string& rightText) {
  // An update can arrive before Start has run; without this there would be no rows to fill.
  InitOnce();
  // Counts the filled rows and is also where the clearing loop below begins. It stays 0 without a
  // user, so the whole table is then cleared.
  std::size_t shown = 0;
  if (const TolvanUser* user = CurrentUser()) {
    const auto& savegames = user->Savegames;
    if (savegames.size() > saveGameViews.size()) {
      engine::Debug::LogWarning("SaveGameScreen: " + std::to_string(savegames.size()) +
                                    " savegames for " + std::to_string(saveGameViews.size()) +
                                    " rows; the latest ones are not shown",
                                this);
    }
    // Stops at the shorter of the two lists. With four savegames and three rows it ends at 3 and
    // nothing is left to clear; with one savegame, rows 2 and 3 are cleared.
    for (; shown < savegames.size() && shown < saveGameViews.size(); ++shown) {
      const std::shared_ptr<TolvanSavegame>& savegame = savegames[shown];
      if (SaveGameView* row = saveGameViews[shown].Get()) row->UpdateView(savegame);
      SetText(totalScoreTexts, shown, std::to_string(savegame->GetTotalScore()));
      SetText(dateTexts, shown, DateText(savegame->SaveDate));
    }
  } else {
    engine::Debug::LogWarning("SaveGameScreen: no learner's record to show", this);
  }
  if (engine::ui::Text* info = saveGameInfoText.Get())
    info->SetText(rightText.empty() ? kDefaultInfoText : rightText);
  for (std::size_t i = shown; i < saveGameViews.size(); ++i) {
    if (SaveGameView* row = saveGameViews[i].Get()) {
      row->HideAllButtons();
      row->HideSaveDeleteMarkers();
    }
    SetText(totalScoreTexts, i, "");
    SetText(dateTexts, i, "");
  }
}

void SaveGameScreen::ChapterButtonSelected(SaveGameView* row, SaveChapterView* cell,
                                           const std::string& infoText) {
  // The old cell is switched off before the new one is switched on, so tapping the same cell twice
  // leaves it highlighted.
  if (SaveChapterView* previous = selectedChapterView.Get()) {
    if (ColorSwapper* swapper = previous->SwappColor()) swapper->Toggle(false);
  }
  if (SaveGameView* previous = selectedSaveGameView.Get()) previous->HideSaveDeleteMarkers();

  selectedChapterView = cell;
  selectedSaveGameView = row;
  if (cell) {
    if (ColorSwapper* swapper = cell->SwappColor()) swapper->Toggle(true);
  }
  if (engine::ui::Text* info = saveGameInfoText.Get()) info->SetText(infoText);

  // This clears the tapped row too, so markers for the new selection have to be shown after this
  // call, not before it.
  for (const engine::Ref<SaveGameView>& each : saveGameViews) {
    if (SaveGameView* live = each.Get()) live->HideSaveDeleteMarkers();
  }

  // An empty cell offers nothing: the buttons of an earlier selection would act on a row
  // without a savegame.
  if (!cell || !cell->HasContent()) {
    ShowOnlyButton(nullptr);
    return;
  }
  switch (cell->ButtonLockStatus()) {
    case Status::Finished:
      ShowOnlyButton(&replayButton);
      break;
    case Status::Open:
      ShowOnlyButton(&continueButton);
      break;
    case Status::Closed:
      ShowOnlyButton(nullptr);
      break;
    case Status::None:
      break;  // a status without a meaning here leaves the buttons as they are
  }
}

// `user` is an output and is set even when the result is null. A non-null result means that `user`
// is non-null as well, which both callers rely on when they dereference it.
TolvanSavegame* SaveGameScreen::SelectedSavegame(const char* entry, TolvanUser*& user) const {
  user = CurrentUser();
  SaveGameView* row = selectedSaveGameView.Get();
  TolvanSavegame* savegame = row ? row->RelatedSavegame() : nullptr;
  // The order of the conditions matters: Holds dereferences both pointers, so it may run only
  // after both null checks have passed.
  const char* missing = !savegame                  ? ": no savegame is selected"
                        : !user                    ? ": there is no learner's record"
                        : !Holds(*user, *savegame) ? ": the selected savegame is not the learner's"
                                                   : nullptr;
  if (missing) {
    engine::Debug::LogWarning(
        std::string("SaveGameScreen.") + entry + missing + "; nothing happens", this);
    return nullptr;
  }
  return savegame;
}

// Expects a savegame that belongs to `user`. It becomes current before the menu is looked up, so
// it stays current when there is no menu and the start is only logged as an error.
void SaveGameScreen::StartWith(TolvanUser& user, TolvanSavegame& savegame, const char* entry) {
  user.SetCurrentSaveGame(&savegame);
  if (!TolvanLoginScreen::Exists()) {
    engine::Debug::LogError(
        std::string("SaveGameScreen.") + entry + ": no menu controller to start the game", this);
    return;
  }
  TolvanLoginScreen::Instance().StartTheGame();
}

void SaveGameScreen::ContinueSelectedChapter() {
  TolvanUser* user = nullptr;
  TolvanSavegame* savegame = SelectedSavegame("ContinueSelectedChapter", user);
  if (!savegame) return;
  StartWith(*user, *savegame, "ContinueSelectedChapter");
}

void SaveGameScreen::ReplaySelectedChapter() {
  TolvanUser* user = nullptr;
  TolvanSavegame* savegame = SelectedSavegame("ReplaySelectedChapter", user);
  if (!savegame) return;
  SaveChapterView* cell = selectedChapterView.Get();
  // Points into the savegame's own chapter list, which lets the loop below find the chapter by
  // address.
  const TolvanSavegame::ChapterScoreAndTags* chosen = cell ? cell->ChapterData() : nullptr;
  // Only a finished chapter is replayed: opening a locked one would leave two chapters open.
  if (!chosen || chosen->LockStatus != Status::Finished) {
    engine::Debug::LogWarning(
        "SaveGameScreen.ReplaySelectedChapter: the selected chapter is not finished; nothing "
        "changes",
        this);
    return;
  }
  // Turns true at the chosen chapter and stays true. With four finished chapters and the second
  // chosen, the first is untouched, the second is reset and opened, and the third and fourth are
  // reset.
  bool reached = false;
  for (TolvanSavegame::ChapterScoreAndTags& entry : savegame->ChapterData) {
    if (&entry == chosen) {
      reached = true;
      entry.ResetTagsAndScores();
      // Set after the reset, because the reset itself changes the lock status: later chapters get
      // no other treatment and end up closed.
      entry.LockStatus = Status::Open;
    } else if (reached) {
      entry.ResetTagsAndScores();
    }
  }
  // Stored before the start, so the reset chapters are kept even if StartWith finds no menu. The
  // handler exists here, since SelectedSavegame obtained the user from it.
  TolvanUserHandler::Instance().SaveCurrentUser();
  StartWith(*user, *savegame, "ReplaySelectedChapter");
}
