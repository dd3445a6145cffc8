/*
 * Checks reading dialogs from XML and writing them back, through the public interface of
 * DialogXml. Each test hands text to DialogXml::Parse, asserts whether the result holds a dialog
 * before touching it, and then examines the model or the error message. The round trip takes its
 * text from the files of the content folder, found by the two helpers below; the other tests build
 * their documents as strings. The tests share no state, so they can run in any order or alone.
 */
#include "dialogs/models/dialog_xml.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "dialogs/timeline_item_play_npc_animation.h"
#include "dialogs/timeline_item_set_camera_preset.h"

namespace Core::Dialogs::Models {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps line ends as they are on disk, so the parser sees the file's own bytes on
  // every platform. A file that does not open gives an empty string, which then fails in the
  // caller as a document without an element.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The paths are sorted because directory_iterator promises no order, and failures should appear in
// the same sequence on each run. A missing folder makes the iterator throw, which fails the test
// rather than yielding an empty list.
std::vector<std::filesystem::path> ContentDialogs() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(SIM_CONTENT_DIR) / "dialogs")) {
    if (entry.path().extension() == ".xml") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Writing a read dialog and reading it again gives the same dialog, and the second write is the
// same text as the first.
TEST(DialogXml, ContentLibraryRoundTrips) {
  const auto files = ContentDialogs();
  // Without a minimum count, a folder with no XML files would let the loop run zero times and the
  // test pass having checked nothing.
  ASSERT_GE(files.size(), 4u);
  for (const auto& file : files) {
    auto first = DialogXml::Parse(ReadFile(file), file.string());
    ASSERT_TRUE(first) << first.Error();
    const std::string written = DialogXml::Write(**first);
    auto second = DialogXml::Parse(written, "written");
    ASSERT_TRUE(second) << second.Error();
    // Equal text alone does not prove that nothing was lost: a member that Write left out would be
    // missing from both texts. The comparisons of the two models below catch that case, since the
    // first was read from the original file.
    EXPECT_EQ(DialogXml::Write(**second), written) << file;

    const Dialog& a = **first;
    const Dialog& b = **second;
    EXPECT_EQ(a.Id, b.Id);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.NPCs, b.NPCs);
    EXPECT_EQ(a.Requirement, b.Requirement);
    EXPECT_EQ(a.Category, b.Category);
    EXPECT_EQ(a.Meta.CameraTransform, b.Meta.CameraTransform);
    auto nodesA = a.GetAllNodes();
    auto nodesB = b.GetAllNodes();
    // The loop indexes both lists with one counter, so a difference in length has to stop the test
    // here. Pairing by index also requires both dialogs to list their nodes in the same order.
    ASSERT_EQ(nodesA.size(), nodesB.size());
    for (std::size_t i = 0; i < nodesA.size(); ++i) {
      EXPECT_EQ(nodesA[i]->Id, nodesB[i]->Id);
      EXPECT_EQ(nodesA[i]->IsPlayer, nodesB[i]->IsPlayer);
      EXPECT_EQ(nodesA[i]->NPC, nodesB[i]->NPC);
      EXPECT_EQ(nodesA[i]->Scores, nodesB[i]->Scores);
      EXPECT_EQ(nodesA[i]->Tags, nodesB[i]->Tags);
      EXPECT_EQ(nodesA[i]->Requirement, nodesB[i]->Requirement);
      // Both sides are dereferenced to compare the lists themselves; the pointers belong to
      // separate dialogs and would differ.
      EXPECT_EQ(*nodesA[i]->LanguageSpecifications, *nodesB[i]->LanguageSpecifications);
      EXPECT_EQ(nodesA[i]->Links, nodesB[i]->Links);
      EXPECT_EQ(nodesA[i]->Meta.OverrideTime, nodesB[i]->Meta.OverrideTime);
      EXPECT_EQ(nodesA[i]->Meta.Color, nodesB[i]->Meta.Color);
      // Negation reduces each timeline to present or absent. Differences between the items show
      // only in the written text compared above.
      EXPECT_EQ(!nodesA[i]->Meta.Timeline, !nodesB[i]->Meta.Timeline);
    }
  }
}

