/*
 * Checks which folder a config file is taken from and what opening an address leaves in the log.
 * Both work on process-wide state, so the fixture puts the folders back after each test.
 */
#include "engine/core/application.h"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace {

class ApplicationTest : public testsupport::EngineTest {
 protected:
  // The override and content folders outlive a test, and a temporary folder left in them would
  // mislead the next one.
  void TearDown() override {
    engine::Application::SetConfigOverrideDir("");
    engine::Application::SetContentPath(SIM_CONTENT_DIR);
    EngineTest::TearDown();
  }
};

TEST_F(ApplicationTest, ConfigFilesComeFromTheOverrideFolderWhenItHoldsThem) {
  testsupport::TempDir content, local;
  engine::Application::SetContentPath(content.path().string());
  EXPECT_EQ(engine::Application::ConfigFile("config/session.json"), content.File("config/session.json"));
  engine::Application::SetConfigOverrideDir(local.path().string());
  EXPECT_EQ(engine::Application::ConfigFile("config/session.json"), content.File("config/session.json"))
      << "an override folder without the file leaves the content's";
  // The temporary stream closes at the end of the statement, so the file exists before the next
  // lookup.
  std::ofstream(local.File("session.json")) << "{}";
  EXPECT_EQ(engine::Application::ConfigFile("config/session.json"), local.File("session.json"));
  // The override applies file by file: this name is not in the folder, so the content's path
  // returns.
  EXPECT_EQ(engine::Application::ConfigFile("config/backend.json"), content.File("config/backend.json"));
}

TEST_F(ApplicationTest, OpenedAddressesAreLoggedWithoutTheirQuery) {
  engine::Application::OpenURL("https://survey.example.com/start?token=secret-access&user=7");
  EXPECT_EQ(engine::Application::openedURLs().back(),
            "https://survey.example.com/start?token=secret-access&user=7");
  EXPECT_FALSE(log.Contains("secret-access"));
  EXPECT_TRUE(log.Contains("survey.example.com"));
}

}  // namespace
