/*
 * Tests reading and writing XML through two small mapped classes, a list and its entries. The
 * cases cover leading bytes before the first tag, text without a tag, documents the mapping
 * rejects, and a round trip.
 */
#include "app/xml_converter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/xml_map.h"

namespace Core {
namespace {

struct VersionEntry {
  std::string name;
  int version = 0;
  static void DescribeXml(engine::XmlMap<VersionEntry>& map) {
    map.Named("Version")
        .Attribute("name", &VersionEntry::name)
        .Attribute("v", &VersionEntry::version);
  }
};

struct VersionList {
  std::vector<VersionEntry> versions;
  static void DescribeXml(engine::XmlMap<VersionList>& map) {
    // The entries sit directly under the Versions root, with no element around the list.
    map.Named("Versions").List("", "Version", &VersionList::versions);
  }
};

TEST(XmlConverterTest, ReadsTheDocumentAfterAByteOrderMarkAndBlankLines) {
  // Three mark bytes and two line feeds come first; they must be dropped because an XML
  // declaration is allowed only at the very start.
  auto list = XmlConverter::Deserialize<VersionList>(
      "\xEF\xBB\xBF\n\n<?xml version=\"1.0\"?><Versions><Version name=\"texts\" v=\"3\"/>"
      "<Version name=\"dialogs\" v=\"12\"/></Versions>");
  ASSERT_TRUE(list) << list.Error();
  ASSERT_EQ(list->versions.size(), 2u);
  EXPECT_EQ(list->versions[1].name, "dialogs");
  EXPECT_EQ(list->versions[1].version, 12);
}

TEST(XmlConverterTest, TextWithoutAnyElementFailsBeforeParsing) {
  auto list = XmlConverter::Deserialize<VersionList>("BlobNotFound", "Versions.xml");
  ASSERT_FALSE(list);
  EXPECT_NE(list.Error().find("Versions.xml"), std::string::npos);
  EXPECT_NE(list.Error().find("no XML element"), std::string::npos);
}

TEST(XmlConverterTest, MalformedDocumentsAndBadValuesFailWithTheirSource) {
  // In turn: a Version tag that isn't closed, a v that is no integer, and a root other than
  // Versions.
  for (const char* text : {"<Versions><Version name=\"a\"></Versions>",
                           "<Versions><Version name=\"a\" v=\"many\"/></Versions>", "<Dialogs/>"}) {
    auto list = XmlConverter::Deserialize<VersionList>(text, "Versions.xml");
    ASSERT_FALSE(list) << text;
    EXPECT_NE(list.Error().find("Versions.xml"), std::string::npos) << list.Error();
  }
}

TEST(XmlConverterTest, SerializeWritesUtf8WithoutMarkOrNamespacesAndReadsBack) {
  VersionList list;
  // The ø takes two bytes in UTF-8, so the round trip also shows that text outside ASCII survives.
  list.versions = {{"texts", 3}, {"Sjø", 4}};
  const std::string xml = XmlConverter::Serialize(list);
  EXPECT_FALSE(xml.starts_with("\xEF\xBB\xBF"));
  EXPECT_NE(xml.find("encoding=\"utf-8\""), std::string::npos) << xml;
  EXPECT_EQ(xml.find("xmlns"), std::string::npos) << xml;
  auto back = XmlConverter::Deserialize<VersionList>(xml);
  ASSERT_TRUE(back) << back.Error();
  ASSERT_EQ(back->versions.size(), 2u);
  EXPECT_EQ(back->versions[1].name, "Sjø");
  EXPECT_EQ(back->versions[1].version, 4);
}

}  // namespace
}  // namespace Core