TEST(DialogXml, ReadsEveryPartOfTheFormat) {
  // The unknown attribute, element and timeline item sit between known ones, so the checks below
  // also show that reading carries on after skipping them.
  auto dialog = DialogXml::Parse(
      "\xEF\xBB\xBF\r\n<?xml version=\"1.0\"?>"
      "<Dialog id=\"12\" extra=\"ignored\"><Name>CaptainStart</Name><Unknown>x</Unknown>"
      "<NPCs><NPC name=\"Captain\" gender=\"Male\"/><NPC name=\"CO\" gender=\"Female\"/></NPCs>"
      "<Requirement><Value>tag=x</Value><Exclusive>true</Exclusive></Requirement>"
      "<Roots><DialogNode id=\"2\" player=\"true\"><Children><DialogNode id=\"3\"/></Children>"
      "<Scores><Score name=\"safety\" value=\"-4\"/></Scores><Tags><Tag name=\"pause\"/></Tags>"
      "<Meta><Timeline><TimelineItems>"
      "<TimelineItemPlayNPCAnimation><Start>0.5</Start><Duration>2</Duration>"
      "<NPCName>Captain</NPCName><AnimationName>Nod</AnimationName></TimelineItemPlayNPCAnimation>"
      "<TimelineItemUnknown/>"
      "<TimelineItemSetCameraPreset><CameraAngleName>Wide</CameraAngleName><BlendTime>1.25"
      "</BlendTime><SmoothFollow>true</SmoothFollow></TimelineItemSetCameraPreset>"
      "</TimelineItems></Timeline><OverrideTime>3.5</OverrideTime><Color>green</Color></Meta>"
      "<Links><TreeLink>D1F1</TreeLink></Links><Links><NodeLink>D1F2</NodeLink></Links>"
      "</DialogNode></Roots>"
      "<Meta><GameActions><GameActionSetProperty><PropertyName>p</PropertyName><Value>v</Value>"
      "</GameActionSetProperty></GameActions></Meta><Category>a;b</Category></Dialog>",
      "test");
  ASSERT_TRUE(dialog) << dialog.Error();
  const Dialog& d = **dialog;
  EXPECT_EQ(d.Id, 12);
  ASSERT_EQ(d.NPCs.size(), 2u);
  EXPECT_EQ(d.NPCs[1].Gender, Gender::Female);
  EXPECT_TRUE(d.Requirement.Exclusive);
  const DialogNode& node = *d.Roots.at(0);
  EXPECT_TRUE(node.IsPlayer);
  EXPECT_EQ(node.Children.at(0)->Id, 3);
  EXPECT_EQ(node.Scores, (std::vector<DialogScore>{{"safety", -4}}));
  EXPECT_EQ(node.Tags.at(0).Name, "pause");
  ASSERT_TRUE(node.Meta.Timeline);
  // Three items are written and two expected: the unknown one leaves no empty slot, so the camera
  // item is at index 1.
  ASSERT_EQ(node.Meta.Timeline->TimelineItems.size(), 2u);
  auto* animation =
      dynamic_cast<TimelineItemPlayNPCAnimation*>(node.Meta.Timeline->TimelineItems[0].get());
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->NPCName, "Captain");
  // Exact comparison is sound here because 0.5, like 1.25 and 3.5 below, has an exact binary form.
  EXPECT_EQ(animation->Start, 0.5f);
  auto* camera =
      dynamic_cast<TimelineItemSetCameraPreset*>(node.Meta.Timeline->TimelineItems[1].get());
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->BlendTime, 1.25f);
  EXPECT_TRUE(camera->SmoothFollow);
  EXPECT_EQ(node.Meta.OverrideTime, 3.5f);
  // Each Links element gives one link, so repeating the element makes a second entry instead of
  // replacing the first.
  ASSERT_EQ(node.Links.size(), 2u);
  EXPECT_EQ(node.Links[1].NodeLink, "D1F2");
  ASSERT_EQ(d.Meta.GetAllGameActionSetproperties().size(), 1u);
  EXPECT_EQ(d.Meta.GetAllGameActionSetproperties()[0]->Value, "v");
  EXPECT_FALSE(d.Meta.CameraTransform);
  // Missing parts read as defaults.
  const DialogNode& bare = *node.Children[0];
  EXPECT_FALSE(bare.IsPlayer);
  EXPECT_TRUE(bare.NPC.Name.empty());
  EXPECT_FALSE(bare.Meta.Timeline);
  EXPECT_EQ(bare.Meta.OverrideTime, 0.0f);
  // The dereference relies on a node having a list even when its document has no
  // LanguageSpecifications element.
  EXPECT_TRUE(bare.LanguageSpecifications->empty());
}

