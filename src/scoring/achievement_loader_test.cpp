/*
 * Exercises reading achievements in two stages: turning XML text into assets, then turning assets
 * into live achievements through the factory. The parsing tests pass strings directly, while the
 * loading tests write files under a temporary content root and set or leave unset the session text
 * in JSMediator. Both the content root and JSMediator are static state, so the fixtures that
 * change them put them back in teardown, before the base fixture's own teardown. The last fixture
 * reads the content directory given by the build instead and checks that its data satisfies the
 * rules the factory and the level order rely on.
 */
#include "scoring/achievement_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "engine/core/scene_object.h"
#include "engine/resources/resources.h"
#include "scoring/achievement.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// Two achievements; the first has three levels with English and Norwegian texts, the second one
// level with English texts only.
const char* const kDocument = R"(<?xml version="1.0" encoding="utf-8"?>
<Achievements>
  <Achievement>
    <SystemName>lookout</SystemName>
    <Level>
      <Score>3</Score>
      <TargetScore>10</TargetScore>
      <Title><english>Watchful</english><Norwegian>Våken</Norwegian></Title>
      <Description><english>Spot a hazard</english><norwegian>Se en fare</norwegian></Description>
    </Level>
    <Level>
      <Score>5</Score>
      <TargetScore>20</TargetScore>
      <Title><english>Sharp-eyed</english><norwegian>Skarpsynt</norwegian></Title>
      <Description><english>Spot two</english><norwegian>Se to</norwegian></Description>
    </Level>
    <Level>
      <Score>-2</Score>
      <TargetScore>30</TargetScore>
      <Title><english>Eagle</english><norwegian>Ørn</norwegian></Title>
      <Description><english>Spot them all</english><norwegian>Se alle</norwegian></Description>
    </Level>
  </Achievement>
  <Achievement>
    <SystemName>knots</SystemName>
    <Level>
      <Score>1</Score>
      <TargetScore>4</TargetScore>
      <Title><english>Knotter</english></Title>
      <Description><english>Tie a bowline</english></Description>
    </Level>
  </Achievement>
</Achievements>)";

class AchievementLoaderTest : public testsupport::EngineTest {
 protected:
  // The old content root is saved before it is replaced, so teardown can restore it. The module
  // name is set after the reset, which would otherwise discard it, and has mixed case on purpose:
  // the resource folder is "deck_test", so a loader that did not lower the name would miss it on a
  // case-sensitive file system.
  void SetUp() override {
    EngineTest::SetUp();
    previousRoot_ = engine::Resources::ContentRoot();
    engine::Resources::SetContentRoot(dir_.path());
    JSMediator::ResetToDefaults();
    JSMediator::SetModuleName("Deck_Test");
  }
  // Undoes SetUp in reverse order. A root left pointing at the temporary directory would carry
  // over to tests that run later in the same process.
  void TearDown() override {
    JSMediator::ResetToDefaults();
    engine::Resources::SetContentRoot(previousRoot_);
    EngineTest::TearDown();
  }
  // Puts the text where the loader looks for the module's resource, replacing what an earlier call
  // wrote. Binary mode keeps the bytes as given, including a byte-order mark. The stream is a
  // temporary that closes at the end of its statement, so the text is on disk before the loader
  // reads it.
  void WriteResource(const std::string& text) {
    const auto folder = dir_.path() / "resources" / "deck_test";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Achievements.xml", std::ios::binary) << text;
  }

  // Fixture members are destroyed after TearDown, so the content root has already moved away from
  // this directory when it goes.
  testsupport::TempDir dir_;
  std::filesystem::path previousRoot_;
};

