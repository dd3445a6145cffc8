/*
 * Checks that a dialog document reads the same through DialogXml::Parse as through pugixml
 * followed by DialogXml::Read. Both readings are turned into a string, either the written dialog
 * or a normalised failure, so one comparison covers content and errors alike. That string doesn't
 * tell which parser did the work, so StreamAccepts runs XmlStream alone over the same text. The
 * documents come from two fixed tables, generated runs of blanks, the content folder and random
 * damage with a fixed seed.
 */
#include "dialogs/models/xml_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <random>
#include <sstream>

#include "dialogs/models/dialog_storage.h"
#include "dialogs/models/dialog_xml.h"

namespace Core::Dialogs::Models {
namespace {

// Binary mode keeps CR LF pairs as they stand on disk, and line ends are among the things
// compared. A file that can't be opened reads as an empty string, which StreamAccepts then
// refuses.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Asks for texts and children the way the dialog reader does: the text of the leaves it reads,
// the children of the rest, a few levels down (deeper ones are skipped, as the reader skips what
// it does not know).
bool Walk(XmlStream& stream) {
  const std::string_view name = stream.NameAt(stream.Depth());
  if (name == "Name" || name == "Phrase" || name == "Value" || name == "Description") {
    stream.Text();
    // Text() returns an empty view both for an element without text and for a refusal, so only
    // Refused() tells the two apart.
    return !stream.Refused();
  }
  // Returning with the element unread is enough, because Children() skips the rest of it in a
  // loop. The root is at depth 0, so the deepest call of Walk is at depth 41 however deep the
  // document goes.
  if (stream.Depth() > 40) return true;
  // The result of the inner Walk can be dropped: a refusal sets a flag in the stream that stays
  // set, and Children() looks at it after each visit and returns false all the way up.
  return stream.Children([&] { Walk(stream); });
}

// Whether the stream parser takes the whole document (the text before the first '<' dropped,
// as the reader drops it). The copy is exactly as long as the text and its '\0', so the address
// sanitizer sees a read beyond it.
bool StreamAccepts(std::string_view text) {
  // Without a '<', find gives npos and the minimum is the whole size, so the text becomes empty
  // and OpenRoot() returns false at once. A byte order mark before the first '<' is dropped too.
  text.remove_prefix(std::min(text.find('<'), text.size()));
  const auto copy = std::make_unique<char[]>(text.size() + 1);
  std::copy(text.begin(), text.end(), copy.get());
  copy[text.size()] = '\0';
  // Left unpadded, so the stream has to stop its wide reads by itself. For a text of 100 bytes the
  // last wide read may start at offset 68 and ends at 99, inside the copy.
  XmlStream stream(copy.get(), text.size());
  // The order matters: Walk needs the open root, and Finish() checks what follows it. For a
  // self-closing root followed by "junk" the first two succeed, and only Finish() returns false.
  return stream.OpenRoot() && Walk(stream) && stream.Finish();
}

// A failure in the words both readings share: without the source, and without the offset that
// only the loader gives.
std::string Failed(std::string error) {
  // As an example, "doc: X at offset 12" becomes "failed: X". The five characters erased match the
  // source name "doc" that ByLoader and ByPugixml both pass, so the three must change together.
  if (const auto at = error.find(" at offset "); at != std::string::npos) error.resize(at);
  if (error.starts_with("doc: ")) error.erase(0, 5);
  // ByPugixml checks the root's name itself and returns this fixed string without calling the
  // reader, so the loader's longer message has to be reduced to the same words.
  if (error.find("not 'Dialog'") != std::string::npos) return "failed: root";
  if (error == "no XML element") return "failed: no element";
  return "failed: " + error;
}

// The document as pugixml reads it, through the same reader: what the stream parser must
// match.
std::string ByPugixml(std::string_view text) {
  // The text before the first '<' is dropped by hand because load_buffer is called directly here,
  // without the loader's own handling of it.
  const auto first = text.find('<');
  if (first == std::string_view::npos) return Failed("no XML element");
  text.remove_prefix(first);
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), DialogXml::kParseOptions);
  if (!parsed) return Failed(parsed.description());
  if (std::string_view(document.document_element().name()) != "Dialog") return "failed: root";
  const DialogStorage::Ref storage = DialogStorage::Create();
  auto dialog = DialogXml::Read(document.document_element(), "doc", *storage, nullptr);
  // The comparison sees what Write puts out. A field that Write left out could differ between the
  // two readings unnoticed.
  return dialog ? DialogXml::Write(**dialog) : Failed(dialog.Error());
}