// The forms an element's text may take in a document all read as the same text: the reader must
// find it whether the parser keeps it in the element or in a child node.
TEST(DialogXml, ElementTextReadsTheSameInEveryForm) {
  // Text is the first run of character data directly inside the element: comments and child
  // elements before it are passed over, and what follows a later child is dropped, so
  // "first<b/>second" gives "first". Text made only of blanks reads as empty.
  const std::pair<const char*, const char*> cases[] = {
      {"Stand by", "Stand by"},
      {"<![CDATA[Stand <by>]]>", "Stand <by>"},
      {"Fire &amp; flood &lt;now&gt;", "Fire & flood <now>"},
      {"two\r\nlines", "two\nlines"},
      {"<!-- note -->after a comment", "after a comment"},
      {"first<b/>second", "first"},
      {"<b/>after an element", "after an element"},
      {"  \r\n  ", ""},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    // The same text goes into four places, a dialog's name, a requirement, a phrase and a link, so
    // that each is held to the same rules.
    const std::string document =
        std::string("<Dialog><Name>") + text + "</Name><Roots><DialogNode><Requirement><Value>" +
        text + "</Value></Requirement><LanguageSpecifications><LanguageSpecification " +
        "language=\"english\"><Phrase>" + text + "</Phrase></LanguageSpecification>" +
        "</LanguageSpecifications><Links><NodeLink>" + text +
        "</NodeLink></Links></DialogNode></Roots></Dialog>";
    auto dialog = DialogXml::Parse(document, "text.xml");
    ASSERT_TRUE(dialog) << text << ": " << dialog.Error();
    const DialogNode& node = *(*dialog)->Roots.at(0);
    EXPECT_EQ((*dialog)->Name, expected) << text;
    EXPECT_EQ(node.Requirement.Value, expected) << text;
    EXPECT_EQ(node.GetPhrase("english"), expected) << text;
    EXPECT_EQ(node.Links.at(0).NodeLink, expected) << text;
  }
}

TEST(DialogXml, BadDocumentsFailNamingSourceAndPlace) {
  // Each pair holds a document and a fragment its error must contain. Values must match whole and
  // in exact case: "1,5" is not read as 1, nor "male" as Male. An empty value attribute is an
  // error, whereas a missing one would leave the default.
  const std::pair<const char*, const char*> cases[] = {
      {"no element here", "no XML element"},
      {"<Dialog id=\"1\"><Name>x</Dialog>", "mismatch"},
      {"<Dialogs/>", "not 'Dialog'"},
      {"<Dialog id=\"one\"/>", "Dialog/@id: 'one' is not a 32-bit integer"},
      {"<Dialog id=\"99999999999\"/>", "not a 32-bit integer"},
      {"<Dialog><Roots><DialogNode player=\"yes\"/></Roots></Dialog>",
       "Dialog/Roots/DialogNode/@player"},
      {"<Dialog><NPCs><NPC gender=\"male\"/></NPCs></Dialog>", "is not Male or Female"},
      {"<Dialog><Roots><DialogNode><Meta><OverrideTime>1,5</OverrideTime></Meta></DialogNode>"
       "</Roots></Dialog>",
       "OverrideTime: '1,5' is not a number"},
      {"<Dialog><Roots><DialogNode><Scores><Score name=\"a\" value=\"\"/></Scores></DialogNode>"
       "</Roots></Dialog>",
       "Score/@value"},
  };
  for (const auto& [text, fragment] : cases) {
    auto result = DialogXml::Parse(text, "doc.xml");
    ASSERT_FALSE(result) << text;
    EXPECT_NE(result.Error().find("doc.xml"), std::string::npos) << result.Error();
    EXPECT_NE(result.Error().find(fragment), std::string::npos) << result.Error();
  }
}

