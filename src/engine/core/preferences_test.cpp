#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/resources/files.h"
#include "engine/core/preferences.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Preferences;

class PreferencesTest : public testsupport::EngineTest {
 protected:
  // What a fresh process would see.
  void Restart() { Preferences::Unload(); }
  std::string FilePath() { return Preferences::FilePath(); }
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
  Preferences::SetString("Access", "new");
  ASSERT_TRUE(Preferences::Save());
  Restart();
  EXPECT_EQ(Preferences::GetString("Access"), "new");
  int leftovers = 0;
  for (auto& entry : std::filesystem::directory_iterator(dataDir))
    leftovers += entry.path().filename().string().find(".tmp") != std::string::npos;
  EXPECT_EQ(leftovers, 1) << "only the crashed writer's file is left";
}

TEST_F(PreferencesTest, CorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
  for (const char* content : {"not json at all", "[1, 2]", "{\"k\": 5}", "{\"k\": {\"t\": \"int\", \"v\": \"x\"}}"}) {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    std::ofstream(FilePath()) << content;
    Restart();
    log.Clear();
    EXPECT_FALSE(Preferences::HasKey("k")) << content;
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "corrupt"), 1) << content;
    int asides = 0;
    for (auto& entry : std::filesystem::directory_iterator(dataDir))
      if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
        ++asides;
        EXPECT_EQ(engine::Files::ReadAllText(entry.path()).Value(), content);
      }
    EXPECT_EQ(asides, 1) << content;
    Preferences::SetInt("k", 1);
    EXPECT_TRUE(Preferences::Save());
  }
}

TEST_F(PreferencesTest, UnwritableLocationReportsFailure) {
  Preferences::SetFilePath("/proc/definitely/not/here/prefs.json");
  Preferences::SetInt("x", 1);
  EXPECT_FALSE(Preferences::Save());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Preferences not saved"), 1);
}

}  // namespace