// Takes the text whole, and gives the same kind of string whether the stream parser read the
// document or left it to pugixml. The tests therefore ask StreamAccepts as well.
std::string ByLoader(std::string_view text) {
  auto dialog = DialogXml::Parse(text, "doc");
  return dialog ? DialogXml::Write(**dialog) : Failed(dialog.Error());
}

constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// Documents of the plain form, with what makes them hard to read alike.
const std::pair<const char*, std::string> kPlain[] = {
    {"every part of the format",
     std::string(kHead) +
         "<Dialog id=\"12\"><Name>CaptainStart</Name><Description>d</Description>"
         "<NPCs><NPC name=\"Captain\" gender=\"Male\"/><NPC name=\"CO\" gender=\"Female\"/></NPCs>"
         "<Requirement><Value>tag=x</Value><Exclusive>true</Exclusive></Requirement>"
         "<Roots><DialogNode id=\"2\" player=\"true\"><NPC name=\"CO\" gender=\"Female\"/>"
         "<Children><DialogNode id=\"3\"/></Children>"
         "<Scores><Score name=\"safety\" value=\"-4\"/></Scores><Tags><Tag name=\"pause\"/></Tags>"
         "<Meta><Timeline><TimelineItems><TimelineItemPlayNPCAnimation><Start>0.5</Start>"
         "<Duration>2</Duration><NPCName>Captain</NPCName><AnimationName>Nod</AnimationName>"
         "</TimelineItemPlayNPCAnimation><TimelineItemSetCameraPreset><CameraAngleName>Wide"
         "</CameraAngleName><BlendTime>1.25</BlendTime><SmoothFollow>true</SmoothFollow>"
         "</TimelineItemSetCameraPreset></TimelineItems></Timeline><OverrideTime>3.5"
         "</OverrideTime><Color>green</Color></Meta><LanguageSpecifications>"
         "<LanguageSpecification language=\"english\"><Phrase>Hi.</Phrase><Feedback>F</Feedback>"
         "</LanguageSpecification></LanguageSpecifications>"
         "<Links><TreeLink>D1F1</TreeLink></Links><Links><NodeLink>D1F2</NodeLink></Links>"
         "</DialogNode></Roots><Meta><GameActions><GameActionSetProperty><PropertyName>p"
         "</PropertyName><Value>v</Value></GameActionSetProperty>"
         "<GameActionSetCharacterPortraitText><Text>t</Text></GameActionSetCharacterPortraitText>"
         "</GameActions><CameraTransform><XPos>1</XPos><ZRot>-2.5</ZRot></CameraTransform></Meta>"
         "<Category>a;b</Category></Dialog>\r\n"},
    {"references",
     "<Dialog id=\"1\"><Name>&lt;&gt;&amp;&apos;&quot;&#65;&#x42;&#x20ac;&#128512;&#xFFFF;</Name>"
     "<NPCs><NPC name=\"a&amp;b&#x3c;&quot;\"/></NPCs></Dialog>"},
    {"line ends in text and attributes",
     "<Dialog id=\"1\">\r\n  <Name>one\r\ntwo\rthree\n</Name>\r\n"
     "  <NPCs><NPC name=\"a\r\nb\rc\nd\te\"/></NPCs>\r\n</Dialog>\r\n"},
    {"CDATA sections",
     "<Dialog id=\"1\"><Name><![CDATA[x <y> &amp;\r\nz]]></Name><Description><![CDATA[]]>after"
     "</Description><Category>  <![CDATA[c]]>d</Category></Dialog>"},
    {"comments and declarations",
     "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>\n<!-- before -->\n<?xml version=\"1.0\"?>"
     "<Dialog id=\"1\"><!-- a -- b --><Name>a<!--c-->b</Name><!----></Dialog><!-- after -->\n"},
    {"blanks inside tags",
     "<Dialog  id = \"3\"\r\n\t><Name >x</Name\n><Roots><DialogNode\tid='1'\nplayer = 'false' />"
     "</Roots ></Dialog >"},
    {"text around child elements",
     "<Dialog id=\"1\"><Name><b/>after</Name><Description>first<b>inner</b>second</Description>"
     "<Category><x a=\"1\"><y/></x>  </Category></Dialog>"},
    {"unknown elements and attributes",
     "<Dialog id=\"1\" extra=\"e\"><Unknown a=\"1\"><Deep><Deeper b=\"&amp;\">t</Deeper></Deep>"
     "</Unknown><Name>N</Name><Roots><DialogNode id=\"1\" other=\"x\"><Odd/><Children>"
     "<NotANode/><DialogNode id=\"2\"/></Children></DialogNode></Roots></Dialog>"},
    {"quotes, markup characters and non-ASCII",
     "<Dialog id=\"1\"><NPCs><NPC name='say \"hi\"'/><NPC name=\"it's a<b>c\"/></NPCs>"
     "<Name>a > b ]]> c</Name><Description>\xC3\xA6\xC3\xB8\xC3\xA5 \xE2\x82\xAC</Description>"
     "<Roots><DialogNode id=\"1\"><Tags><Tag name=\"\xC3\xA6\"/><Tag/></Tags></DialogNode>"
     "</Roots></Dialog>"},
    {"attributes given twice",
     "<Dialog id=\"1\" id=\"2\"><Roots><DialogNode id=\"5\" id=\"6\" player=\"true\" "
     "player=\"false\"><NPC name=\"a\" name=\"b\"/><Scores><Score name=\"x\" name=\"y\" "
     "value=\"1\" "
     "value=\"2\"/></Scores></DialogNode></Roots></Dialog>"},
    {"a line end before the text",
     "<Dialog id=\"1\"><Name>\r\n  x\ry</Name><Description>\rz</Description></Dialog>"},
    {"bad values fail the dialog alike",
     "<Dialog id=\"1\"><Roots><DialogNode id=\"x\"/></Roots></Dialog>"},
    {"self-closing root", "<Dialog id=\"4\"/>"},
    {"names of every name character and of lengths around 16 and 32",
     "<Dialog id=\"1\"><a1-b.c_d:e f9-.x=\"1\" \xC3\xA6\xC3\xB8=\"2\"><abcdefghijklmno/>"
     "<abcdefghijklmnop/><abcdefghijklmnopq a_b-c.d:e0123456789=\"3\"/>"
     "<abcdefghijklmnopqrstuvwxyzABCDE>x</abcdefghijklmnopqrstuvwxyzABCDE>"
     "<abcdefghijklmnopqrstuvwxyzABCDEF>y</abcdefghijklmnopqrstuvwxyzABCDEF >"
     "<abcdefghijklmnopqrstuvwxyzABCDEFG>z</abcdefghijklmnopqrstuvwxyzABCDEFG>"
     "<n\xE2\x82\xAC"
     "ame\xC3\xA6long\xC3\xB8\xC3\xA5r0-9.x_y:z>w</"
     "n\xE2\x82\xAC"
     "ame\xC3\xA6long\xC3\xB8\xC3\xA5r0-9.x_y:z>"
     "</a1-b.c_d:e><Name>after the names</Name><LanguageSpecifications/></Dialog>"},
};