// Every number reads to the very float std::from_chars gives (the value the format means), in
// each form a number is written, short decimals and long ones, with and without a sign, blanks
// or an exponent.
TEST(DialogXml, NumbersReadAsTheExactNearestFloat) {
  // Several values lie halfway between two floats, where rounding goes to the even one: 16777217
  // becomes 16777216, and 8388609.5 becomes 8388610.
  std::vector<std::string> texts = {
      "0",         "-0",         "+0.5",       "1.25",      "0.1",       "0.3",
      "3.4028235", "1234567",    "9999999",    "0.0000001", "-7.654321", "16777217",
      "12345678",  "0.12345678", "1e3",        "-2.5E-3",   "00012.50",  " 2.75 ",
      "33554431",  "8388609.5",  "0.00000001", "9.999999",  "1.0000001", "-0.0000000"};
  // The fixed seed makes mt19937 give the same sequence on every run, so a failing number can be
  // reproduced.
  std::mt19937 random(20261227);
  for (int i = 0; i < 4000; ++i) {
    // Up to eight digits, the point anywhere among them or absent.
    const int digits = 1 + static_cast<int>(random() % 8);
    std::string text = random() % 3 == 0 ? "-" : "";
    const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
    for (int d = 0; d < digits; ++d) {
      // A point drawn at 0 is suppressed here and one drawn at the digit count is never reached,
      // so both give a whole number. With three digits, 1 gives the form "4.07" and 0 or 3 gives
      // "407".
      if (d == point && d > 0) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    const std::string xml = "<Dialog><Roots><DialogNode><Meta><OverrideTime>" + text +
                            "</OverrideTime></Meta></DialogNode></Roots></Dialog>";
    auto dialog = DialogXml::Parse(xml, "numbers.xml");
    ASSERT_TRUE(dialog) << text << ": " << dialog.Error();
    // std::from_chars accepts neither leading blanks nor a plus sign and would leave the expected
    // value at 0, so they are stripped first. Each text holds at least one digit, so the view
    // cannot run empty.
    std::string_view plain = text;
    while (plain.front() == ' ') plain.remove_prefix(1);
    while (plain.back() == ' ') plain.remove_suffix(1);
    if (plain.front() == '+') plain.remove_prefix(1);
    float expected = 0;
    std::from_chars(plain.data(), plain.data() + plain.size(), expected);
    const float read = (*dialog)->Roots[0]->Meta.OverrideTime;
    // Bytes are compared because -0.0 equals 0.0 under ==, which would hide a lost sign in "-0".
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0)
        << text << " read as " << read << ", not " << expected;
  }
}

// The storage a dialog is read into is counted ahead, in batches, for the objects it holds: a
// node kept from a large dialog keeps its texts after the dialog and its storage's other
// holders are gone, and a read that fails after many nodes leaves nothing behind (the
// sanitizers' build sees either fault).
TEST(DialogXml, ObjectsReadKeepTheirStorageAndAFailedReadLeavesNone) {
  // Builds sibling root nodes numbered from 1, each with its own phrase, and places `last` after
  // them all.
  const auto dialogOf = [](int nodes, const std::string& last) {
    std::string xml = "<Dialog id=\"1\"><Roots>";
    for (int n = 1; n <= nodes; ++n) {
      xml += "<DialogNode id=\"" + std::to_string(n) +
             "\"><LanguageSpecifications><LanguageSpecification language=\"english\"><Phrase>"
             "Line number " +
             std::to_string(n) + "</Phrase></LanguageSpecification></LanguageSpecifications>" +
             "</DialogNode>";
    }
    return xml + last + "</Roots></Dialog>";
  };
  for (const int nodes : {1, 127, 128, 129, 300, 700}) {
    SCOPED_TRACE(nodes);
    std::shared_ptr<DialogNode> kept;
    // Holds only the first node's language list, not the node, so it tests ownership one level
    // further down than `kept`.
    std::shared_ptr<DialogNode::LanguageList> languages;
    {
      auto dialog = DialogXml::Parse(dialogOf(nodes, ""), "kept.xml");
      ASSERT_TRUE(dialog) << dialog.Error();
      ASSERT_EQ((*dialog)->Roots.size(), static_cast<std::size_t>(nodes));
      kept = (*dialog)->Roots.back();
      languages = (*dialog)->Roots.front()->LanguageSpecifications;
    }
    EXPECT_EQ(kept->GetPhrase("english"), "Line number " + std::to_string(nodes));
    // With the last node released too, the list is the only thing still held from the dialog when
    // its phrase is read.
    kept.reset();
    ASSERT_EQ(languages->size(), 1u);
    EXPECT_EQ((*languages)[0].Phrase, "Line number 1");
    // The bad id comes last, so the failure arrives when all the preceding nodes have already been
    // read.
    auto failed = DialogXml::Parse(dialogOf(nodes, "<DialogNode id=\"x\"/>"), "failed.xml");
    EXPECT_FALSE(failed);
  }
}

TEST(DialogXml, HostileNestingIsRefusedNotRecursedWithoutBound) {
  std::string text = "<Dialog><Roots>";
  // The tags are balanced, so depth is the only reason to refuse the document; the message is
  // checked to tell this from another failure.
  for (int i = 0; i < 2000; ++i) text += "<DialogNode><Children>";
  for (int i = 0; i < 2000; ++i) text += "</Children></DialogNode>";
  text += "</Roots></Dialog>";
  auto result = DialogXml::Parse(text, "deep.xml");
  ASSERT_FALSE(result);
  EXPECT_NE(result.Error().find("nested deeper"), std::string::npos);
}

}  // namespace
}  // namespace Core::Dialogs::Models
