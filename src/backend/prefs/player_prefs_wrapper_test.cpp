/*
 * Checks the typed device settings against the real preference store: which key they use, when the
 * default is written, when a flush is due and how clashing defaults are reported. The settings
 * share static state per store type, so every test starts and ends by resetting it. The last test
 * covers the developer tool that prints a user's backup.
 */
#include "backend/prefs/player_prefs_wrapper.h"

#include <gtest/gtest.h>

#include <string>

#include "app/js_mediator.h"
#include "backend/prefs/player_prefs_tester.h"
#include "engine/core/preferences.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

class PlayerPrefsWrapperTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    JSMediator::ResetToDefaults();
    // Clears the defaults registered by earlier tests, which could otherwise be reported as
    // clashes on the same key.
    PlayerPrefsWrapper::Store::ResetState();
  }
  void TearDown() override {
    // Also drops the flush handler, which in one test refers to a local variable that is gone by
    // now.
    PlayerPrefsWrapper::Store::ResetState();
    JSMediator::ResetToDefaults();
    EngineTest::TearDown();
  }
};

TEST_F(PlayerPrefsWrapperTest, TheFirstReadStoresTheDefaultUnderTheUsersKey) {
  JSMediator::SetUserDataId(1234);
  PlayerPrefsWrapper::Int quality("RenderQuality", -100);
  // Building the wrapper registers the default but writes nothing; the first Value() does.
  EXPECT_FALSE(engine::Preferences::HasKey("1234-RenderQuality"));
  EXPECT_EQ(quality.Value(), -100);
  EXPECT_TRUE(engine::Preferences::HasKey("1234-RenderQuality"));
  EXPECT_EQ(engine::Preferences::GetInt("1234-RenderQuality"), -100);
  quality.SetValue(3);
  EXPECT_EQ(static_cast<int>(quality), 3);
  EXPECT_EQ(engine::Preferences::GetInt("1234-RenderQuality"), 3);
}

TEST_F(PlayerPrefsWrapperTest, OnlyRealWritesAskForAFlushAndAFlushHappensOnce) {
  int flushes = 0;
  // The first setting built after a reset supplies the flush handler for the whole store type, so
  // Persist() ends up in this counter.
  PlayerPrefsWrapper::Store::PrefData<int> counted(
      "Counted", [](const std::string& k, const int& v) { engine::Preferences::SetInt(k, v); },
      [](const std::string& k) { return engine::Preferences::GetInt(k); }, 0,
      [](const std::string& k) { return engine::Preferences::HasKey(k); }, [&] { ++flushes; },
      [] { return std::string("7"); });
  // The flag starts set: the first flush always happens.
  PlayerPrefsWrapper::Persist();
  EXPECT_EQ(flushes, 1);
  PlayerPrefsWrapper::Persist();
  EXPECT_EQ(flushes, 1);

  // The key is missing, so this writes the default 0 first and then 5. Two writes, yet one flush
  // covers both.
  counted.SetValue(5);
  counted.SetValue(5);  // equal: no write
  EXPECT_TRUE(PlayerPrefsWrapper::Store::IsDataDirty());
  PlayerPrefsWrapper::Persist();
  PlayerPrefsWrapper::Persist();
  EXPECT_EQ(flushes, 2);

  // Reading a missing key writes its default, which is a write too.
  engine::Preferences::DeleteKey("7-Counted");
  EXPECT_EQ(counted.Value(), 0);
  PlayerPrefsWrapper::Persist();
  EXPECT_EQ(flushes, 3);
}

TEST_F(PlayerPrefsWrapperTest, PersistWritesThePreferenceFile) {
  JSMediator::SetUserDataId(5);
  PlayerPrefsWrapper::String name("Nickname", "crew");
  name.SetValue("bosun");
  PlayerPrefsWrapper::Persist();
  // Drops the values in memory, so the read below has to come from what was flushed.
  engine::Preferences::Unload();
  EXPECT_EQ(engine::Preferences::GetString("5-Nickname"), "bosun");
}

TEST_F(PlayerPrefsWrapperTest, DifferingDefaultsForOneKeyAreReportedAndBothStillWork) {
  JSMediator::SetUserDataId(1234);
  PlayerPrefsWrapper::Int first("RenderQuality", -100);
  PlayerPrefsWrapper::Int same("RenderQuality", -100);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "differing default values"), 0);
  // The first default stays registered, so the message names the new 0 before the old -100.
  PlayerPrefsWrapper::Int second("RenderQuality", 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "Detected PrefWrapper<Preferences> key names with differing default values! "
                      "-> '0' vs '-100' !"),
            1);
  // Both wrappers use the key "1234-RenderQuality", so a write through one is read through the
  // other.
  second.SetValue(2);
  EXPECT_EQ(first.Value(), 2);
}

TEST_F(PlayerPrefsWrapperTest, BoolsReadTrueOnlyForOne) {
  JSMediator::SetUserDataId(8);
  PlayerPrefsWrapper::Bool flag("ShowHints", true);
  // This read finds no key and stores the default true as 1.
  EXPECT_TRUE(flag.Value());
  EXPECT_EQ(engine::Preferences::GetInt("8-ShowHints"), 1);
  flag.SetValue(false);
  EXPECT_EQ(engine::Preferences::GetInt("8-ShowHints"), 0);
  // Set behind the wrapper's back; 2 is nonzero but not 1, so it reads as false.
  engine::Preferences::SetInt("8-ShowHints", 2);
  EXPECT_FALSE(flag.Value());
}

TEST_F(PlayerPrefsWrapperTest, TheUserPrefixIsFixedWhenTheWrapperIsBuilt) {
  JSMediator::SetUserDataId(0);
  PlayerPrefsWrapper::Int early("RenderQuality", -100);
  JSMediator::SetUserDataId(1234);
  EXPECT_EQ(early.InternalName(), "0-RenderQuality");
  early.SetValue(1);
  EXPECT_EQ(engine::Preferences::GetInt("0-RenderQuality"), 1);
  EXPECT_FALSE(engine::Preferences::HasKey("1234-RenderQuality"));
  // Without a prefix provider the prefix is empty, but the dash stays.
  PersistentData<int> unprefixed(
      "Plain", [](const std::string&, const int&) {}, [](const std::string&) { return 0; }, 0,
      [](const std::string&) { return true; });
  EXPECT_EQ(unprefixed.InternalName(), "-Plain");
}

TEST_F(PlayerPrefsWrapperTest, TheTesterPrintsTheBackupOnce) {
  engine::Preferences::SetString("OnlinePrefsBackup77",
                                 R"({"timeStamp":"x","names":[],"values":[]})");
  auto& tester = *engine::SceneObject::Create("Tester")->AddComponent<PlayerPrefsTester>();
  tester.userId = "77";
  Frames(1);
  // A frame with the switch off prints nothing.
  EXPECT_FALSE(log.Contains("\"names\""));
  tester.test = true;
  // The first frame prints and clears the switch; the second shows that it is not printed again.
  Frames(2);
  EXPECT_EQ(log.Count(engine::LogLevel::Message, R"("names":[])"), 1);
  EXPECT_FALSE(tester.test);
}

}  // namespace
}  // namespace Core::Utilities
