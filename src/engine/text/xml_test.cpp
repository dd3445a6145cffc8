/*
 * Checks how Xml maps documents to a small Config, which error texts it gives, and how it writes
 * and reads files. Config names its elements in DescribeXml, and both directions go through that
 * one description. Results are asserted before they are dereferenced, because a failed read holds
 * an error and no Config.
 */
#include "engine/text/xml.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"
#include "tests/support/formats_test_files.h"

namespace xml_file_test {

// The initial values matter: a read that finds no matching element leaves them in place.
struct Config {
  std::string language = "english";
  int volume = 0;
  static void DescribeXml(engine::XmlMap<Config>& map) {
    map.Named("Config").Element("Language", &Config::language).Element("Volume", &Config::volume);
  }
};

}  // namespace xml_file_test

namespace engine {
namespace {

using xml_file_test::Config;

TEST(XmlTest, EverythingBeforeTheFirstTagIsDropped) {
  EXPECT_EQ(Xml::SkipToFirstTag("\xEF\xBB\xBF\r\n  junk <a/>"), "<a/>");
  EXPECT_EQ(Xml::SkipToFirstTag("no tags"), "");
  auto config =
      Xml::Deserialize<Config>("\xEF\xBB\xBF\n\n<Config><Volume>3</Volume></Config>", "config");
  // Two line breaks and a byte-order mark precede the root, so this also covers the skipping
  // inside Deserialize.
  ASSERT_TRUE(config) << config.Error();
  EXPECT_EQ(config->volume, 3);
  EXPECT_EQ(config->language, "english") << "an absent element keeps the default";
}

TEST(XmlTest, MalformedDocumentsGiveTheSourceAndPosition) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "settings.xml: no XML element found"},
      {"just text", "settings.xml: no XML element found"},
      {"<?xml version=\"1.0\"?>", "settings.xml: no XML element found"},
      {"\n<Config>\n  <Volume>3</Config>",
       "settings.xml: malformed XML at line 3, column 14: Start-end tags mismatch"},
      {"<Config attr=\"1></Config>", "settings.xml: malformed XML at line 1, column"},
  };
  for (const auto& c : cases) {
    auto read = Xml::Deserialize<Config>(c.text, "settings.xml");
    ASSERT_FALSE(read) << c.text;
    // A prefix match leaves the tail of the parser's message open, as in the last case, which
    // stops at "column".
    EXPECT_TRUE(read.Error().starts_with(c.error)) << read.Error();
  }
}

TEST(XmlTest, FilesAreWrittenAtomicallyAndReadErrorsNameTheFile) {
  testsupport::TempDir dir;
  Config config;
  config.language = "norwegian \xC3\xA6\xC3\xB8\xC3\xA5";
  config.volume = 8;
  // The test creates neither directory, so WriteFile has to. The listing below must then show one
  // file, with no temporary left beside it.
  auto path = dir.path() / "company/module/config.xml";
  ASSERT_TRUE(Xml::WriteFile(path, config));
  EXPECT_EQ(testsupport::FileNamesIn(dir.path() / "company/module"),
            std::vector<std::string>{"config.xml"});
  auto back = Xml::ReadFile<Config>(path);
  ASSERT_TRUE(back) << back.Error();
  EXPECT_EQ(back->language, config.language);
  EXPECT_EQ(back->volume, 8);

  // No byte-order mark: the file starts with the declaration.
  std::ifstream in(path, std::ios::binary);
  // The string is sized first because read fills existing characters and does not grow it.
  std::string first(5, '\0');
  in.read(first.data(), 5);
  EXPECT_EQ(first, "<?xml");

  auto broken = testsupport::WriteTestFile(dir.path(), "broken.xml",
                                           "<Config>\n<Volume>1</Volume>\n<Language>");
  auto read = Xml::ReadFile<Config>(broken);
  ASSERT_FALSE(read);
  EXPECT_TRUE(read.Error().starts_with(broken.string() + ": malformed XML at line 3"))
      << read.Error();

  auto missing = Xml::ReadFile<Config>(dir.path() / "missing.xml");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.Error().find("missing.xml"), std::string::npos);
}

}  // namespace
}  // namespace engine
