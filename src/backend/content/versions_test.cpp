/*
 * Checks reading, writing and searching of versions files, the splitting of version names, the
 * content paths of each kind, and how a request holds and releases its callbacks. The tests work
 * on strings and objects in memory and need no content host or device folder.
 */
#include "backend/content/versions.h"

#include <gtest/gtest.h>

#include <string>

#include "backend/content/content_layout.h"
#include "backend/content/versioned_audio_clip.h"
#include "backend/content/versioned_resource.h"
#include "backend/content/versioned_text.h"
#include "backend/content/versioned_video.h"

namespace Core::Utilities {
namespace {

// The input has an unknown attribute and an unknown child element, which must be ignored, and
// leaves out several known attributes, which must take their defaults.
TEST(VersionsTest, ReadsAnEntryWithDefaultsForAbsentAttributesAndWritesItBack) {
  auto read = Versions::Parse(
      "<Versions><Version name=\"Texts\" versionnumber=\"4\" path=\"Texts/Texts.xml\" "
      "color=\"red\"><Extra/></Version></Versions>",
      "test");
  ASSERT_TRUE(read) << read.Error();
  ASSERT_EQ(read->size(), 1u);
  const BrisdalVersion& entry = read->entries[0];
  EXPECT_EQ(entry.Name, "Texts");
  EXPECT_EQ(entry.VersionNumber, 4);
  EXPECT_FALSE(entry.Incremental);
  EXPECT_EQ(entry.Type, VersionType::None);
  EXPECT_FALSE(entry.VersionName || entry.Time || entry.Language);

  const std::string xml = read->ToXml();
  EXPECT_NE(xml.find("encoding=\"utf-8\""), std::string::npos) << xml;
  // The writer puts out "incremental" and "type" with their default values although the input had
  // neither.
  EXPECT_NE(xml.find("\n  <Version name=\"Texts\" versionnumber=\"4\" incremental=\"false\" "
                     "type=\"None\" path=\"Texts/Texts.xml\" />"),
            std::string::npos)
      << xml;
  // Optional values that are absent are left out altogether instead of being written empty.
  EXPECT_EQ(xml.find("versionname"), std::string::npos) << xml;
  auto back = Versions::Parse(xml, "written");
  ASSERT_TRUE(back) << back.Error();
  EXPECT_EQ(back->entries[0].Path, "Texts/Texts.xml");
}

// The first prefix is the UTF-8 byte order mark, the second is blank lines and spaces, and the
// empty one serves as the comparison.
TEST(VersionsTest, LeadingByteOrderMarkOrBlankLinesDoNoHarm) {
  const std::string body =
      "<Versions><Version name=\"A\" versionnumber=\"2\" type=\"XML\"/></Versions>";
  for (const std::string& prefix :
       {std::string("\xEF\xBB\xBF"), std::string("\n\n  "), std::string()}) {
    auto read = Versions::Parse(prefix + body, "test");
    ASSERT_TRUE(read) << read.Error();
    EXPECT_EQ(read->entries[0].Type, VersionType::XML);
  }
}

// The four texts fail for different reasons: no XML at all, another root element, an element that
// is not closed, and a version number that is not a number.
TEST(VersionsTest, NotAVersionsDocumentFailsWithItsSource) {
  for (const char* text :
       {"BlobNotFound", "<Dialogs/>", "<Versions><Version name=\"a\"></Versions>",
        "<Versions><Version versionnumber=\"x\"/></Versions>"}) {
    auto read = Versions::Parse(text, "host/Versions.xml");
    ASSERT_FALSE(read) << text;
    // The source has to be in the message, so that a reader of the log can tell which file was
    // bad.
    EXPECT_NE(read.Error().find("host/Versions.xml"), std::string::npos) << read.Error();
  }
}

// Duplicate names are accepted when reading; the search decides between them by order, not by the
// higher version number, so 1 wins over 9.
TEST(VersionsTest, TheFirstOfTwoEntriesWithOneNameIsUsed) {
  auto read = Versions::Parse(
      "<Versions><Version name=\"A\" versionnumber=\"1\"/><Version name=\"A\" versionnumber=\"9\"/>"
      "</Versions>",
      "test");
  ASSERT_TRUE(read);
  ASSERT_NE(read->GetVersion("A"), nullptr);
  EXPECT_EQ(read->GetVersion("A")->VersionNumber, 1);
  // Names are compared with regard to case.
  EXPECT_EQ(read->GetVersion("a"), nullptr);
}

// Without a dot the minor version is -1, so "3" gives 3 and -1. A part that is there but is not a
// number counts as 0, so "2.x" gives 2 and 0.
TEST(VersionsTest, MajorAndMinorVersionOfTheVersionName) {
  struct Case {
    const char* name;
    int major;
    int minor;
  };
  for (const Case& c : {Case{"2.7", 2, 7}, Case{"3", 3, -1}, Case{"2.x", 2, 0}, Case{"x.1", 0, 1},
                        Case{"", 0, -1}}) {
    BrisdalVersion version;
    version.VersionName = c.name;
    EXPECT_EQ(version.GetMajorVersion(), c.major) << c.name;
    EXPECT_EQ(version.GetMinorVersion(), c.minor) << c.name;
  }
}

// Default paths carry an extension and built-in paths do not. For sounds the language, if given,
// becomes a folder between "Sounds" and the name.
TEST(ContentLayoutTest, DefaultPathsAndBuiltInResourcePathsOfEachKind) {
  EXPECT_EQ(VersionedText::DefaultPath("Texts"), "Texts/Texts.xml");
  EXPECT_EQ(VersionedText::ResourcePath("mod", "Dialogs.json"), "mod/Texts/Dialogs");
  EXPECT_EQ(VersionedVideo::DefaultPath("intro"), "Videos/intro.mp4");
  EXPECT_EQ(VersionedVideo::ResourcePath("mod", "intro.mpeg"), "mod/Videos/intro");
  EXPECT_EQ(VersionedAudioClip::DefaultPath("hello", std::string("english")),
            "Sounds/english/hello.wav");
  EXPECT_EQ(VersionedAudioClip::DefaultPath("hello", std::nullopt), "Sounds/hello.wav");
  EXPECT_EQ(VersionedAudioClip::ResourcePath("mod", "hi.mp3", std::string("english")),
            "mod/Sounds/english/hi");
}

// A data address with "data-test" leads to the "data-test" folder, the other one here to
// "data-prod". The slash after the host is added only where it is absent, as the second call
// shows.
TEST(ContentLayoutTest, WebRootFollowsTheDataAddress) {
  EXPECT_EQ(ContentLayout::WebRoot("https://host/", "https://data-test.example/"),
            "https://host/data-test/");
  EXPECT_EQ(ContentLayout::WebRoot("https://host", "https://data.example/"),
            "https://host/data-prod/");
}

// Counts the calls of one real callback: once for nothing, which keeps it registered, and once
// more for the item, which releases it.
TEST(VersionedResourceTest, NothingKeepsTheCallbacksAndAnItemReleasesThem) {
  int calls = 0;
  VersionedText request("Texts", [&](const std::optional<std::string>&) { ++calls; });
  request.Callbacks().push_back(nullptr);  // an absent callback is skipped
  request.SetResource(std::nullopt);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(request.IsWaitingForCallback());
  request.SetResource(std::string("text"));
  EXPECT_EQ(calls, 2);
  // The absent callback has to leave the list as well, or the request would still count as
  // waiting.
  EXPECT_FALSE(request.IsWaitingForCallback());
  request.SetVersionPath("Texts\\sub\\a.xml");
  EXPECT_EQ(request.VersionPath(), "Texts/sub/a.xml");
}

}  // namespace
}  // namespace Core::Utilities
