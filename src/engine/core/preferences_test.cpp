/*
 * Exercises the preference store through real files in the fixture's data directory. Most tests
 * set or hand-write content, call Restart to drop the in-memory values, and then read, which makes
 * the store load the file again. Because loading waits for the first access, a test clears the log
 * after Restart and looks at log entries and set-aside copies only after a read. The cases cover
 * round trips, interrupted and failed saves, corrupt files, single bad entries, and floats and
 * texts that JSON cannot hold directly.
 */
#include "engine/core/preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "engine/resources/files.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Preferences;

// Adds a simulated restart and a view of the set-aside files to the engine fixture.
class PreferencesTest : public testsupport::EngineTest {
 protected:
  // What a fresh process would see.
  void Restart() { Preferences::Unload(); }
  std::string FilePath() { return Preferences::FilePath(); }
  // The contents of the copies kept of files that could not be used whole.
  std::vector<std::string> Asides() {
    std::vector<std::string> contents;
    // Matches on the marker alone, because the rest of the suffix depends on the clock. The
    // contents are compared, so a truncated or altered copy would show.
    for (auto& entry : std::filesystem::directory_iterator(dataDir))
      if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
        contents.push_back(engine::Files::ReadAllText(entry.path()).Value());
    return contents;
  }
};

TEST_F(PreferencesTest, RoundTripThroughTheFile) {
  Preferences::SetInt("UserDataId", 4711);
  Preferences::SetFloat("sensitivity", 0.75f);
  Preferences::SetString("Company", "Nordic \"Shipping\" \xC3\xB8");
  Preferences::SetString("Empty", "");
  ASSERT_TRUE(Preferences::Save());
  Restart();
  EXPECT_EQ(Preferences::GetInt("UserDataId"), 4711);
  EXPECT_FLOAT_EQ(Preferences::GetFloat("sensitivity"), 0.75f);
  EXPECT_EQ(Preferences::GetString("Company"), "Nordic \"Shipping\" \xC3\xB8");
  // An empty text is a stored value, not an absent one. GetString could not show the difference,
  // as its default is empty too.
  EXPECT_TRUE(Preferences::HasKey("Empty"));
  // A value read as another kind falls back to the default.
  EXPECT_EQ(Preferences::GetInt("Company", -1), -1);
  EXPECT_EQ(Preferences::GetString("Missing", "dflt"), "dflt");
  Preferences::DeleteKey("UserDataId");
  EXPECT_FALSE(Preferences::HasKey("UserDataId"));
  Preferences::DeleteAll();
  EXPECT_FALSE(Preferences::HasKey("Company"));
}

TEST_F(PreferencesTest, UnsavedChangesDoNotReachTheFile) {
  Preferences::SetInt("a", 1);
  Preferences::Save();
  // Changed in memory only; the restart discards the 2 and the file still holds the 1.
  Preferences::SetInt("a", 2);
  Restart();
  EXPECT_EQ(Preferences::GetInt("a"), 1);
}

TEST_F(PreferencesTest, SaveInterruptedAfterTheTemporaryFileLeavesThePreviousFile) {
  Preferences::SetString("Access", "old");
  ASSERT_TRUE(Preferences::Save());
  // A crash after the temporary file was written but before the rename.
  std::ofstream(FilePath() + ".tmp-crashed") << "{\"Access\": {\"t\": \"string\", \"v\": \"ne";
  Restart();
  EXPECT_EQ(Preferences::GetString("Access"), "old");
  // A leftover temporary file must not hinder a later save either.
  Preferences::SetString("Access", "new");
  ASSERT_TRUE(Preferences::Save());
  Restart();
  EXPECT_EQ(Preferences::GetString("Access"), "new");
  // Save must clean up its own temporary file, so just the one planted above may remain.
  int leftovers = 0;
  for (auto& entry : std::filesystem::directory_iterator(dataDir))
    leftovers += entry.path().filename().string().find(".tmp") != std::string::npos;
  EXPECT_EQ(leftovers, 1) << "only the crashed writer's file is left";
}

TEST_F(PreferencesTest, CorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
  // The first text is no JSON, the second is valid but not an object, and the third has balanced
  // brackets 300 levels deep, so it probes nesting rather than syntax.
  for (const std::string& content :
       {std::string("not json at all"), std::string("[1, 2]"),
        "{\"k\": " + std::string(300, '[') + std::string(300, ']') + "}"}) {
    // A fresh directory for each text keeps the copies of earlier rounds out of Asides.
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    std::ofstream(FilePath()) << content;
    Restart();
    log.Clear();
    // This first access triggers the load, and with it the log entry and the copy checked below.
    EXPECT_FALSE(Preferences::HasKey("k")) << content;
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "corrupt"), 1) << content;
    EXPECT_EQ(Asides(), std::vector<std::string>{content});
    // After a corrupt file the store must still accept values and save them to the original path.
    Preferences::SetInt("k", 1);
    EXPECT_TRUE(Preferences::Save());
  }
}

