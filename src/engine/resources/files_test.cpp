#include "engine/resources/files.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"
#include "tests/support/formats_test_files.h"

namespace engine {
namespace {

TEST(FilesTest, AtomicWriteCreatesFoldersReplacesAndLeavesNoTemporaryFiles) {
  testsupport::TempDir dir;
  auto path = dir.path() / "a/b/data.txt";
  ASSERT_TRUE(Files::WriteAllTextAtomic(path, "first"));
  ASSERT_TRUE(Files::WriteAllTextAtomic(path, "second, longer"));
  auto text = Files::ReadAllText(path);
  ASSERT_TRUE(text) << text.Error();
  EXPECT_EQ(*text, "second, longer");
  EXPECT_EQ(testsupport::FileNamesIn(dir.path() / "a/b"), std::vector<std::string>{"data.txt"});

  const Bytes bytes = {0, 1, 2, 255, 0};
  ASSERT_TRUE(Files::WriteAllBytesAtomic(dir.path() / "blob.bin", bytes));
  auto read = Files::ReadAllBytes(dir.path() / "blob.bin");
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, bytes);
  ASSERT_TRUE(Files::WriteAllTextAtomic(dir.path() / "empty.txt", ""));
  EXPECT_EQ(Files::ReadAllText(dir.path() / "empty.txt").ValueOr("x"), "");
}

TEST(FilesTest, NewFilesArePrivateAndReplacedFilesKeepTheirMode) {
  testsupport::TempDir dir;
  auto fresh = dir.path() / "token.json";
  ASSERT_TRUE(Files::WriteAllTextAtomic(fresh, "{}"));
  auto perms = std::filesystem::status(fresh).permissions();
  EXPECT_EQ(perms & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  auto shared = testsupport::WriteTestFile(dir.path(), "Versions.xml", "old");
  std::filesystem::permissions(
      shared, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  ASSERT_TRUE(Files::WriteAllTextAtomic(shared, "new"));
  EXPECT_EQ(std::filesystem::status(shared).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::others_read);
}

TEST(FilesTest, AFailedWriteKeepsTheOldFile) {
  testsupport::TempDir dir;
  auto path = testsupport::WriteTestFile(dir.path(), "keep.txt", "precious");
  // A folder where the temporary file would go cannot be made: a file is in
  // the way, so the write fails before touching anything.
  testsupport::WriteTestFile(dir.path(), "blocker", "");
  EXPECT_FALSE(Files::WriteAllTextAtomic(dir.path() / "blocker/x.txt", "data"));
  // Renaming over a folder fails after the temporary file was written.
  std::filesystem::create_directories(dir.path() / "folder");
  Status status = Files::WriteAllTextAtomic(dir.path() / "folder", "data");
  ASSERT_FALSE(status);
  EXPECT_NE(status.Error().find("folder"), std::string::npos) << status.Error();
  EXPECT_EQ(Files::ReadAllText(path).ValueOr(""), "precious");
  EXPECT_EQ(testsupport::FileNamesIn(dir.path()),
            (std::vector<std::string>{"blocker", "folder", "keep.txt"}));
}

TEST(FilesTest, ReadingWhatIsNotThereIsAnErrorNamingThePath) {
  testsupport::TempDir dir;
  auto missing = Files::ReadAllText(dir.path() / "nope.txt");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.Error().find("nope.txt"), std::string::npos);
  EXPECT_FALSE(Files::ReadAllBytes(dir.path()));
  EXPECT_FALSE(Files::Exists(dir.path()));
  EXPECT_TRUE(Files::DirectoryExists(dir.path()));
  EXPECT_TRUE(Files::Delete(dir.path() / "nope.txt"));
}

}  // namespace
}  // namespace engine
