// Savegames: a new one's chapters, the chapter operations and their stored form, and documents
// that cannot be read.
#include "game/shell/tolvan_savegame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/text/json.h"
#include "tests/support/local_clock_fixture.h"

namespace {

using Chapters = ScenarioMaster::Chapters;
using Lock = ScenarioMaster::ChapterLockStatus;
using Score = ChapterState::ScoreAndName;
using namespace std::chrono;

using SavegameTest = testsupport::LocalClockTest;

// The Id joins the short date "07/14/2017", the short time "13:45" and the second "5", which gets
// no leading zero, so it ends in "455". SaveDate is written in full with two-digit seconds.
TEST_F(SavegameTest, ANewSavegameIsStoredWithSignOnOpenAndTheDateInTheInvariantForm) {
  TolvanSavegame savegame;
  EXPECT_EQ(savegame.Id, "07/14/201713:455");
  // The whole text is compared, so the order of the members counts as well as their values. The
  // tag list is written twice, under "Tags" and "tags". LockStatus 2 is Open and 3 is Closed,
  // which is why only chapter 1 holds a 2.
  EXPECT_EQ(savegame.ToJson().dump(),
            R"({"Id":"07/14/201713:455","SaveDate":"07/14/2017 13:45:05","ChapterData":[)"
            R"({"Tags":[],"BelongToChapter":1,"LockStatus":2,"BehaviorScores":[],"tags":[],)"
            R"("CaptainRelation":0,"CORelation":0},)"
            R"({"Tags":[],"BelongToChapter":2,"LockStatus":3,"BehaviorScores":[],"tags":[],)"
            R"("CaptainRelation":0,"CORelation":0},)"
            R"({"Tags":[],"BelongToChapter":3,"LockStatus":3,"BehaviorScores":[],"tags":[],)"
            R"("CaptainRelation":0,"CORelation":0},)"
            R"({"Tags":[],"BelongToChapter":4,"LockStatus":3,"BehaviorScores":[],"tags":[],)"
            R"("CaptainRelation":0,"CORelation":0}]})");
}

// The culture decides both the date and the time part: "14.07.2017" and "13:45" for nb-NO,
// "7/14/2017" and "1:45 PM" for en-US. The trailing second "5" is the same in both.
TEST_F(SavegameTest, TheIdFollowsTheCurrentCulture) {
  engine::Culture::SetCurrent("nb-NO");
  EXPECT_EQ(TolvanSavegame().Id, "14.07.201713:455");
  engine::Culture::SetCurrent("en-US");
  EXPECT_EQ(TolvanSavegame().Id, "7/14/20171:45 PM5");
}

TEST_F(SavegameTest, ScoresKeepTheValueOfANameAlreadyStoredAndTagsAppendWithoutDuplicateTest) {
  TolvanSavegame savegame;
  savegame.SetBehaviorScoresForChapter({{"Safety", 4}}, Chapters::SignOn);
  // Moving the clock between the two calls lets the SaveDate check below tell a renewed date from
  // the one set at construction.
  now_ += minutes(2);
  savegame.SetBehaviorScoresForChapter({{"Safety", 9}, {"Care", 2}}, Chapters::SignOn);
  // "Safety" is already stored, so the 9 is dropped and 4 stays; "Care" is new and is appended.
  // The total checked at the end is therefore 4 + 2 = 6.
  EXPECT_EQ(savegame.GetScoresForChapter(Chapters::SignOn),
            (std::vector<Score>{{"Safety", 4}, {"Care", 2}}));
  EXPECT_EQ(savegame.SaveDate, now_);

  savegame.SetTagsForChapter({"crane", "crane"}, Chapters::SignOn);
  // The entry's own list handed back in doubles it instead of growing while it is read.
  savegame.SetTagsForChapter(savegame.GetTagsForChapter(Chapters::SignOn), Chapters::SignOn);
  // Two equal tags from the first call plus the same two handed back make four.
  EXPECT_EQ(savegame.GetTagsForChapter(Chapters::SignOn).size(), 4u);
  EXPECT_EQ(savegame.GetTotalScore(), 6);
}

TEST_F(SavegameTest, ChaptersOpenInTurnAndClosingTheLastLeavesNoneOpen) {
  TolvanSavegame savegame;
  const std::vector<Chapters> order = {Chapters::PreInspection, Chapters::JobPlanning,
                                       Chapters::Audit};
  // Each pass finishes the chapter that was open and opens the next, so after the loop Audit is
  // the Open one and the three before it are Finished.
  for (Chapters next : order) {
    savegame.OpenNextChapter(next);
    EXPECT_EQ(savegame.GetOpenChapter(), next);
  }
  savegame.CloseLastChapter();
  EXPECT_EQ(savegame.GetOpenChapter(), Chapters::None);
  EXPECT_EQ(savegame.GetOpenChapterData(), nullptr);
  for (const auto& entry : savegame.ChapterData) EXPECT_EQ(entry.LockStatus, Lock::Finished);

  // Closing a chapter only changes its status; the entry can still be looked up and filled, here
  // with something in each list for the reset to clear.
  auto& audit = *savegame.GetDataForChapter(Chapters::Audit);
  audit.BehaviorScores = {{"Safety", 3}};
  audit.tags = {"x"};
  audit.CaptainRelation = 2;
  audit.ResetTagsAndScores();
  // The defaulted comparison covers every member, so this also proves that the reset keeps
  // BelongToChapter and sets the status to Closed, not to None.
  TolvanSavegame::ChapterScoreAndTags closed(Chapters::Audit);
  closed.LockStatus = Lock::Closed;
  EXPECT_EQ(audit, closed);
}

TEST_F(SavegameTest, AChapterWithoutEntryIsLoggedAndChangesNothing) {
  TolvanSavegame savegame;
  const TolvanSavegame before = savegame;
  savegame.SetCaptainRelationForChapter(3, Chapters::All);
  savegame.SetCoRelationForChapter(3, Chapters::None);
  savegame.GetTagsForChapter(Chapters::All).push_back("lost");
  EXPECT_TRUE(savegame.GetTagsForChapter(Chapters::All).empty());
  EXPECT_EQ(savegame.GetCaptainRelationForChapter(Chapters::All), 0);
  EXPECT_EQ(savegame, before);
  // The two setters and the two GetTagsForChapter calls log one error each; reading the relation
  // returns 0 without logging.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "no entry for chapter"), 4);
}

TEST_F(SavegameTest, ReadingReplacesTheDefaultsOfANewSavegame) {
  TolvanSavegame written;
  written.SetBehaviorScoresForChapter({{"Safety", 7}}, Chapters::SignOn);
  written.SetTagsForChapter({"crane"}, Chapters::SignOn);
  written.SetCaptainRelationForChapter(-2, Chapters::SignOn);
  written.OpenNextChapter(Chapters::PreInspection);
  // FromJson starts from a new savegame, whose SaveDate would now be 30 hours later. Equality
  // below therefore shows that the date came from the document.
  now_ += hours(30);
  auto read = TolvanSavegame::FromJson(nlohmann::json::parse(written.ToJson().dump()));
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(*read, written);

  // Members the document lacks keep a new savegame's values; "tags" is read after "Tags".
  auto partial = TolvanSavegame::FromJson(nlohmann::json::parse(R"({"Id":"a"})"));
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->SaveDate, now_);
  EXPECT_EQ(partial->GetOpenChapter(), Chapters::SignOn);
  EXPECT_EQ(partial->ChapterData.size(), 4u);
  auto both = TolvanSavegame::FromJson(nlohmann::json::parse(
      R"({"ChapterData":[{"Tags":["a"],"tags":["b"],"BelongToChapter":2,"LockStatus":2}]})"));
  ASSERT_TRUE(both);
  // A "ChapterData" member replaces the four default entries as a whole; it is not merged into
  // them by chapter.
  EXPECT_EQ(both->ChapterData.size(), 1u);
  EXPECT_EQ(both->GetTagsForChapter(Chapters::PreInspection), std::vector<std::string>{"b"});
}