// Runs of blanks around every length at which the parser changes how it scans, between and
// inside tags, with names around those lengths too.
std::string BlankRuns() {
  std::string text = "<Dialog id=\"1\">";
  const char blanks[] = " \t\r\n";
  // The lengths lie around the switches in SkipSpace, which tests 16 bytes singly and then 32 at a
  // time, and in SkipName, which tests 8 and then 16 at a time. A run of 65 takes 16 single bytes,
  // one full vector step and 17 bytes of the next.
  for (const std::size_t n : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 40u, 65u}) {
    std::string run;
    // The index steps back by one each time, modulo 4: for n = 7 it goes 3, 2, 1, 0, that is LF,
    // CR, tab, space, and so on. Any four neighbours hold all four blanks, the first one varies
    // with n, and a CR is followed by a tab, never by LF.
    for (std::size_t i = 0; i < n; ++i) run += blanks[(i * 7 + n) % 4];
    // Lengths 7, 8, 15 and 16 give names of 8, 9, 16 and 17 letters, on both sides of the switches
    // in SkipName. The modulo keeps the name within the 26 letters.
    const std::string name = std::string("abcdefghijklmnopqrstuvwxyz").substr(0, n % 26 + 1);
    // The run stands wherever the parser allows blanks, but not right after '<' or '</', where a
    // name has to follow at once.
    text += run + "<" + name + run + "x" + std::to_string(n) + run + "=" + run + "\"v\"" + run +
            ">" + run + "</" + name + run + ">";
  }
  // The name after all the runs is read properly only if the parser is still in step with the
  // markup.
  return text + "<Name>blanks</Name></Dialog>";
}

