// The user record: its stored document, reading it back with one current savegame, which
// savegame counts as the last, the high score, and what a new game keeps.
#include "game/shell/tolvan_user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/local_clock_fixture.h"

namespace {

using Chapters = ScenarioMaster::Chapters;
using Lock = ScenarioMaster::ChapterLockStatus;
using namespace std::chrono;

// The start_ and now_ times and the log the tests read come from the base fixture, so save dates
// and the dates of new games can be compared exactly.
class UserRecordTest : public testsupport::LocalClockTest {
 protected:
  // A savegame saved `minutesLater` after the start, open at `open` (None: all finished), with
  // `score` points in its first chapter.
  std::shared_ptr<TolvanSavegame> Savegame(int minutesLater, Chapters open, int score = 0) {
    auto savegame = std::make_shared<TolvanSavegame>();
    for (auto& entry : savegame->ChapterData) {
      // Chapters that compare below `open` are finished, the open one is Open and later ones are
      // Closed. None is tested for separately, so all chapters come out finished whatever its
      // place in the enum.
      entry.LockStatus = entry.BelongToChapter < open || open == Chapters::None ? Lock::Finished
                         : entry.BelongToChapter == open                        ? Lock::Open
                                                                                : Lock::Closed;
    }
    // The score becomes the sole behavior score of the first chapter, so it is also the total of
    // the savegame. A score of 0 leaves the chapter data as constructed.
    if (score != 0) savegame->ChapterData.front().BehaviorScores = {{"Safety", score}};
    savegame->SaveDate = start_ + minutes(minutesLater);
    return savegame;
  }
};

TEST_F(UserRecordTest, ANewRecordIsWrittenCompactWithMissingTextsAsNull) {
  TolvanUser user;
  // The whole text is compared, which fixes the order of the fields and the defaults too: an unset
  // LocalUserID is the text "nul", not a JSON null, and the high score starts out marked as saved
  // on the server.
  EXPECT_EQ(user.ToJsonText(),
            R"({"CurrentSavegame":null,"LocalUserID":"nul","BrisdalUserId":0,"FirstName":null,)"
            R"("LastName":null,"EmailAddress":null,"HighScore":0,"HighScoreIsSavedOnServer":true,)"
            R"("NumberOfLogins":0,"Savegames":[]})");
}

TEST_F(UserRecordTest, ARecordReadsBackAsWrittenWithTheCurrentSavegameOneOfTheList) {
  TolvanUser user;
  user.LocalUserID = "u-1";
  // This is 2^53 + 1. Passing through a double would turn it into 9007199254740992, and the
  // comparison of the two texts below would fail.
  user.BrisdalUserId = 9007199254740993;  // beyond a double's exact integers
  user.FirstName = "Åse";
  user.EmailAddress = "ase@example.com";
  user.HighScore = 12;
  user.HighScoreIsSavedOnServer = false;
  user.NumberOfLogins = 3;
  user.Savegames = {Savegame(0, Chapters::None, 12), Savegame(5, Chapters::JobPlanning, 4)};
  user.Savegames[1]->GetDataForChapter(Chapters::SignOn)->tags = {"crane", "pipeduct"};
  user.Savegames[1]->SetCoRelationForChapter(-3, Chapters::PreInspection);
  // The current savegame is picked by its address in the list, so the list has to be filled first.
  user.SetCurrentSaveGame(user.Savegames[1].get());
  const std::string text = user.ToJsonText();
  // Two savegames in the list plus the current one written out again make three dates, with one
  // blank each. No other text in this record has a blank, so any further one would come from the
  // layout of the JSON.
  EXPECT_EQ(std::count(text.begin(), text.end(), ' '), 3) << "only the three dates hold blanks";

  auto read = TolvanUser::FromJsonText(text, "record");
  ASSERT_TRUE(read) << read.Error();
  // Writing the read record again and comparing texts covers every stored field at once, the large
  // id and the negative co-relation included.
  EXPECT_EQ(read->ToJsonText(), text);
  ASSERT_EQ(read->Savegames.size(), 2u);
  EXPECT_EQ(*read->Savegames[1], *user.Savegames[1]);
  // One object: a chapter result stored through the current savegame is in the list too, and
  // the next save writes it in both places.
  ASSERT_EQ(read->CurrentSavegame(), read->Savegames[1].get());
  read->CurrentSavegame()->SetTagsForChapter({"audit"}, Chapters::JobPlanning);
  EXPECT_EQ(read->Savegames[1]->GetTagsForChapter(Chapters::JobPlanning),
            std::vector<std::string>{"audit"});
}

// Names come from the platform and tags from dialog files, which are not checked for UTF-8; a
// record holding such a text is still stored, with U+FFFD in place of the broken bytes.
TEST_F(UserRecordTest, TextsOfAnyKindAreStoredAndReadBack) {
  struct Case {
    std::string text;
    std::string read;
  };
  // The first three texts are valid UTF-8 and must come back unchanged, escapes and control
  // characters included. The last two hold a lone 0xE9 and a 0xC3 with no byte after it; each
  // becomes the three bytes EF BF BD, which are U+FFFD.
  const Case cases[] = {
      {"say \"aye\" \\ twice", "say \"aye\" \\ twice"},
      {"line\nbreak\t\x01", "line\nbreak\t\x01"},
      {"\xc3\x85se", "\xc3\x85se"},
      {"caf\xe9", "caf\xef\xbf\xbd"},
      {"cut \xc3", "cut \xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    TolvanUser user;
    user.FirstName = c.text;
    user.Savegames = {Savegame(0, Chapters::SignOn)};
    // The same text goes in as a name and as a tag, since both kinds have to survive the writing.
    user.Savegames[0]->GetDataForChapter(Chapters::SignOn)->tags = {c.text};
    std::string text;
    // By default nlohmann::json throws when it dumps a string that is not valid UTF-8, so the
    // writer has to replace broken bytes instead.
    ASSERT_NO_THROW(text = user.ToJsonText()) << c.text;
    auto read = TolvanUser::FromJsonText(text, "record");
    ASSERT_TRUE(read) << read.Error();
    EXPECT_EQ(read->FirstName, c.read);
    EXPECT_EQ(read->Savegames.at(0)->GetTagsForChapter(Chapters::SignOn),
              std::vector<std::string>{c.read});
  }
}

TEST_F(UserRecordTest, ACurrentSavegameMissingFromTheListJoinsIt) {
  TolvanUser user;
  user.Savegames = {Savegame(0, Chapters::SignOn)};
  user.SetCurrentSaveGame(user.Savegames[0].get());
  nlohmann::json doc = nlohmann::json::parse(user.ToJsonText());
  // With the list emptied, the savegame remains only under CurrentSavegame. Reading must put that
  // same object into the list, so the two stay one object, and warn once.
  doc["Savegames"] = nlohmann::json::array();
  auto read = TolvanUser::FromJson(doc);
  ASSERT_TRUE(read) << read.Error();
  ASSERT_EQ(read->Savegames.size(), 1u);
  EXPECT_EQ(read->CurrentSavegame(), read->Savegames[0].get());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "not among its savegames"), 1);
}

