/*
 * Tests the file helpers on real files in the fixture's data folder. Tables of input and expected
 * output cover line ends and file names; the other tests check the resource path, whole
 * replacement of a file, and how read and write failures are reported.
 */
#include "app/file_helper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/application.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

class FileHelperTest : public testsupport::EngineTest {
 protected:
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = dataDir / name;
    // Binary mode keeps "\r\n" and "\n" as given on every platform. The temporary stream closes at
    // the end of the statement, so the bytes are in the file before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(FileHelperTest, ReadAllTextEndsEveryLineWithANewline) {
  struct Case {
    const char* bytes;
    const char* expected;
  };
  // In the last case the hex escape ends before the x, which is no hex digit, so the file holds
  // the three mark bytes and one letter.
  const Case cases[] = {
      {"a\nb", "a\nb\n"},        // a last line gets its end
      {"a\nb\n", "a\nb\n"},      // ... but not a second one
      {"a\r\nb\r\n", "a\nb\n"},  // line ends of any kind
      {"a\rb", "a\nb\n"},
      {"a\n\nb", "a\n\nb\n"},  // empty lines stay
      {"", ""},
      {"\xEF\xBB\xBFx", "x\n"},  // the byte-order mark is not text
  };
  int n = 0;
  for (const Case& c : cases) {
    // The running number gives each case its own file.
    auto text = FileHelper::ReadAllText(Write("file" + std::to_string(n++) + ".txt", c.bytes));
    ASSERT_TRUE(text) << text.Error();
    EXPECT_EQ(*text, c.expected) << "input: " << c.bytes;
  }
}

TEST_F(FileHelperTest, ReadAllTextOfAMissingFileFailsWithTheFileError) {
  auto text = FileHelper::ReadAllText(dataDir / "missing.txt");
  ASSERT_FALSE(text);
  EXPECT_NE(text.Error().find("missing.txt"), std::string::npos) << text.Error();
}

TEST_F(FileHelperTest, ResourceFolderIsBelowTheContentFolder) {
  // The content path is shared by the whole process, so it is put back at the end for the tests
  // that follow.
  const std::string saved = engine::Application::contentPath();
  engine::Application::SetContentPath("C:\\game\\content");
  // Backslashes are turned and the missing last slash is added; the second path already ends in
  // one and must not get another.
  EXPECT_EQ(FileHelper::AbsoluteResourceFolderPath(), "C:/game/content/Resources/");
  engine::Application::SetContentPath("/opt/game/content/");
  EXPECT_EQ(FileHelper::AbsoluteResourceFolderPath(), "/opt/game/content/Resources/");
  engine::Application::SetContentPath(saved);
}

TEST_F(FileHelperTest, PlainFileNamesCannotLeaveTheirFolder) {
  struct Case {
    const char* name;
    const char* expected;
  };
  // In "../../etc/passwd" the separators go first, giving ".._.._etc_passwd"; each pair of dots
  // then becomes one "_", which makes four in a row. "..." loses its first pair and keeps the last
  // dot.
  const Case cases[] = {
      {"dovek_dovek_marlowgrove-Log.txt", "dovek_dovek_marlowgrove-Log.txt"},
      {"Ship & Co. AS", "Ship & Co. AS"},
      {"../../etc/passwd", "____etc_passwd"},
      {"..\\..\\boot.ini", "____boot.ini"},
      {"/abs/path", "_abs_path"},
      {"a\nb\tc", "a_b_c"},
      {"...", "_."},
      {"..", "_"},
      {".", "_"},
      {"", "_"},
      {"Sjøfart", "Sjøfart"},  // letters beyond ASCII are fine
  };
  for (const Case& c : cases) {
    const std::string plain = FileHelper::ToPlainFileName(c.name);
    EXPECT_EQ(plain, c.expected) << "name: " << c.name;
    // filename() returns only the last part of a path, so equality shows that the result is a
    // single part.
    EXPECT_EQ(std::filesystem::path(plain).filename().string(), plain);
    EXPECT_EQ(plain.find(".."), std::string::npos);
  }
}

TEST_F(FileHelperTest, WriteAllTextReplacesTheFileWhole) {
  const auto path = dataDir / "out.txt";
  ASSERT_TRUE(FileHelper::WriteAllText(path, "old content that is longer"));
  // The second text is shorter, so any rest of the first one would show.
  ASSERT_TRUE(FileHelper::WriteAllText(path, "new"));
  auto text = FileHelper::ReadAllText(path);
  ASSERT_TRUE(text);
  // The file holds "new"; the newline comes from ReadAllText, which ends the last line.
  EXPECT_EQ(*text, "new\n");
  for (const auto& entry : std::filesystem::directory_iterator(dataDir))
    EXPECT_EQ(entry.path().filename(), "out.txt") << "no temporary file is left behind";
}

TEST_F(FileHelperTest, WriteAllTextFailureIsLoggedAndReturned) {
  // A regular file stands where the path needs a folder, so the write must fail.
  Write("blocker", "a file where a folder should be");
  EXPECT_FALSE(FileHelper::WriteAllText(dataDir / "blocker" / "out.txt", "x"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "cannot write"), 1);
}

}  // namespace
}  // namespace Core
