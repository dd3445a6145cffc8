// The saved-games table of the menu: what its rows, cells and information text show, the delete
// markers and buttons a tapped cell brings, and the replay and continue of a savegame, with the
// record stored and the game started.
#include "game/shell/save_game_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "backend/prefs/online_player_prefs.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shell/color_swapper.h"
#include "game/shell/save_chapter_view.h"
#include "game/shell/save_game_view.h"
#include "game/shell/tolvan_login_screen.h"
#include "game/shell/tolvan_user.h"
#include "game/shell/tolvan_user_handler.h"
#include "tests/support/ui_test_scene.h"

namespace {

using Chapters = ScenarioMaster::Chapters;
using Lock = ScenarioMaster::ChapterLockStatus;
using Prefs = Core::Utilities::OnlinePlayerPrefs;
using testing_support::UiBuilder;

// One id serves as the signed-in learner, the user's own ids and the key of the stored record, so
// Stored() looks where the handler is expected to write.
constexpr std::int64_t kUserId = 31;
// Two clearly different colours, so a missed or reversed toggle of the swapper shows in the
// comparison.
const engine::Color kOn{1, 0, 0, 1}, kOff{0, 0, 1, 1};

// 14 July 2026 at 13:05.
TolvanSavegame::TimePoint July14At1305() {
  using namespace std::chrono;
  // The one-digit minute is deliberate: a format with leading zeros would give "13:05" and fail
  // against the expected "13:5".
  return sys_days(year(2026) / 7 / 14) + hours(13) + minutes(5);
}

// One chapter's cell as the scene builds it: the three status icons, the delete marker, the score
// and the background that the colour swapper tints.
struct Cell {
  SaveChapterView* view = nullptr;
  engine::SceneObject *closed = nullptr, *open = nullptr, *replay = nullptr, *marker = nullptr;
  engine::ui::Text* score = nullptr;
  engine::ui::Image* background = nullptr;

  // Which icons show: "closed", "open", "replay", or "" for none; several are joined by "+".
  std::string Icons() const {
    // Joining the names makes a cell with two icons fail an exact comparison: closed and open
    // together give "closed+open", which equals neither name.
    std::string shown;
    for (auto [object, name] :
         {std::pair{closed, "closed"}, std::pair{open, "open"}, std::pair{replay, "replay"}}) {
      // Reads the object's own switch, not that of its parents, so cells in the switched-off third
      // row can be checked like the others.
      if (object->activeSelf()) shown += (shown.empty() ? "" : "+") + std::string(name);
    }
    return shown;
  }
};

// The menu's saved-games screen with three rows of four cells, one text per row for the total and
// the date, the info text, the three buttons (shown until the screen hides them), and the menu's
// controller with its loading image, so a game start fades it in.
class SaveGameScreenTest : public testing_support::UiTest {
 protected:
  static constexpr int kRows = 3;
  static constexpr int kCells = 4;

