#include "engine/resources/files.h"

#include <gtest/gtest.h>

#include "tests/support/formats_scratch_dir.h"

namespace engine {
namespace {

TEST(FilesTest, AtomicWriteCreatesFoldersReplacesAndLeavesNoTemporaryFiles) {
  sim_test::ScratchDir dir;
  auto path = dir / "a/b/data.txt";
  ASSERT_TRUE(Files::WriteAllTextAtomic(path, "first"));
  ASSERT_TRUE(Files::WriteAllTextAtomic(path, "second, longer"));
  auto text = Files::ReadAllText(path);
  ASSERT_TRUE(text) << text.Error();
  EXPECT_EQ(*text, "second, longer");
  EXPECT_EQ(dir.FileNames("a/b"), std::vector<std::string>{"data.txt"});

  const Bytes bytes = {0, 1, 2, 255, 0};
  ASSERT_TRUE(Files::WriteAllBytesAtomic(dir / "blob.bin", bytes));
  auto read = Files::ReadAllBytes(dir / "blob.bin");
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, bytes);
  ASSERT_TRUE(Files::WriteAllTextAtomic(dir / "empty.txt", ""));
  EXPECT_EQ(Files::ReadAllText(dir / "empty.txt").ValueOr("x"), "");
}

TEST(FilesTest, AFailedWriteKeepsTheOldFile) {
  sim_test::ScratchDir dir;
  auto path = dir.Write("keep.txt", "precious");
  // A folder where the temporary file would go cannot be made: a file is in
  // the way, so the write fails before touching anything.
  dir.Write("blocker", "");
  EXPECT_FALSE(Files::WriteAllTextAtomic(dir / "blocker/x.txt", "data"));
  // Renaming over a folder fails after the temporary file was written.
  std::filesystem::create_directories(dir / "folder");
  Status status = Files::WriteAllTextAtomic(dir / "folder", "data");
  ASSERT_FALSE(status);
  EXPECT_NE(status.Error().find("folder"), std::string::npos) << status.Error();
  EXPECT_EQ(Files::ReadAllText(path).ValueOr(""), "precious");
  EXPECT_EQ(dir.FileNames(), (std::vector<std::string>{"blocker", "folder", "keep.txt"}));
}

TEST(FilesTest, ReadingWhatIsNotThereIsAnErrorNamingThePath) {
  sim_test::ScratchDir dir;
  auto missing = Files::ReadAllText(dir / "nope.txt");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.Error().find("nope.txt"), std::string::npos);
  EXPECT_FALSE(Files::ReadAllBytes(dir.Path()));
  EXPECT_FALSE(Files::Exists(dir.Path()));
  EXPECT_TRUE(Files::DirectoryExists(dir.Path()));
  EXPECT_TRUE(Files::Delete(dir / "nope.txt"));
}

}  // namespace
}  // namespace engine
