#include "engine/resources/files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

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

// The id of a process that has ended: a child that exits at once, reaped.
pid_t EndedProcessId() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A writer killed between creating its temporary file and the rename leaves the file; the
// next use of the target removes it unless its writer may still be at work.
TEST(FilesTest, LeftoversOfEndedWritersGoOnTheNextUseOfTheirFile) {
  const std::string ended = std::to_string(EndedProcessId());
  const std::string own = std::to_string(::getpid());
  const std::string running = std::to_string(::getppid());
  struct Use {
    const char* label;
    std::function<void(const std::filesystem::path&)> run;
  };
  const std::vector<Use> uses = {
      {"write", [](const auto& path) { ASSERT_TRUE(Files::WriteAllTextAtomic(path, "new")); }},
      {"read text", [](const auto& path) { ASSERT_TRUE(Files::ReadAllText(path)); }},
      {"read bytes", [](const auto& path) { ASSERT_TRUE(Files::ReadAllBytes(path)); }},
      {"delete", [](const auto& path) { ASSERT_TRUE(Files::Delete(path)); }},
  };
  for (const Use& use : uses) {
    testsupport::TempDir dir;
    auto path = testsupport::WriteTestFile(dir.path(), "data.json", "old");
    for (const std::string& name : {
             "data.json.tmp-" + ended + "-0",         // its process has ended
             "data.json.tmp-" + own + "-4000000000",  // ours, but no write of ours uses it
             "data.json.tmp-" + running + "-3",       // a running process may still rename it
             "other.json.tmp-" + ended + "-0",        // another file's
             std::string("data.json.tmp-crashed"),    // not a name we make
             "data.json.tmp-" + ended + "x-1",
         }) {
      testsupport::WriteTestFile(dir.path(), name, "{\"torn");
    }
    use.run(path);
    std::vector<std::string> expected = {"data.json.tmp-" + running + "-3",
                                         "data.json.tmp-" + ended + "x-1", "data.json.tmp-crashed",
                                         "other.json.tmp-" + ended + "-0"};
    if (std::string(use.label) != "delete") expected.push_back("data.json");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(testsupport::FileNamesIn(dir.path()), expected) << use.label;
  }
}

// Our own writes of one file from several threads must not take each other's temporary file
// for a leftover.
TEST(FilesTest, ConcurrentWritesOfOneFileAllSucceed) {
  testsupport::TempDir dir;
  auto path = dir.path() / "shared.json";
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int t = 0; t < 6; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        if (!Files::WriteAllTextAtomic(path, std::to_string(t) + ":" + std::to_string(i))) {
          ++failures;
        }
      }
    });
  }
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(testsupport::FileNamesIn(dir.path()), std::vector<std::string>{"shared.json"});
}

}  // namespace
}  // namespace engine
