/*
 * Checks resource lookup against real files written to a temporary content folder. The content
 * root is shared by the whole process, so the fixture swaps it in before each test and restores
 * the earlier one afterwards. Test files go under "resources/" when they should be found, and
 * beside it when they should stay out of reach.
 */
#include "engine/resources/resources.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"
#include "tests/support/formats_test_files.h"

namespace engine {
namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be saved before the root is replaced, or TearDown would restore the temporary folder.
    previous_ = Resources::ContentRoot();
    Resources::SetContentRoot(dir_.path());
  }
  void TearDown() override { Resources::SetContentRoot(previous_); }

  testsupport::TempDir dir_;
  std::filesystem::path previous_;
};

TEST_F(ResourcesTest, DefaultsToTheBuildsContentFolder) {
  // Undoes SetUp's change, so the test sees the root the process had before the fixture.
  Resources::SetContentRoot(previous_);
  EXPECT_EQ(Resources::ContentRoot(), std::filesystem::path(SIM_DEFAULT_CONTENT_DIR));
  EXPECT_EQ(Resources::Root(), std::filesystem::path(SIM_DEFAULT_CONTENT_DIR) / "resources");
}

TEST_F(ResourcesTest, LoadTextTakesTheFirstExtensionThatExists) {
  // The files are added from lowest to highest priority, so each new one must win over those
  // already there.
  testsupport::WriteTestFile(dir_.path(), "resources/Texts.json", "json");
  EXPECT_EQ(Resources::LoadText("Texts"), "json");
  testsupport::WriteTestFile(dir_.path(), "resources/Texts.xml", "xml");
  EXPECT_EQ(Resources::LoadText("Texts"), "xml");
  testsupport::WriteTestFile(dir_.path(), "resources/Texts.txt", "txt");
  EXPECT_EQ(Resources::LoadText("Texts"), "txt");
  testsupport::WriteTestFile(dir_.path(), "resources/module/GameDescription.txt",
                             "PlayTimeInSeconds==60");
  EXPECT_EQ(Resources::LoadText("module/GameDescription"), "PlayTimeInSeconds==60");
}

TEST_F(ResourcesTest, MissingOrEscapingPathsGiveNothing) {
  // This file really exists one level above "resources/", so "../secret" would load if the path
  // check were missing.
  testsupport::WriteTestFile(dir_.path(), "secret.txt", "outside the resources folder");
  testsupport::WriteTestFile(dir_.path(), "resources/Texts.xml", "<Texts/>");
  for (const char* path :
       {"Missing", "", "Texts.xml", "../secret", "module/../../secret", "/etc/hostname"}) {
    EXPECT_FALSE(Resources::LoadText(path).has_value()) << path;
  }
  EXPECT_TRUE(Resources::LoadAllTexts("..").empty());
  EXPECT_TRUE(Resources::LoadAllTexts("nowhere").empty());
}

TEST_F(ResourcesTest, LoadAllTextsListsTextFilesSortedByPath) {
  testsupport::WriteTestFile(dir_.path(), "resources/module/all_dialogs/b.xml", "B");
  testsupport::WriteTestFile(dir_.path(), "resources/module/all_dialogs/a.txt", "A");
  testsupport::WriteTestFile(dir_.path(), "resources/module/all_dialogs/sub/c.json", "C");
  // Capital 'Z' (90) sorts before 'a' (97) in byte order; a sort ignoring case would put it last.
  testsupport::WriteTestFile(dir_.path(), "resources/module/all_dialogs/Z.xml", "Z");
  testsupport::WriteTestFile(dir_.path(), "resources/module/all_dialogs/voice.wav", "not text");
  testsupport::WriteTestFile(dir_.path(), "resources/module/other.txt", "other folder");
  auto all = Resources::LoadAllTexts("module/all_dialogs");
  std::vector<std::string> paths;
  for (const auto& resource : all) paths.push_back(resource.path + "=" + resource.text);
  EXPECT_EQ(paths,
            (std::vector<std::string>{"module/all_dialogs/Z=Z", "module/all_dialogs/a=A",
                                      "module/all_dialogs/b=B", "module/all_dialogs/sub/c=C"}));
}

TEST_F(ResourcesTest, LoadBytesTriesTheGivenExtensions) {
  testsupport::WriteTestFile(dir_.path(), "resources/module/Sounds/hello.ogg", "OggS");
  // No .wav exists, so the search has to move on to the second extension.
  auto bytes = Resources::LoadBytes("module/Sounds/hello", {".wav", ".ogg"});
  ASSERT_TRUE(bytes);
  EXPECT_EQ(ToText(*bytes), "OggS");
  EXPECT_FALSE(Resources::LoadBytes("module/Sounds/hello", {".wav"}));
}

}  // namespace
}  // namespace engine