// Documents the stream parser leaves to pugixml; they must still read as pugixml reads them.
const std::pair<const char*, std::string> kRefused[] = {
    {"document type", "<!DOCTYPE Dialog><Dialog id=\"1\"><Name>n</Name></Dialog>"},
    {"processing instruction", "<Dialog id=\"1\"><?pi x?><Name>n</Name></Dialog>"},
    {"stylesheet", "<?xml-stylesheet href=\"a\"?><Dialog id=\"1\"/>"},
    {"unknown entity", "<Dialog id=\"1\"><Name>&nbsp;x</Name></Dialog>"},
    {"reference to NUL", "<Dialog id=\"1\"><Name>a&#0;b</Name></Dialog>"},
    {"reference to a surrogate", "<Dialog id=\"1\"><Name>&#xD800;</Name></Dialog>"},
    {"upper-case hex marker", "<Dialog id=\"1\"><Name>&#X41;</Name></Dialog>"},
    {"empty reference", "<Dialog id=\"1\"><Name>&#;&#x;</Name></Dialog>"},
    {"unterminated reference", "<Dialog id=\"1\"><Name>&amp x</Name></Dialog>"},
    {"another encoding",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Dialog id=\"1\"><Name>\xE6</Name></Dialog>"},
    {"text after the root", "<Dialog id=\"1\"/>junk"},
    {"a second root", "<Dialog id=\"1\"/><Dialog id=\"2\"/>"},
    {"CDATA outside the root", "<Dialog id=\"1\"/><![CDATA[x]]>"},
    {"NUL in text", std::string("<Dialog id=\"1\"><Name>a\0b</Name></Dialog>", 40)},
    {"UTF-16", std::string("\xFF\xFE<\0D\0i\0a\0l\0o\0g\0/\0>\0", 20)},
    {"unclosed", "<Dialog id=\"1\"><Name>n</Name>"},
    {"mismatched end tag", "<Dialog id=\"1\"><Name>n</Nam></Dialog>"},
    {"long end tag differing at its 17th byte",
     "<Dialog id=\"1\"><abcdefghijklmnopq>n</abcdefghijklmnopX></Dialog>"},
    {"long end tag differing at its 32nd byte",
     "<Dialog id=\"1\"><abcdefghijklmnopqrstuvwxyzABCDEF>n</abcdefghijklmnopqrstuvwxyzABCDEX>"
     "</Dialog>"},
    {"long end tag differing past its 32nd byte",
     "<Dialog id=\"1\"><abcdefghijklmnopqrstuvwxyzABCDEFGH>n</abcdefghijklmnopqrstuvwxyzABCDEFGX>"
     "</Dialog>"},
    {"end tag a prefix of its start tag",
     "<Dialog id=\"1\"><abcdefghijklmnopqrstuvwxyz>n</abcdefghijklmnopqrstuvwxy></Dialog>"},
    {"end tag longer than its start tag",
     "<Dialog id=\"1\"><abcdefghijklmnopqrst>n</abcdefghijklmnopqrstu></Dialog>"},
    {"unquoted attribute", "<Dialog id=1/>"},
    {"attributes run together", "<Dialog id=\"1\"x=\"2\"/>"},
    {"blank in self-closing", "<Dialog id=\"1\"/ >"},
    {"blank after '<'", "< Dialog id=\"1\"/>"},
};

TEST(XmlStream, PlainDocumentsReadInPlaceExactlyAsPugixmlReadsThem) {
  for (const auto& [what, text] : kPlain) {
    // Needed beside the comparison: if the stream parser refused a plain document, the loader
    // would fall back to pugixml and the two strings would still agree.
    EXPECT_TRUE(StreamAccepts(text)) << what;
    EXPECT_EQ(ByLoader(text), ByPugixml(text)) << what;
  }
  const std::string runs = BlankRuns();
  EXPECT_TRUE(StreamAccepts(runs));
  EXPECT_EQ(ByLoader(runs), ByPugixml(runs));
}