TEST_F(UserRecordTest, UnreadableRecordsAreRefusedWithTheReason) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The first text is cut off and fails in the parser, so its error carries the name given to
  // FromJsonText. The others parse but have a wrong type or value; nested errors lead with the
  // place, such as "Savegames[0]: SaveDate".
  const Case cases[] = {
      {"{\"LocalUserID\":", "record"},
      {"[1]", "not an object"},
      {R"({"HighScore":"12"})", "HighScore"},
      {R"({"BrisdalUserId":1.5})", "BrisdalUserId"},
      {R"({"HighScoreIsSavedOnServer":1})", "HighScoreIsSavedOnServer"},
      {R"({"FirstName":7})", "FirstName"},
      {R"({"Savegames":{}})", "Savegames"},
      {R"({"Savegames":[{"SaveDate":"yesterday"}]})", "Savegames[0]: SaveDate"},
      {R"({"CurrentSavegame":{"ChapterData":5}})", "CurrentSavegame: ChapterData"},
  };
  for (const Case& c : cases) {
    auto read = TolvanUser::FromJsonText(c.text, "record");
    ASSERT_FALSE(read) << c.text;
    // Only a part of the message is looked for, so its wording can change as long as it still
    // names the field.
    EXPECT_NE(read.Error().find(c.error), std::string::npos) << c.text << ": " << read.Error();
  }
}

TEST_F(UserRecordTest, TheLastSavedSavegameDecidesWhetherAGameIsUnfinished) {
  struct Case {
    Chapters open;
    bool unfinished;
  };
  // A game still at SignOn counts as not unfinished, just like one with all chapters finished.
  const Case cases[] = {{Chapters::SignOn, false},
                        {Chapters::PreInspection, true},
                        {Chapters::JobPlanning, true},
                        {Chapters::Audit, true},
                        {Chapters::None, false}};
  for (const Case& c : cases) {
    TolvanUser user;
    // A record without savegames has no unfinished game either.
    EXPECT_FALSE(user.LastSavedGameIsNotFinished());
    // Saved earlier, and at the same time but earlier in the list: both lose to the case's one.
    user.Savegames = {Savegame(0, Chapters::Audit), Savegame(9, Chapters::JobPlanning),
                      Savegame(9, c.open), Savegame(3, Chapters::PreInspection)};
    EXPECT_EQ(user.LastSavedGameIsNotFinished(), c.unfinished) << static_cast<int>(c.open);
    user.SetCurrentSavegameToLastSaved();
    // Entries 1 and 2 share the latest date, minute 9, and the later in the list wins.
    EXPECT_EQ(user.CurrentSavegame(), user.Savegames[2].get());
  }
}