  // Builds the scene in the state an editor would leave it, then signs in a learner without
  // savegames. The screen is not updated here: tests add their savegames first and then call
  // UpdateSaveScreenView, which collects the rows on first use.
  void SetUp() override {
    UiTest::SetUp();
    // Clears preferences left by an earlier test, so a check that nothing was stored speaks for
    // this test alone. TearDown does the same for the next one.
    Prefs::ResetStatics();
    Core::JSMediator::SetUserDataId(kUserId);
    engine::SceneObject& canvas = UiBuilder::Canvas().Owner();
    engine::SceneObject& panel = UiBuilder::Rect("SaveGamesScreen", canvas).Owner();
    screen = panel.AddComponent<SaveGameScreen>();
    // Texts start as "?" so that a text the screen cleared, which is empty, differs from one it
    // never touched.
    info = &UiBuilder::Label("Info", panel, "?");
    screen->saveGameInfoText = info;
    engine::SceneObject& totals = UiBuilder::Rect("Totals", panel).Owner();
    engine::SceneObject& dates = UiBuilder::Rect("Dates", panel).Owner();
    for (int r = 0; r < kRows; ++r) {
      // Totals and dates are created in row order, because the screen pairs them with rows by
      // their position in the hierarchy.
      totalTexts.push_back(&UiBuilder::Label("Total" + std::to_string(r + 1), totals, "?"));
      dateTexts.push_back(&UiBuilder::Label("Date" + std::to_string(r + 1), dates, "?"));
    }
    screen->totalScoreContainer = &totals;
    screen->datesContainer = &dates;
    // Loops over the addresses of the fixture's pointers, so each assignment fills the member
    // itself.
    for (auto* button : {&continueButton, &replayButton, &startNewButton}) {
      *button = &UiBuilder::Button("Button", panel, "?").Owner();
    }
    screen->continueButton = continueButton;
    screen->replayButton = replayButton;
    screen->startNewButton = startNewButton;

    for (int r = 0; r < kRows; ++r) {
      engine::SceneObject& row = UiBuilder::Rect("Game" + std::to_string(r + 1), panel).Owner();
      row.AddComponent<SaveGameView>();
      cells.emplace_back();
      for (int c = 0; c < kCells; ++c) {
        Cell cell;
        // The background sits on the cell's own object, while icons, marker and score are its
        // children. The object also carries the view and the swapper.
        cell.background = &UiBuilder::Image("Cell" + std::to_string(c + 1), row);
        engine::SceneObject& object = cell.background->Owner();
        cell.view = object.AddComponent<SaveChapterView>();
        cell.closed = &UiBuilder::Rect("Closed", object).Owner();
        cell.open = &UiBuilder::Rect("Open", object).Owner();
        cell.replay = &UiBuilder::Rect("Replay", object).Owner();
        cell.marker = &UiBuilder::Rect("X", object).Owner();
        cell.score = &UiBuilder::Label("Score", object, "?");
        auto* swapper = object.AddComponent<ColorSwapper>();
        swapper->background = cell.background;
        swapper->backgroundColorOn = kOn;
        swapper->backgroundColorOff = kOff;
        cell.view->closedIcon = cell.closed;
        cell.view->openIcon = cell.open;
        cell.view->replayIcon = cell.replay;
        cell.view->deleteIcon = cell.marker;
        cell.view->scoreText = cell.score;
        cell.view->colorSwapper = swapper;
        // Copied only after the pointers are set. The copy shares the scene objects, so later
        // checks through `cells` see what the screen does to them.
        cells.back().push_back(cell);
      }
      // The editor may leave a row switched off; it is a row all the same.
      if (r == kRows - 1) row.SetActive(false);
    }

    // The menu has its own object outside the panel. With this component in place the screen finds
    // a menu controller, and GameStarting() tells whether a start was asked for.
    engine::SceneObject* menuObject = engine::SceneObject::Create("Menu");
    menu = menuObject->AddComponent<TolvanLoginScreen>();
    loading = &UiBuilder::Image("Loading", canvas);
    loading->SetColor({0, 0, 0, 0});
    menu->loadingScreen = &loading->Owner();

    // The record begins empty, so the position of a savegame in it, and thus its row, follows from
    // the order of the AddSavegame calls.
    auto user = std::make_unique<TolvanUser>();
    user->LocalUserID = std::to_string(kUserId);
    user->BrisdalUserId = kUserId;
    TolvanUserHandler::Instance().SetCurrentUser(std::move(user));
  }

  void TearDown() override {
    Prefs::ResetStatics();
    Core::JSMediator::ResetToDefaults();
    UiTest::TearDown();
  }

  // Looks the user up on each call, so after a test replaces the record it returns the new one. It
  // must not be called when there is no current user.
  TolvanUser& User() { return *TolvanUserHandler::Instance().CurrentUser(); }