TEST_F(SavegameTest, DocumentsThatAreNoSavegameAreRefusedNamingTheMember) {
  struct Case {
    const char* document;
    const char* error;
  };
  // Every document is well-formed JSON, so the refusal comes from FromJson and not from the
  // parser. The rows cover wrong kinds, a date in another format, a day that does not exist, a
  // status outside the enumeration, a fraction, and 9999999999, which exceeds the 32-bit maximum
  // of 2147483647.
  const Case cases[] = {
      {R"([])", "not an object"},
      {R"({"Id":5})", "Id"},
      {R"({"SaveDate":"2017-07-14 13:45:05"})", "SaveDate"},
      {R"({"SaveDate":"02/30/2017 10:00:00"})", "SaveDate"},
      {R"({"SaveDate":null})", "SaveDate"},
      {R"({"ChapterData":{}})", "ChapterData"},
      {R"({"ChapterData":[3]})", "ChapterData[0]"},
      {R"({"ChapterData":[{"LockStatus":7}]})", "ChapterData[0].LockStatus"},
      {R"({"ChapterData":[{"BelongToChapter":"1"}]})", "ChapterData[0].BelongToChapter"},
      {R"({"ChapterData":[{"tags":[1]}]})", "ChapterData[0].tags"},
      {R"({"ChapterData":[{"BehaviorScores":[{"Name":"a","Score":1.5}]}]})", "Score"},
      {R"({"ChapterData":[{"BehaviorScores":[{"Name":2}]}]})", "Name"},
      {R"({"ChapterData":[{"CORelation":9999999999}]})", "CORelation"},
  };
  for (const Case& c : cases) {
    auto read = TolvanSavegame::FromJson(nlohmann::json::parse(c.document));
    ASSERT_FALSE(read) << c.document;
    // The expected text only has to occur somewhere in the message, so rows may give the full path
    // or just the member's name.
    EXPECT_NE(read.Error().find(c.error), std::string::npos) << c.document << ": " << read.Error();
  }
}

}  // namespace