TEST_F(UserRecordTest, OnlyAnEntryOfTheListBecomesCurrent) {
  TolvanUser user;
  user.Savegames = {Savegame(0, Chapters::SignOn)};
  const TolvanSavegame copy = *user.Savegames[0];
  user.SetCurrentSaveGame(user.Savegames[0].get());
  // The copy has equal contents but another address. It is not accepted, and the choice made just
  // before is cleared rather than kept.
  user.SetCurrentSaveGame(&copy);
  EXPECT_EQ(user.CurrentSavegame(), nullptr);
}

TEST_F(UserRecordTest, MoreThanOneSavegameCountsASingleFinishedRunAsSeveral) {
  TolvanUser user;
  EXPECT_FALSE(user.HasMoreThanOneSavegames());
  user.Savegames = {Savegame(0, Chapters::Audit)};
  EXPECT_FALSE(user.HasMoreThanOneSavegames());
  // One savegame with an open chapter is not enough, but one with every chapter finished is; two
  // savegames count whatever their state.
  user.Savegames = {Savegame(0, Chapters::None)};
  EXPECT_TRUE(user.HasMoreThanOneSavegames());
  user.Savegames = {Savegame(0, Chapters::SignOn), Savegame(0, Chapters::SignOn)};
  EXPECT_TRUE(user.HasMoreThanOneSavegames());
}

TEST_F(UserRecordTest, TheHighScoreOnlyRisesAndARiseIsMarkedUnsent) {
  TolvanUser user;
  user.HighScore = 10;
  // The 8 points are below the stored 10, so neither the score nor its flag changes.
  user.Savegames = {Savegame(0, Chapters::None, 8)};
  user.UpdateHighScore();
  EXPECT_EQ(user.HighScore, 10);
  EXPECT_TRUE(user.HighScoreIsSavedOnServer);
  user.Savegames.push_back(Savegame(1, Chapters::Audit, 14));
  // The 11 points are saved last but lose to 14, so the highest score counts and not the latest.
  // Unfinished games count as well.
  user.Savegames.push_back(Savegame(2, Chapters::Audit, 11));
  user.UpdateHighScore();
  EXPECT_EQ(user.HighScore, 14);
  EXPECT_FALSE(user.HighScoreIsSavedOnServer);
}

// A new game used to drop every savegame, whole finished runs too.
TEST_F(UserRecordTest, ANewGameKeepsTheBestFinishedRunAndDropsUnfinishedOnes) {
  struct Case {
    const char* name;
    std::vector<std::pair<Chapters, int>> savegames;  // open chapter, score
    int kept;                                         // index kept, -1 none
  };
  // In "best finished" the unfinished game has the most points, 40, and is still dropped; the
  // finished run with 20 stays. With equal scores the earlier entry stays.
  const Case cases[] = {
      {"nothing yet", {}, -1},
      {"unfinished only", {{Chapters::SignOn, 0}, {Chapters::Audit, 30}}, -1},
      {"one finished", {{Chapters::Audit, 30}, {Chapters::None, 12}}, 1},
      {"best finished", {{Chapters::None, 12}, {Chapters::None, 20}, {Chapters::Audit, 40}}, 1},
      {"first of equals", {{Chapters::None, 20}, {Chapters::None, 20}}, 0},
  };
  for (const Case& c : cases) {
    TolvanUser user;
    for (std::size_t i = 0; i < c.savegames.size(); ++i) {
      user.Savegames.push_back(
          Savegame(static_cast<int>(i), c.savegames[i].first, c.savegames[i].second));
    }
    // Holding the pointers keeps dropped savegames alive and lets the kept one be recognised as
    // the same object, not a copy.
    const std::vector<std::shared_ptr<TolvanSavegame>> before = user.Savegames;
    // The savegames lie at most two minutes after the start, so an hour more gives the new game a
    // date that none of them has.
    now_ += hours(1);
    user.CreateNewSaveGameAndSetCurrent();
    // The new game is always there, with at most one kept run in front of it.
    ASSERT_EQ(user.Savegames.size(), c.kept < 0 ? 1u : 2u) << c.name;
    if (c.kept >= 0) {
      EXPECT_EQ(user.Savegames[0], before[static_cast<std::size_t>(c.kept)]) << c.name;
    }
    EXPECT_EQ(user.CurrentSavegame(), user.Savegames.back().get()) << c.name;
    EXPECT_EQ(user.CurrentSavegame()->GetOpenChapter(), Chapters::SignOn);
    EXPECT_EQ(user.CurrentSavegame()->SaveDate, now_);
  }
}

}  // namespace