// One entry that cannot be used costs only itself: the others load, the log names the file and
// the key, and a copy of the file keeps the entry until the next save.
TEST_F(PreferencesTest, OneBadEntryIsLeftOutAndTheOthersKept) {
  struct Case {
    const char* label;
    const char* entry;
  };
  // The numeric cases sit just outside what fits: 4294967297 is 2^32 + 1, -2147483649 is one below
  // the smallest 32-bit int, and 1e39 exceeds the largest float, about 3.4e38. The others have a
  // wrong type, an unknown tag or a missing part.
  for (const Case& c : std::initializer_list<Case>{
           {"IntBeyondInt", R"({"t": "int", "v": 4294967297})"},
           {"IntBelowInt", R"({"t": "int", "v": -2147483649})"},
           {"IntNotWhole", R"({"t": "int", "v": 2.5})"},
           {"IntNotNumber", R"({"t": "int", "v": "x"})"},
           {"FloatBeyondFloat", R"({"t": "float", "v": 1e39})"},
           {"FloatNull", R"({"t": "float", "v": null})"},
           {"FloatOtherText", R"({"t": "float", "v": "inf"})"},
           {"StringNotText", R"({"t": "string", "v": 5})"},
           {"UnknownType", R"({"t": "bool", "v": true})"},
           {"TypeNotText", R"({"t": 1, "v": 1})"},
           {"NoPair", "5"},
           {"NoValue", R"({"t": "int"})"},
       }) {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    const std::string content =
        std::string(R"({"Access": {"t": "string", "v": "token"}, "bad": )") + c.entry +
        R"(, "UserDataId": {"t": "int", "v": 4711}})";
    std::ofstream(FilePath()) << content;
    Restart();
    log.Clear();
    EXPECT_EQ(Preferences::GetString("Access"), "token") << c.label;
    EXPECT_EQ(Preferences::GetInt("UserDataId"), 4711) << c.label;
    EXPECT_FALSE(Preferences::HasKey("bad")) << c.label;
    // The caller's default comes back, which shows that no clipped or wrapped number was stored.
    EXPECT_EQ(Preferences::GetInt("bad", -7), -7) << c.label;
    // Exactly one entry although the store was read four times, since the file is loaded only once
    // after a restart.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, FilePath() + "': entry 'bad'"), 1) << c.label;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "token"), 0)
        << "values of texts stay out of the log";
    EXPECT_EQ(Asides(), std::vector<std::string>{content}) << c.label;
    // This save writes the store without the bad entry; the good ones must survive the rewrite.
    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_EQ(Preferences::GetString("Access"), "token") << c.label;
    EXPECT_FALSE(Preferences::HasKey("bad")) << c.label;
  }
}

// Infinity and NaN have no JSON number: saved as numbers they would make a file that does not
// load, and every preference would be gone with it.
TEST_F(PreferencesTest, EveryFloatReadsBackAndNeverSpoilsTheFile) {
  const float infinity = std::numeric_limits<float>::infinity();
  // Besides the values without a JSON number, these are the edges of the float range: the largest
  // value, the smallest positive one and negative zero.
  for (float value :
       {infinity, -infinity, std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(), -0.0f}) {
    Preferences::DeleteAll();
    Preferences::SetString("Access", "token");
    Preferences::SetFloat("volume", value);
    ASSERT_TRUE(Preferences::Save());
    Restart();
    log.Clear();
    // The default 0.5 equals none of the tested values, so falling back to it would be noticed.
    const float read = Preferences::GetFloat("volume", 0.5f);
    // NaN compares unequal even to itself, so it needs its own test.
    if (std::isnan(value)) {
      EXPECT_TRUE(std::isnan(read));
    } else {
      EXPECT_EQ(read, value);
      // Equality treats -0.0 and 0.0 as the same; only the sign bit shows that the minus was kept.
      EXPECT_EQ(std::signbit(read), std::signbit(value));
    }
    EXPECT_EQ(Preferences::GetString("Access"), "token") << value;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << value;
    EXPECT_TRUE(Asides().empty()) << value;
  }
}

TEST_F(PreferencesTest, TextsThatAreNotUtf8AreSavedAndTheFileStillLoads) {
  // A lone F8 byte is not valid UTF-8. It must neither make the save fail nor damage the entry
  // next to it.
  Preferences::SetString("Company", "Nordic \xF8");
  Preferences::SetInt("UserDataId", 4711);
  ASSERT_TRUE(Preferences::Save());
  Restart();
  EXPECT_EQ(Preferences::GetString("Company"), "Nordic \xEF\xBF\xBD")
      << "the bad byte reads as U+FFFD";
  EXPECT_EQ(Preferences::GetInt("UserDataId"), 4711);
}

TEST_F(PreferencesTest, UnwritableLocationReportsFailure) {
  // Directories cannot be created under /proc, so the write has to fail.
  Preferences::SetFilePath("/proc/definitely/not/here/prefs.json");
  Preferences::SetInt("x", 1);
  EXPECT_FALSE(Preferences::Save());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Preferences not saved"), 1);
}

}  // namespace
