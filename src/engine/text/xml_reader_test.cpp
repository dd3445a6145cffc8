/*
 * Feeds small documents to the reader and compares the order, depth and content of the reported
 * events, then the error texts of rejected documents. Trace flattens a walk into strings so that
 * it can be compared in one go, while the table test keeps state between events as a real caller
 * would. Names and texts are copied into strings inside the visitor, because the views end with
 * the call.
 */
#include "engine/text/xml_reader.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/engine_fixture.h"
#include "tests/support/formats_test_files.h"

namespace engine {
namespace {

// Events in a compact form: "<name a=1>", "'text'", "</name>".
std::vector<std::string> Trace(std::string_view text, Status* status = nullptr) {
  // Each entry ends with the event's depth, so the root's start reads "<Texts>1". A null status
  // drops the result of the walk.
  std::vector<std::string> trace;
  Status result = XmlReader::Walk(text, "doc.xml", [&](const XmlEvent& e) {
    switch (e.kind) {
      case XmlEvent::Kind::ElementStart: {
        std::string start = "<" + std::string(e.name);
        for (auto [name, value] : e.attributes) {
          start += " " + std::string(name) + "=" + std::string(value);
        }
        trace.push_back(start + ">" + std::to_string(e.depth));
        break;
      }
      case XmlEvent::Kind::Text:
        trace.push_back("'" + std::string(e.text) + "'" + std::to_string(e.depth));
        break;
      case XmlEvent::Kind::ElementEnd:
        trace.push_back("</" + std::string(e.name) + ">" + std::to_string(e.depth));
        break;
    }
  });
  if (status != nullptr) *status = result;
  return trace;
}

TEST(XmlReaderTest, ReportsStartsTextsAndEndsInDocumentOrder) {
  // The input mixes what is skipped (byte-order mark, junk, declaration, comment, CDATA) with what
  // is reported. "&#x41;" must arrive as "A", and <Text/> must still give a start and an end.
  auto trace = Trace(
      "\xEF\xBB\xBFjunk<?xml version=\"1.0\"?>\n<!-- note -->\n<Texts>\n"
      "  <Text id=\"t1\" b=\"2\"><english>Hi &amp; &#x41;</english>"
      "<norwegian><![CDATA[skipped]]></norwegian></Text>\n"
      "  <Text/>\n"
      "  <english>a<b/>c</english>\n"
      "</Texts>");
  // Text carries the depth of the element around it: 'a' and 'c' are both at 2 like <english>,
  // although <b> at depth 3 stands between them. The CDATA leaves <norwegian> with no text event.
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "<Texts>1", "<Text id=t1 b=2>2", "<english>3", "'Hi & A'3", "</english>3",
                       "<norwegian>3", "</norwegian>3", "</Text>2", "<Text>2", "</Text>2",
                       "<english>2", "'a'2", "<b>3", "</b>3", "'c'2", "</english>2", "</Texts>1"}));
}

TEST(XmlReaderTest, MalformedDocumentsReportNothingAndNameTheSource) {
  Status status;
  // The mismatch comes after two good start tags, so an empty trace proves that no event is sent
  // before the whole document has parsed.
  auto trace = Trace("<Texts><Text id=\"a\"><english>x</Text></Texts>", &status);
  EXPECT_TRUE(trace.empty());
  ASSERT_FALSE(status);
  EXPECT_TRUE(status.Error().starts_with("doc.xml: malformed XML at line 1")) << status.Error();

  trace = Trace("no markup at all", &status);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(status.Error(), "doc.xml: no XML element found");
}

TEST(XmlReaderTest, ATextTableReadsByFirstAttributeAndLanguageElement) {
  // The table reader's rule: remember each element's name; a "Text" element's
  // first attribute is the token; text under the language element is stored.
  std::map<std::string, std::string> table;
  std::string element;
  std::string token;
  Status status = XmlReader::Walk(
      "<Texts><text key=\"no\"><english>before</english></text>"
      "<Text key=\"hello\"><English>Hello</English><norwegian>Hei</norwegian></Text></Texts>",
      "Texts.xml", [&](const XmlEvent& e) {
        if (e.kind == XmlEvent::Kind::ElementStart) {
          // The latest start wins and an end does not restore the parent's name. That is enough
          // here because text sits directly in the language elements.
          element = std::string(e.name);
          if (element == "Text") {
            // An element without attributes resets the token, so its texts cannot land under the
            // previous key.
            token = e.attributes.empty() ? "" : std::string(e.attributes.front().second);
          }
        } else if (e.kind == XmlEvent::Kind::Text) {
          std::string lower = element;
          // The cast to unsigned char is needed because std::tolower is undefined for negative
          // values other than EOF.
          for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          if (lower == "english") table[token] = std::string(e.text);
        }
      });
  ASSERT_TRUE(status) << status.Error();
  // "before" lands under the empty key: <text key="no"> fails the case-sensitive match, so the
  // token was still empty.
  EXPECT_EQ(table, (std::map<std::string, std::string>{{"", "before"}, {"hello", "Hello"}}))
      << "a lower-case 'text' is no entry; a capitalised language element matches";
}

TEST(XmlReaderTest, WalkFileNamesTheFileInErrors) {
  testsupport::TempDir dir;
  auto file = testsupport::WriteTestFile(dir.path(), "Texts.xml", "<Texts>\n<Text id=\"a\">\n");
  Status status = XmlReader::WalkFile(file, [](const XmlEvent&) {});
  ASSERT_FALSE(status);
  EXPECT_TRUE(status.Error().starts_with(file.string() + ": malformed XML")) << status.Error();
}

}  // namespace
}  // namespace engine