  // A savegame of the learner's with these lock statuses, chapter by chapter; each finished
  // chapter carries a score, a game tag and relations, so a reset shows.
  TolvanSavegame& AddSavegame(const std::vector<Lock>& locks) {
    auto savegame = std::make_shared<TolvanSavegame>();
    savegame->SaveDate = July14At1305();
    // The list of locks must not be longer than the savegame's chapter list, since the entries are
    // written by index.
    for (std::size_t c = 0; c < locks.size(); ++c) {
      TolvanSavegame::ChapterScoreAndTags& entry = savegame->ChapterData[c];
      entry.LockStatus = locks[c];
      if (locks[c] == Lock::Finished) {
        // Scores rise with the chapter so that totals tell chapters apart: the finished chapters
        // score 5+2=7, 8, 9 and 10 in turn, 34 together.
        entry.BehaviorScores = {{"safety", 5 + static_cast<int>(c)}, {"care", 2}};
        entry.tags = {"tag" + std::to_string(c + 1)};
        entry.CaptainRelation = 3;
        entry.CORelation = -1;
      }
    }
    User().Savegames.push_back(savegame);
    // The reference stays good when more savegames are added: the list holds shared pointers, so
    // its growth moves the pointers and not the savegame.
    return *savegame;
  }

  // Returns a copy, so a test can take it before an action and compare it with the state
  // afterwards.
  static std::vector<Lock> Locks(const TolvanSavegame& savegame) {
    std::vector<Lock> locks;
    for (const auto& entry : savegame.ChapterData) locks.push_back(entry.LockStatus);
    return locks;
  }
  // Leaves out the lock status, which tests check through Locks(): a replayed chapter counts as
  // emptied although it is open.
  static bool Emptied(const TolvanSavegame::ChapterScoreAndTags& entry) {
    return entry.BehaviorScores.empty() && entry.tags.empty() && entry.CaptainRelation == 0 &&
           entry.CORelation == 0;
  }
  // Which cells of a row show the delete marker, as "0110".
  std::string Markers(int row) const {
    std::string shown;
    for (const Cell& cell : cells[row]) shown += cell.marker->activeSelf() ? '1' : '0';
    return shown;
  }
  // Which of continue, replay and start-new show, as "010".
  std::string Buttons() const {
    std::string shown;
    for (auto* button : {continueButton, replayButton, startNewButton})
      shown += button->activeSelf() ? '1' : '0';
    return shown;
  }
  // The user record stored under the signed-in learner's id.
  engine::Result<TolvanUser> Stored() {
    // Parses the stored text anew instead of looking at the user in memory, so a reset that was
    // made but not saved is noticed.
    return TolvanUser::FromJsonText(Prefs::GetString(std::to_string(kUserId), ""), "stored");
  }