TEST(XmlStream, OtherDocumentsAreLeftToPugixmlAndReadAsItReadsThem) {
  for (const auto& [what, text] : kRefused) {
    // Guards the other side: accepting one of these would mean that the stream parser takes markup
    // it is meant to leave alone. A document that fails in both readings counts as equal, since
    // Failed() gives both the same words.
    EXPECT_FALSE(StreamAccepts(text)) << what;
    EXPECT_EQ(ByLoader(text), ByPugixml(text)) << what;
  }
}

TEST(XmlStream, ContentDialogsReadInPlace) {
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(SIM_CONTENT_DIR) / "dialogs")) {
    if (entry.path().extension() != ".xml") continue;
    const std::string text = ReadFile(entry.path());
    // Content has to keep to the plain form. A dialog file with, say, a document type fails here
    // even if pugixml reads it well.
    EXPECT_TRUE(StreamAccepts(text)) << entry.path();
    EXPECT_EQ(ByLoader(text), ByPugixml(text)) << entry.path();
  }
}

// Documents damaged at random, byte by byte, with the characters that matter to XML: whatever
// the stream parser accepts must read as pugixml reads it, and what it refuses too.
TEST(XmlStream, DamagedDocumentsReadAsPugixmlReadsThem) {
  std::vector<std::string> seeds;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(SIM_CONTENT_DIR) / "dialogs")) {
    if (entry.path().extension() == ".xml") seeds.push_back(ReadFile(entry.path()));
  }
  // Directory order is unspecified, and seeds are picked by index, so sorting makes a case number
  // stand for the same document on each run with the same content.
  std::sort(seeds.begin(), seeds.end());
  for (const auto& [what, text] : kPlain) seeds.push_back(text);
  // The last character is the first byte of a two-byte UTF-8 sequence, so edits can also leave
  // broken multi-byte characters.
  const std::string alphabet = "<>/&;#x\"'= \r\n\t![]-?aZ0\xC3";
  // The output of mt19937 is fixed by the standard, and the code takes remainders instead of using
  // the library's distributions, whose results may differ between implementations.
  std::mt19937 random(20261227);
  int accepted = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string text = seeds[random() % seeds.size()];
    // Makes one to three edits. An earlier edit may have erased the last byte, and the remainder
    // by text.size() below needs a text that isn't empty.
    for (int edits = 1 + static_cast<int>(random() % 3); edits > 0 && !text.empty(); --edits) {
      // Half the edits next to markup, where a fault changes the structure.
      std::size_t at = random() % text.size();
      if (random() % 2) {
        const std::size_t mark = text.find_first_of("<>\"= &", at);
        // Lands on the mark or just after it. When the mark is the last byte, the minimum keeps
        // the position inside the text, which the replacement below relies on.
        if (mark != std::string::npos) at = std::min(text.size() - 1, mark + random() % 2);
      }
      const char c = alphabet[random() % alphabet.size()];
      switch (random() % 3) {
        case 0:
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
          break;
        case 1:
          text[at] = c;
          break;
        default:
          // Takes out one to four bytes; erase stops at the end of the text when fewer are left.
          text.erase(at, 1 + random() % 4);
          break;
      }
    }
    if (StreamAccepts(text)) ++accepted;
    // ASSERT ends the test at the first difference, with the case number and the whole damaged
    // text printed to reproduce it.
    ASSERT_EQ(ByLoader(text), ByPugixml(text)) << "case " << i << ":\n" << text;
  }
  // The stream parser must have had its share, or the comparison proves nothing.
  EXPECT_GT(accepted, 300);
}

// Walk stops descending at depth 41, the 40th <a>, and Skip() goes through the other 99960 in a
// loop, keeping the open names in a vector on the heap. One call per level could exhaust the stack
// here.
TEST(XmlStream, DeepNestingNeedsNoStack) {
  std::string text = "<Dialog><Unknown>";
  for (int i = 0; i < 100000; ++i) text += "<a>";
  for (int i = 0; i < 100000; ++i) text += "</a>";
  text += "</Unknown><Name>deep</Name></Dialog>";
  EXPECT_TRUE(StreamAccepts(text));
  auto dialog = DialogXml::Parse(text, "deep.xml");
  // ASSERT, because the next line dereferences the result.
  ASSERT_TRUE(dialog) << dialog.Error();
  // The name follows the nested elements, so it is found only if skipping ended exactly at the end
  // tag of <Unknown>.
  EXPECT_EQ((*dialog)->Name, "deep");
}

}  // namespace
}  // namespace Core::Dialogs::Models