// Parses for Norwegian, because the document mixes the element names Norwegian and norwegian:
// level one finds its title only if the names are lowered before they are compared with the
// requested language.
TEST_F(AchievementLoaderTest, ReadsKeysLevelsAndTheTextsOfEveryLanguage) {
  auto assets = AchievementLoader::Parse(kDocument, "doc", "norwegian");
  // The fatal form is needed here and for the sizes below, since going on would dereference a
  // failed result or index past the end.
  ASSERT_TRUE(assets) << assets.Error();
  ASSERT_EQ(assets->size(), 2u);
  const AchievementAsset& lookout = (*assets)[0];
  EXPECT_EQ(lookout.SystemName, "lookout");
  ASSERT_EQ(lookout.Levels.size(), 3u);
  struct Expected {
    int score, target;
    const char *title, *description;
  };
  // One row per level in document order. The negative score in the last row shows that a sign is
  // accepted.
  const Expected levels[] = {
      {3, 10, "Våken", "Se en fare"}, {5, 20, "Skarpsynt", "Se to"}, {-2, 30, "Ørn", "Se alle"}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lookout.GetLevel(i).Score, levels[i].score);
    EXPECT_EQ(lookout.GetLevel(i).TargetScore, levels[i].target);
    EXPECT_EQ(lookout.GetLevel(i).Title, levels[i].title);
    EXPECT_EQ(lookout.GetLevel(i).Description, levels[i].description);
  }
  // Language names are kept in lower case, whatever the document's case.
  EXPECT_EQ(lookout.GetLevel(0).Titles,
            (std::map<std::string, std::string>{{"english", "Watchful"}, {"norwegian", "Våken"}}));
  // The requested language was Norwegian, yet the English text is still there: the maps keep what
  // the single Title and Description fields leave out.
  EXPECT_EQ(lookout.GetLevel(0).Descriptions.at("english"), "Spot a hazard");

  // A language the level has no text for leaves its title empty, so the level is not valid.
  const AchievementAsset& knots = (*assets)[1];
  EXPECT_EQ(knots.SystemName, "knots");
  ASSERT_EQ(knots.Levels.size(), 1u);
  EXPECT_EQ(knots.GetLevel(0).Title, "");
  // The text missing under the requested language is not replaced by the English one, although
  // that one was read.
  EXPECT_EQ(knots.GetLevel(0).Titles.at("english"), "Knotter");
}

// The mark is the three UTF-8 bytes EF BB BF in front of the XML declaration. Checking the second
// achievement shows that the parse went on to the end of the document.
TEST_F(AchievementLoaderTest, AByteOrderMarkIsSkipped) {
  auto assets = AchievementLoader::Parse(std::string("\xEF\xBB\xBF") + kDocument, "doc", "english");
  ASSERT_TRUE(assets) << assets.Error();
  EXPECT_EQ((*assets)[1].GetLevel(0).Title, "Knotter");
}