  SaveGameScreen* screen = nullptr;
  engine::ui::Text* info = nullptr;
  std::vector<engine::ui::Text*> totalTexts, dateTexts;
  engine::SceneObject *continueButton = nullptr, *replayButton = nullptr, *startNewButton = nullptr;
  std::vector<std::vector<Cell>> cells;
  TolvanLoginScreen* menu = nullptr;
  engine::ui::Image* loading = nullptr;
};

// ---------------------------------------------------------------- texts

TEST(SaveChapterViewText, TheInformationTextNamesTheSlotAndChapterAndWhatTheStatusAllows) {
  // InfoText is static and depends on its arguments alone, so this test needs no scene. The cases
  // cover the four statuses with content and one cell without.
  struct Case {
    bool content;
    int slot;
    Chapters chapter;
    Lock status;
    std::string text;
  };
  // Whole texts are compared, spaces and line breaks included. A status of None leaves just the
  // heading, and an empty cell names no slot although it is given slot 2.
  const Case cases[] = {
      {true, 1, Chapters::PreInspection, Lock::Finished,
       "<size=33>Save Game 1: PreInspection</size> \n\nYou have already finished this chapter, "
       "but you can still replay it. \n\nScore and data from the chapters marked \"X\" will be "
       "deleted."},
      {true, 2, Chapters::JobPlanning, Lock::Open,
       "<size=33>Save Game 2: JobPlanning</size> \n\nClick the \"Continue Button\" to continue "
       "Game 2."},
      {true, 3, Chapters::Audit, Lock::Closed,
       "<size=33>Save Game 3: Audit</size> \n\nThis chapter is currently locked since you have "
       "not completed one or more of the previous chapters in this savegame."},
      {true, 1, Chapters::SignOn, Lock::None, "<size=33>Save Game 1: SignOn</size> \n\n"},
      {false, 2, Chapters::None, Lock::None,
       "<size=33>Empty Save:</size> \n\nPlease select one of the colored buttons to load/replay "
       "a game"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SaveChapterView::InfoText(c.content, c.slot, c.chapter, c.status), c.text)
        << ScenarioMaster::NameOf(c.chapter) << " in slot " << c.slot;
  }
}

TEST(SaveGameScreenDate, TheDateShowsDayMonthHourAndMinuteWithoutLeadingZeros) {
  using namespace std::chrono;
  EXPECT_EQ(SaveGameScreen::DateText(July14At1305()), "14/7 13:5");
  // Midnight keeps its zeros as "0:0" instead of dropping them, and 2 January gives "2/1", which
  // shows that the day comes before the month.
  EXPECT_EQ(SaveGameScreen::DateText(sys_days(year(2026) / 1 / 2) + hours(0) + minutes(0)),
            "2/1 0:0");
  EXPECT_EQ(SaveGameScreen::DateText(sys_days(year(2026) / 12 / 31) + hours(23) + minutes(59)),
            "31/12 23:59");
}

// ---------------------------------------------------------------- the table

TEST_F(SaveGameScreenTest, OneSavegameFillsTheFirstRowAndLeavesTheOthersBlank) {
  TolvanSavegame& savegame = AddSavegame({Lock::Finished, Lock::Open, Lock::Closed, Lock::Closed});
  // Scores of a chapter still in play count too: the row shows 7, 4, 0 and 0, and the total is 11.
  savegame.ChapterData[1].BehaviorScores = {{"team", 4}};        // an open chapter's scores so far
  // Simulates icons left from an earlier view, so the empty second row passes only if the update
  // really hides them.
  for (const Cell& cell : cells[1]) cell.open->SetActive(true);  // left over from earlier

  screen->UpdateSaveScreenView("");

  // No test code calls InitMe here. The buttons were created visible, so "000" also shows that the
  // update initialised the screen by itself.
  EXPECT_EQ(Buttons(), "000") << "the screen starts with no button";
  EXPECT_EQ(info->text(), SaveGameScreen::kDefaultInfoText);
  const char* icons[] = {"replay", "open", "closed", "closed"};
  const char* scores[] = {"7", "4", "0", "0"};
  for (int c = 0; c < kCells; ++c) {
    EXPECT_EQ(cells[0][c].Icons(), icons[c]) << "cell " << c;
    EXPECT_EQ(cells[0][c].score->text(), scores[c]) << "cell " << c;
    EXPECT_TRUE(cells[0][c].view->HasContent());
    EXPECT_EQ(cells[0][c].view->SaveGameSlot(), 1);
  }
  EXPECT_EQ(totalTexts[0]->text(), "11");
  EXPECT_EQ(dateTexts[0]->text(), "14/7 13:5");
  for (int r = 1; r < kRows; ++r) {
    for (const Cell& cell : cells[r]) {
      EXPECT_EQ(cell.Icons(), "") << "row " << r + 1;
      EXPECT_EQ(cell.score->text(), "") << "row " << r + 1;
      EXPECT_FALSE(cell.view->HasContent());
    }
    EXPECT_EQ(Markers(r), "0000");
    EXPECT_EQ(totalTexts[r]->text(), "");
    EXPECT_EQ(dateTexts[r]->text(), "");
  }

  // The same screen is updated a second time, now with a text of its own, which must replace the
  // default.
  screen->UpdateSaveScreenView("Pick a chapter");
  EXPECT_EQ(info->text(), "Pick a chapter");
}

TEST_F(SaveGameScreenTest, EverySavegameHasItsRowAndAnInactiveRowCountsToo) {
  AddSavegame({Lock::Finished, Lock::Finished, Lock::Finished, Lock::Finished});
  AddSavegame({Lock::Open, Lock::Closed, Lock::Closed, Lock::Closed});
  // Belongs to the third row, which the fixture switched off. A search that skipped inactive rows
  // would leave this savegame without a place.
  AddSavegame({Lock::Finished, Lock::Finished, Lock::Open, Lock::Closed});

  screen->UpdateSaveScreenView("");

  // Totals follow from the fixture's scores: 7+8+9+10 = 34 for four finished chapters, 0 for none,
  // and 7+8 = 15 for the first two.
  EXPECT_EQ(totalTexts[0]->text(), "34");
  EXPECT_EQ(totalTexts[1]->text(), "0");
  EXPECT_EQ(totalTexts[2]->text(), "15");
  EXPECT_EQ(cells[1][0].Icons(), "open");
  EXPECT_EQ(cells[2][2].Icons(), "open");
  EXPECT_EQ(cells[2][0].view->SaveGameSlot(), 3);
}

TEST_F(SaveGameScreenTest, MoreSavegamesThanRowsShowsTheFirstOnesAndNoMore) {
  // Four savegames for three rows, one more than fits.
  for (int i = 0; i < kRows + 1; ++i)
    AddSavegame({Lock::Open, Lock::Closed, Lock::Closed, Lock::Closed});
  // Gives the surplus savegame a score of 9 while the others have 0, so it would be visible if it
  // took the place of a shown one.
  User().Savegames.back()->ChapterData[0].BehaviorScores = {{"safety", 9}};

  screen->UpdateSaveScreenView("");

  for (int r = 0; r < kRows; ++r) EXPECT_EQ(totalTexts[r]->text(), "0") << "row " << r + 1;
  EXPECT_TRUE(log.Contains("savegames for 3 rows"));
}

// ---------------------------------------------------------------- a tapped cell

TEST_F(SaveGameScreenTest, ATappedCellSelectsItselfMarksWhatAReplayDeletesAndOffersItsButton) {
  // The open last chapter of this savegame sets the limit for the markers: a replay marks the
  // finished chapters from the tapped one on, but not the open one.
  AddSavegame({Lock::Finished, Lock::Finished, Lock::Finished, Lock::Open});
  AddSavegame({Lock::Finished, Lock::Open, Lock::Closed, Lock::Closed});
  screen->UpdateSaveScreenView("");

  struct Tap {
    int row, cell;
    std::string markersRow1, markersRow2, buttons, infoStart;
  };
  // The taps run on one screen without a reset between them, so each also checks that the markers,
  // button and highlight of the tap before are gone. For example, the closed cell {1, 2} follows a
  // finished one and has to remove both the marker and the replay button.
  const Tap taps[] = {
      // Finished "PreInspection": it and the finished chapter after it would be deleted.
      {0, 1, "0110", "0000", "010", "<size=33>Save Game 1: PreInspection</size>"},
      {0, 0, "1110", "0000", "010", "<size=33>Save Game 1: SignOn</size>"},
      {0, 3, "0000", "0000", "100", "<size=33>Save Game 1: Audit</size>"},
      {1, 0, "0000", "1000", "010", "<size=33>Save Game 2: SignOn</size>"},
      {1, 2, "0000", "0000", "000", "<size=33>Save Game 2: JobPlanning</size>"},
      {1, 1, "0000", "0000", "100", "<size=33>Save Game 2: PreInspection</size>"},
      // The third row is empty; the buttons of the selection before would act on nothing.
      {2, 0, "0000", "0000", "000", "<size=33>Empty Save:</size>"},
  };
  // Stays null for the first tap, when there is no earlier cell whose colour should have gone
  // back.
  const Cell* previous = nullptr;
  for (const Tap& tap : taps) {
    const Cell& cell = cells[tap.row][tap.cell];
    cell.view->OnChapterButtonClicked();
    const std::string where =
        "row " + std::to_string(tap.row + 1) + " cell " + std::to_string(tap.cell + 1);
    EXPECT_EQ(Markers(0), tap.markersRow1) << where;
    EXPECT_EQ(Markers(1), tap.markersRow2) << where;
    EXPECT_EQ(Buttons(), tap.buttons) << where;
    // Searching backwards from position 0 can match at the very start alone, so this tests for a
    // prefix; the full wording is covered by the text test above.
    EXPECT_EQ(info->text().rfind(tap.infoStart, 0), 0u) << where << ": " << info->text();
    EXPECT_EQ(cell.background->color(), kOn) << where;
    if (previous) {
      EXPECT_EQ(previous->background->color(), kOff) << where;
    }
    EXPECT_EQ(screen->selectedChapterView.Get(), cell.view) << where;
    previous = &cell;
  }
  // The last tap was on the empty third row, so its full text is still showing.
  EXPECT_EQ(info->text(),
            "<size=33>Empty Save:</size> \n\nPlease select one of the colored buttons to "
            "load/replay a game");
}

// ---------------------------------------------------------------- replay and continue

TEST_F(SaveGameScreenTest, ReplayingAFinishedChapterResetsItAndTheLaterOnesStoresAndStartsTheGame) {
  AddSavegame({Lock::Finished, Lock::Finished, Lock::Finished, Lock::Open});
  TolvanSavegame& played =
      AddSavegame({Lock::Finished, Lock::Finished, Lock::Finished, Lock::Finished});
  // The other savegame is made current first; otherwise the later check that the replayed one
  // became current would prove less.
  User().SetCurrentSaveGame(User().Savegames[0].get());
  screen->UpdateSaveScreenView("");

  // Selects the second chapter of the second savegame: one chapter before it must survive and two
  // after it must be reset.
  cells[1][1].view->OnChapterButtonClicked();
  screen->ReplaySelectedChapter();

  // The chosen chapter is open and the later ones are closed, though all of them were finished
  // before. Exactly one chapter is open afterwards.
  EXPECT_EQ(Locks(played),
            (std::vector<Lock>{Lock::Finished, Lock::Open, Lock::Closed, Lock::Closed}));
  EXPECT_FALSE(Emptied(played.ChapterData[0])) << "the chapter before stays as it was";
  EXPECT_EQ(played.ChapterData[0].tags, std::vector<std::string>{"tag1"});
  for (int c = 1; c < kCells; ++c) EXPECT_TRUE(Emptied(played.ChapterData[c])) << "chapter " << c;
  EXPECT_EQ(Locks(*User().Savegames[0]),
            (std::vector<Lock>{Lock::Finished, Lock::Finished, Lock::Finished, Lock::Open}))
      << "the other savegame is untouched";
  EXPECT_EQ(User().CurrentSavegame(), &played);
  EXPECT_TRUE(menu->GameStarting());

  auto stored = Stored();
  // Stops the test here when the record is missing or unreadable, since the lines below
  // dereference the result; the size check likewise protects the index.
  ASSERT_TRUE(stored) << stored.Error();
  ASSERT_EQ(stored->Savegames.size(), 2u);
  // The stored copy must match the savegame in memory, which shows that saving came after the
  // reset and not before it.
  EXPECT_EQ(Locks(*stored->Savegames[1]), Locks(played));
  EXPECT_TRUE(Emptied(stored->Savegames[1]->ChapterData[1]));
  EXPECT_FALSE(Emptied(stored->Savegames[1]->ChapterData[0]));
}

TEST_F(SaveGameScreenTest, ContinuingMakesTheRowsSavegameCurrentWhateverCellWasTapped) {
  TolvanSavegame& first = AddSavegame({Lock::Finished, Lock::Open, Lock::Closed, Lock::Closed});
  TolvanSavegame& second = AddSavegame({Lock::Finished, Lock::Finished, Lock::Open, Lock::Closed});
  User().SetCurrentSaveGame(&first);
  screen->UpdateSaveScreenView("");

  // Taps the open third chapter, the status that offers the continue button.
  cells[1][2].view->OnChapterButtonClicked();
  ASSERT_EQ(Buttons(), "100");
  screen->ContinueSelectedChapter();

  EXPECT_EQ(User().CurrentSavegame(), &second);
  // Continuing changes which savegame is current but no chapter: statuses and scores stay, in
  // contrast to a replay.
  EXPECT_EQ(Locks(second),
            (std::vector<Lock>{Lock::Finished, Lock::Finished, Lock::Open, Lock::Closed}));
  EXPECT_FALSE(Emptied(second.ChapterData[1]));
  EXPECT_TRUE(menu->GameStarting());
}

TEST_F(SaveGameScreenTest, WithoutAFinishedSelectionNeitherActionChangesOrStartsAnything) {
  TolvanSavegame& savegame = AddSavegame({Lock::Finished, Lock::Open, Lock::Closed, Lock::Closed});
  // Starting with no current savegame means that a wrongly accepted action shows as a non-null
  // pointer.
  User().SetCurrentSaveGame(nullptr);
  screen->UpdateSaveScreenView("");
  const std::vector<Lock> before = Locks(savegame);

  struct Case {
    const char* what;
    int row, cell;  // the tapped cell; -1: nothing tapped
    bool replay;
  };
  // Cases with nothing tapped come first, because a selection persists on the screen from one case
  // to the next. The actions are called directly, even where the screen hides their buttons, so
  // the methods' own checks are what is tested.
  const Case cases[] = {
      {"continue with nothing tapped", -1, -1, false}, {"replay with nothing tapped", -1, -1, true},
      {"replay of a locked chapter", 0, 2, true},      {"replay of the open chapter", 0, 1, true},
      {"continue of an empty row", 2, 0, false},       {"replay of an empty row", 2, 0, true},
  };
  for (const Case& c : cases) {
    // A row of -1 skips the tap and leaves the selection as it is, which for the first two cases
    // means none.
    if (c.row >= 0) cells[c.row][c.cell].view->OnChapterButtonClicked();
    c.replay ? screen->ReplaySelectedChapter() : screen->ContinueSelectedChapter();
    EXPECT_EQ(Locks(savegame), before) << c.what;
    // The finished first chapter is the one with data to lose, so it reveals a reset that should
    // not have happened.
    EXPECT_FALSE(Emptied(savegame.ChapterData[0])) << c.what;
    EXPECT_EQ(User().CurrentSavegame(), nullptr) << c.what;
    EXPECT_FALSE(menu->GameStarting()) << c.what;
  }
  // Checked once after the loop: a save in one of the cases would have left the key behind.
  EXPECT_FALSE(Prefs::HasKey(std::to_string(kUserId))) << "nothing was stored";
}

TEST_F(SaveGameScreenTest, ASavegameThatLeftTheRecordIsNeitherReplayedNorContinued) {
  AddSavegame({Lock::Finished, Lock::Open, Lock::Closed, Lock::Closed});
  screen->UpdateSaveScreenView("");
  // Selects a finished chapter, so both actions get past having a selection and it is the record
  // that decides.
  cells[0][0].view->OnChapterButtonClicked();
  // The record is replaced (a wiped learner) while the screen still shows the old row.
  TolvanUserHandler::Instance().SetCurrentUser(std::make_unique<TolvanUser>());

  // The new user has no savegames, so the selection is refused whether the row's savegame has gone
  // or merely is not in the new record. Replay has to stop before its save, or the key checked
  // below would exist.
  screen->ReplaySelectedChapter();
  screen->ContinueSelectedChapter();

  EXPECT_FALSE(menu->GameStarting());
  EXPECT_FALSE(Prefs::HasKey(std::to_string(kUserId)));
}

}  // namespace