TEST_F(AchievementLoaderTest, MalformedDocumentsFailNamingTheSourceAndTheFault) {
  struct Case {
    const char* label;
    std::string text;
    // Must occur in the error beside the source name. For the first case both are "doc", so it
    // checks only that the source is named and leaves the XML parser's wording open.
    const char* fragment;
  };
  const std::vector<Case> cases = {
      {"not XML", "<Achievements><Achievement>", "doc"},
      {"a score that is no whole number",
       "<A><Achievement><SystemName>a</SystemName><Level><Score>1.5</Score></Level>"
       "</Achievement></A>",
       "Score \"1.5\""},
      {"a target that is no number",
       "<A><Achievement><Level><TargetScore>ten</TargetScore></Level></Achievement></A>",
       "TargetScore \"ten\""},
      {"a score before the first level",
       "<A><Achievement><SystemName>a</SystemName><Score>1</Score></Achievement></A>",
       "before the first Level of achievement \"a\""},
      {"a title before the first level",
       "<A><Achievement><Title><english>x</english></Title></Achievement></A>",
       "Title before the first Level"},
      {"a description before the first level",
       "<A><Achievement><Description><english>x</english></Description></Achievement></A>",
       "Description before the first Level"},
      {"a key before the first achievement", "<A><SystemName>a</SystemName></A>",
       "SystemName before the first Achievement"},
      {"a level outside an achievement", "<A><Level><Score>1</Score></Level></A>",
       "Level outside an Achievement"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto assets = AchievementLoader::Parse(c.text, "doc", "english");
    // A case that parses by mistake ends the whole test here, because there is no error text to
    // search. The two checks below let the remaining cases run.
    ASSERT_FALSE(assets);
    EXPECT_NE(assets.Error().find("doc"), std::string::npos) << assets.Error();
    EXPECT_NE(assets.Error().find(c.fragment), std::string::npos) << assets.Error();
  }
}

// Each case would give different counts if a level or title stayed open past its closing element,
// or if an empty element never closed.
TEST_F(AchievementLoaderTest, ElementsEndWhereTheDocumentClosesThem) {
  struct Case {
    const char* label;
    std::string text;
    std::size_t levels;  // of the first achievement
    std::size_t titles;  // of its last level
  };
  // In the first case the stray "english" comes after the level has closed, so one title remains.
  // In the second the empty element counts as a level of its own, and the next one holds both
  // titles, giving 2 and 2. In the third the level inside Group counts as well, giving two levels,
  // the last with one title.
  const std::vector<Case> cases = {
      {"a language after the level is no title",
       "<A><Achievement><SystemName>a</SystemName><Level><Title><english>x</english></Title>"
       "</Level><english>after</english></Achievement></A>",
       1, 1},
      {"an empty level ends at once",
       "<A><Achievement><SystemName>a</SystemName><Level/><Level><Title><english>x</english>"
       "<norwegian>y</norwegian></Title></Level></Achievement></A>",
       2, 2},
      {"a level nested deeper ends with its own element",
       "<A><Achievement><SystemName>a</SystemName><Group><Level><Score>1</Score></Level></Group>"
       "<Level><Title><english>x</english></Title></Level></Achievement></A>",
       2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto assets = AchievementLoader::Parse(c.text, "doc", "english");
    ASSERT_TRUE(assets) << assets.Error();
    ASSERT_EQ(assets->size(), 1u);
    // Fatal because back() on an empty vector is undefined.
    ASSERT_EQ((*assets)[0].Levels.size(), c.levels);
    EXPECT_EQ((*assets)[0].Levels.back().Titles.size(), c.titles);
  }
  // The achievement has ended: a key after it belongs to none.
  auto after = AchievementLoader::Parse(
      "<A><Achievement><SystemName>a</SystemName></Achievement><SystemName>b</SystemName></A>",
      "doc", "english");
  // The first achievement is complete, yet the error is the same as for a key with no achievement
  // before it: what counts is an open achievement, not an earlier one.
  ASSERT_FALSE(after);
  EXPECT_NE(after.Error().find("SystemName before the first Achievement"), std::string::npos);
}

TEST_F(AchievementLoaderTest, AReadThatFailsHalfWayLeavesNothingForTheNext) {
  // Fails inside a title, with a level open: the next read must start with modes off.
  ASSERT_FALSE(AchievementLoader::Parse(
      "<A><Achievement><Level><Title><english>x</english><Score>z</Score></Title></Level>"
      "</Achievement></A>",
      "doc", "english"));
  // This document has no title at all, so a title left over from the failed read would show up in
  // the map checked below.
  auto next = AchievementLoader::Parse(
      "<A><Achievement><SystemName>b</SystemName><Level><Score>2</Score></Level></Achievement></A>",
      "doc", "english");
  ASSERT_TRUE(next) << next.Error();
  ASSERT_EQ(next->size(), 1u);
  EXPECT_EQ((*next)[0].SystemName, "b");
  EXPECT_TRUE((*next)[0].GetLevel(0).Titles.empty());
  EXPECT_EQ((*next)[0].GetLevel(0).Score, 2);
}

TEST_F(AchievementLoaderTest, TheSessionsTextComesFirstAndIsLoggedByItsSizeOnly) {
  // The resource is valid and has a different key, so the key that comes back tells which source
  // was used.
  WriteResource("<A><Achievement><SystemName>from resource</SystemName></Achievement></A>");
  const std::string hosted =
      "<A><Achievement><SystemName>hosted secret</SystemName></Achievement></A>";
  JSMediator::SetAchievements(hosted);
  auto assets = AchievementLoader::LoadAchievements("english");
  ASSERT_TRUE(assets);
  ASSERT_EQ(assets->size(), 1u);
  EXPECT_EQ((*assets)[0].SystemName, "hosted secret");
  // The log line gives the length in bytes, which must match the text exactly, while the content
  // itself must not appear.
  EXPECT_TRUE(
      log.Contains("Achievements from JSMEDIATOR: " + std::to_string(hosted.size()) + " bytes"));
  EXPECT_FALSE(log.Contains("hosted secret"));

  // A broken hosted text fails with its source named, and still without its content.
  log.Clear();
  // Fails because the key stands outside an achievement. The valid resource is still on disk, so
  // the absent result also shows that a broken session text does not fall back to it.
  JSMediator::SetAchievements("<A><SystemName>hosted secret</SystemName></A>");
  EXPECT_FALSE(AchievementLoader::LoadAchievements("english"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "the session's achievements"), 1);
  EXPECT_FALSE(log.Contains("hosted secret"));
}

// SetUp has reset JSMediator, so no session text is in the way. The byte-order mark is there to
// show that it is skipped on this path too.
TEST_F(AchievementLoaderTest, WithoutASessionTextTheModulesResourceIsRead) {
  WriteResource(std::string("\xEF\xBB\xBF") + kDocument);
  auto assets = AchievementLoader::LoadAchievements("english");
  ASSERT_TRUE(assets);
  EXPECT_EQ(assets->size(), 2u);

  // Overwrites the same file, so the second load can fail only if it reads the file again instead
  // of reusing the first result.
  WriteResource("<A><Achievement><Level><Score>x</Score></Level></Achievement></A>");
  EXPECT_FALSE(AchievementLoader::LoadAchievements("english"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "deck_test/Achievements"), 1);
}

// Nothing is written to the temporary root and no session text is set, so both sources are
// missing. The expected message includes its line break.
TEST_F(AchievementLoaderTest, NoDocumentAnywhereIsAnErrorAndAbsent) {
  EXPECT_FALSE(AchievementLoader::LoadAchievements("english"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "ERROR!\nCould not load Achievements"), 1);
}

TEST_F(AchievementLoaderTest, LoadFileWarnsWithThePathWhenItCannotRead) {
  const std::string good = dir_.File("good.xml");
  std::ofstream(good) << kDocument;
  auto assets = AchievementLoader::LoadFile(good, "english");
  ASSERT_TRUE(assets);
  EXPECT_EQ(assets->size(), 2u);

  const std::string bad = dir_.File("bad.xml");
  std::ofstream(bad) << "<A><Achievement>";
  // The first path cannot be opened; the second opens but its elements are never closed. Both must
  // give the same warning, and clearing the log each time makes the count of one belong to the
  // current path.
  for (const std::string& path : {dir_.File("missing.xml"), bad}) {
    SCOPED_TRACE(path);
    log.Clear();
    EXPECT_FALSE(AchievementLoader::LoadFile(path, "english"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Could not load achievements at " + path), 1);
  }
}

class AchievementFromDataTest : public testsupport::EngineTest {
 protected:
  // The carrier component is created after the base setup and before any achievement, so that
  // achievements made in the tests find a DataCarrier.
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
  }
  void TearDown() override {
    if (DataCarrier::Exists()) DataCarrier::Instance().ClearData();
    EngineTest::TearDown();
  }
};

TEST_F(AchievementFromDataTest, TheFactoryTakesTheKeyAndTheFirstThreeLevels) {
  AchievementAsset asset;
  asset.SystemName = "drills";
  // Builds one level more than an achievement holds. The values follow the index: index 2 gives
  // "T2", score 3 and target 30, while index 3 gives target 40 and must be dropped.
  for (int i = 0; i < 4; ++i) {
    AchievementLevelData& level = asset.AddLevel();
    level.Title = "T" + std::to_string(i);
    level.Description = "D" + std::to_string(i);
    level.Score = i + 1;
    level.TargetScore = 10 * (i + 1);
  }
  auto achievement = Achievement::Factory::NewFromData(asset).Create();
  EXPECT_EQ(achievement->SystemName(), "drills");
  const AchievementLevel* levels[] = {&achievement->LevelOne(), &achievement->LevelTwo(),
                                      &achievement->LevelThree()};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(levels[i]->Title, "T" + std::to_string(i));
    EXPECT_EQ(levels[i]->Description, "D" + std::to_string(i));
    EXPECT_EQ(levels[i]->Score, static_cast<float>(i + 1));
    EXPECT_EQ(levels[i]->TargetScore, static_cast<float>(10 * (i + 1)));
    // Level numbers count from zero, so LevelOne carries 0 and LevelThree carries 2.
    EXPECT_EQ(levels[i]->Level, i);
  }
  EXPECT_EQ(achievement->GetMaxLevel().TargetScore, 30) << "the fourth level is ignored";

  // Missing levels stay empty and so do not count.
  asset.Levels.resize(1);
  auto single = Achievement::Factory::NewFromData(asset).Create();
  EXPECT_TRUE(single->LevelTwo().Title.empty());
  // Only the level with target 10 is left after the resize, so a score of exactly 10 reaches the
  // highest level that counts.
  single->SetScoreValue(10);
  EXPECT_TRUE(single->IsCertified());
}

// The achievements shipped with the module, as the scene's components would read them.
class ContentAchievementsTest : public AchievementFromDataTest {
 protected:
  // No module name is set after the reset, so the loader looks under the default module in the
  // real content directory.
  void SetUp() override {
    AchievementFromDataTest::SetUp();
    previousRoot_ = engine::Resources::ContentRoot();
    engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
    JSMediator::ResetToDefaults();
  }
  void TearDown() override {
    JSMediator::ResetToDefaults();
    engine::Resources::SetContentRoot(previousRoot_);
    AchievementFromDataTest::TearDown();
  }
  std::filesystem::path previousRoot_;
};

TEST_F(ContentAchievementsTest, EveryAchievementHasThreeLevelsInBothLanguagesAndLevelsUpInOrder) {
  for (const char* language : {"english", "norwegian"}) {
    SCOPED_TRACE(language);
    auto assets = AchievementLoader::LoadAchievements(language);
    ASSERT_TRUE(assets);
    ASSERT_GE(assets->size(), 3u);
    for (const AchievementAsset& asset : *assets) {
      SCOPED_TRACE(asset.SystemName);
      EXPECT_FALSE(asset.SystemName.empty());
      // Fatal because GetLevel below throws for an index the asset does not have.
      ASSERT_EQ(asset.Levels.size(), 3u);
      for (const AchievementLevelData& level : asset.Levels) {
        // The maps hold every language whichever one was requested, so two entries are expected in
        // both passes of the outer loop.
        EXPECT_EQ(level.Titles.size(), 2u);
        EXPECT_EQ(level.Descriptions.size(), 2u);
        EXPECT_GT(level.Score, 0);
      }
      auto achievement = Achievement::Factory::NewFromData(asset).Create();
      // Compares addresses: the highest level must be the third level object itself, which holds
      // only if that level counts as filled in.
      EXPECT_EQ(&achievement->GetMaxLevel(), &achievement->LevelThree());
      EXPECT_LT(achievement->LevelOne().TargetScore, achievement->LevelTwo().TargetScore);
      EXPECT_LT(achievement->LevelTwo().TargetScore, achievement->LevelThree().TargetScore);
      // Raises the score to each target in turn. Meeting a target exactly completes its level, and
      // only the third one, at index 2, certifies the achievement.
      for (int i = 0; i < 3; ++i) {
        const float target = asset.GetLevel(static_cast<std::size_t>(i)).TargetScore;
        achievement->SetScoreValue(target);
        EXPECT_TRUE(achievement->LevelCompleted(i)) << i;
        EXPECT_EQ(achievement->IsCertified(), i == 2) << i;
      }
    }
  }
  // Covers both languages, since the log is not cleared between the passes.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

}  // namespace
}  // namespace Core
