#include "dialogs/dialog_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "app/js_mediator.h"
#include "engine/resources/resources.h"
#include "tests/support/engine_fixture.h"

namespace Core::Dialogs {
namespace {

using Models::Dialog;

std::string DialogXmlText(int id, const std::string& name, const std::string& roots) {
  return "<Dialog id=\"" + std::to_string(id) + "\"><Name>" + name + "</Name><Roots>" + roots +
         "</Roots></Dialog>";
}

std::string Node(int id, const std::string& phrase, const std::string& inner = {}) {
  return "<DialogNode id=\"" + std::to_string(id) +
         "\" player=\"false\"><LanguageSpecifications><LanguageSpecification "
         "language=\"english\"><Phrase>" +
         phrase + "</Phrase></LanguageSpecification></LanguageSpecifications>" + inner +
         "</DialogNode>";
}

std::string Library(const std::vector<std::string>& dialogs, const std::string& newline) {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + newline + "<Dialogs>" + newline;
  for (const auto& dialog : dialogs) text += dialog + newline;
  return text + "</Dialogs>" + newline;
}

class DialogCacheTest : public testsupport::EngineTest {
 protected:
  void TearDown() override {
    DialogCache::DialogsResource.clear();
    DialogCache::AllDialogs.clear();
    EngineTest::TearDown();
  }

  void Load(const std::vector<std::string>& dialogs, const std::string& newline = "\r\n") {
    DialogCache::DialogsResource = Library(dialogs, newline);
    DialogCache::LoadAllDialogs();
  }
};

TEST_F(DialogCacheTest, ReadsTheCombinedDocumentWhateverItsLineEnds) {
  for (const std::string newline : {"\r\n", "\n", "", "\r\n\r\n  "}) {
    Load({DialogXmlText(1, "A", Node(1, "a")), DialogXmlText(2, "B", Node(1, "b"))}, newline);
    ASSERT_EQ(DialogCache::AllDialogs.size(), 2u) << "newline size " << newline.size();
    EXPECT_EQ(DialogCache::AllDialogs[0]->Name, "A");
    EXPECT_EQ(DialogCache::AllDialogs[1]->Name, "B");
  }
}

TEST_F(DialogCacheTest, AnUnreadableDialogIsReportedByNameAndTheRestLoad) {
  // Well-formed XML, but an id that is no number.
  Load({DialogXmlText(1, "A", Node(1, "a")), "<Dialog id=\"x\"><Name>7_Broken</Name></Dialog>",
        DialogXmlText(3, "C", Node(1, "c"))});
  ASSERT_EQ(DialogCache::AllDialogs.size(), 2u);
  EXPECT_EQ(DialogCache::AllDialogs[1]->Name, "C");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "'7_Broken'"), 1);
}

TEST_F(DialogCacheTest, AMalformedDialogDoesNotTakeTheOthersWithIt) {
  for (const std::string newline : {"\r\n", "\n"}) {
    log.Clear();
    // Not well-formed, so the document as a whole does not parse.
    Load({DialogXmlText(1, "A", Node(1, "a")),
          "<Dialog id=\"2\"><Name>2_Torn</Name><Roots><DialogNode id=\"1\"></Roots></Dialog>",
          DialogXmlText(3, "C", Node(1, "c") + Node(2, "d"))},
         newline);
    ASSERT_EQ(DialogCache::AllDialogs.size(), 2u);
    EXPECT_EQ(DialogCache::AllDialogs[0]->Name, "A");
    EXPECT_EQ(DialogCache::AllDialogs[1]->Name, "C");
    EXPECT_EQ(DialogCache::AllDialogs[1]->Roots.size(), 2u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Dialog '2_Torn' could not be read"), 1);
  }
}

TEST_F(DialogCacheTest, ADamagedDocumentLeavesTheLoadedLibraryAsItWas) {
  const std::vector<std::string> dialogs = {DialogXmlText(1, "A", Node(1, "a")),
                                            DialogXmlText(2, "B", Node(1, "b") + Node(2, "c")),
                                            DialogXmlText(3, "C", Node(1, "d"))};
  const std::string whole = Library(dialogs, "\n");
  struct Cut {
    const char* what;
    std::size_t length;
  };
  const Cut cuts[] = {
      {"inside the declaration", 10},
      {"inside the first dialog", whole.find("<Roots>") + 3},
      {"after the first dialog", whole.find("<Dialog id=\"2\"")},
      {"inside the last node", whole.find("<Phrase>d") + 5},
      {"before the closing tag", whole.rfind("</Dialogs>")},
      {"inside the closing tag", whole.rfind("</Dialogs>") + 4},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.what);
    DialogCache::AllDialogs.clear();
    Load(dialogs, "\n");
    ASSERT_EQ(DialogCache::AllDialogs.size(), 3u);
    const auto before = DialogCache::AllDialogs;
    log.Clear();
    DialogCache::DialogsResource = whole.substr(0, cut.length);
    DialogCache::LoadAllDialogs();
    EXPECT_EQ(DialogCache::AllDialogs, before) << "the very same dialogs stay";
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Dialogs document is damaged; the 3 dialogs"), 1);
    ASSERT_NE(DialogCache::GetDialog("B"), nullptr);
    EXPECT_EQ(DialogCache::GetDialog("B")->Roots.size(), 2u);
  }
}

TEST_F(DialogCacheTest, AForeignRootReadsNothingAndSaysSo) {
  DialogCache::DialogsResource = "<Texts><Text/></Texts>";
  DialogCache::LoadAllDialogs();
  EXPECT_TRUE(DialogCache::AllDialogs.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "not 'Dialogs'"), 1);
}

TEST_F(DialogCacheTest, LooksUpDialogsByNameIdAndNumberedName) {
  Load({DialogXmlText(9, "MorningMeeting", Node(1, "a")),
        DialogXmlText(10, "10_GalleyCheck", Node(1, "b"))});
  EXPECT_EQ(DialogCache::GetDialog("9_MorningMeeting")->Id, 9);
  EXPECT_EQ(DialogCache::GetDialog("MorningMeeting")->Id, 9);
  EXPECT_EQ(DialogCache::GetDialog("10_GalleyCheck")->Id, 10);
  EXPECT_EQ(DialogCache::GetDialog("GalleyCheck"), nullptr);
  EXPECT_EQ(DialogCache::GetDialog("9_morningmeeting"), nullptr);
  EXPECT_EQ(DialogCache::GetDialog(10)->Name, "10_GalleyCheck");
  EXPECT_EQ(DialogCache::GetDialog(11), nullptr);
}

TEST_F(DialogCacheTest, DuplicateIdsAreReportedAndKeptInLoadOrder) {
  Load({DialogXmlText(7, "First", ""), DialogXmlText(8, "Other", ""),
        DialogXmlText(7, "Second", "")});
  ASSERT_EQ(DialogCache::AllDialogs.size(), 3u);
  EXPECT_EQ(DialogCache::GetDialog(7)->Name, "First");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Core.Dialogs.Models.Dialog:Duplicates detected!"),
            1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Duplicate ID's\nId: 7, Files:\n  First\n  Second"),
            1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "VALIDATION OF DIALOGS FAILED"), 1);
  EXPECT_FALSE(DialogCache::ValidateDialogs());
}

TEST_F(DialogCacheTest, NodeReferences) {
  Load({DialogXmlText(1, "One", Node(3, "one")), DialogXmlText(12, "Twelve", Node(3, "x")),
        DialogXmlText(2, "Two", Node(5, "y"))});
  const auto twelveThree = DialogCache::GetDialog(12)->GetNodeForId(3, false);
  EXPECT_EQ(DialogCache::GetNodeFor("D12F3M"), twelveThree);
  EXPECT_EQ(DialogCache::GetNodeFor("D12F3"), twelveThree);
  EXPECT_EQ(DialogCache::GetNodeFor("D1F3"), DialogCache::GetDialog(1)->GetNodeForId(3, false));
  EXPECT_EQ(DialogCache::GetNodeFor("D2F5"), DialogCache::GetDialog(2)->GetNodeForId(5, false));
  // The first dialog whose marker occurs decides, even when a later one would match.
  EXPECT_EQ(DialogCache::GetNodeFor("D12F9"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "GetNodeFor/Found no match for dialog 12 node 9"),
            1);
  EXPECT_EQ(DialogCache::GetNodeFor("D12Fx"), nullptr);
  EXPECT_EQ(DialogCache::GetNodeFor("D99F1"), nullptr);
  EXPECT_EQ(DialogCache::GetNodeFor(""), nullptr);
}

TEST_F(DialogCacheTest, TreeLinkGraftsTheLinkedNodeAtTheEndOfTheParentsChildren) {
  const std::string treeLink = "<Links><TreeLink>D1F2</TreeLink><NodeLink/></Links>";
  Load(
      {DialogXmlText(1, "Source", Node(1, "s1", "<Children>" + Node(2, "s2") + "</Children>")),
       DialogXmlText(
           2, "Target",
           Node(1, "t1", "<Children>" + Node(2, "link", treeLink) + Node(3, "t3") + "</Children>") +
               Node(4, "rootlink", treeLink))});
  auto source = DialogCache::GetDialog(1);
  auto target = DialogCache::GetDialog(2);
  auto linked = source->GetNodeForId(2, false);
  const auto& children = target->Roots[0]->Children;
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0]->Id, 3);
  EXPECT_EQ(children[1], linked);
  // A root with a tree link is replaced at the end of the roots.
  ASSERT_EQ(target->Roots.size(), 2u);
  EXPECT_EQ(target->Roots[1], linked);
  EXPECT_EQ(linked->OwningDialog(), source);
  // Another dialog's node with the same id is skipped unless asked for.
  EXPECT_EQ(target->GetNodeForId(2, false), nullptr);
  EXPECT_EQ(target->GetNodeForId(2, true), linked);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "unresolved"), 0);
}

TEST_F(DialogCacheTest, NodeLinkTakesOverTextsAndVoiceClip) {
  Load({DialogXmlText(1, "Source", Node(4, "Linked words")),
        DialogXmlText(2, "Target",
                      "<DialogNode id=\"1\"><Links><TreeLink/><NodeLink>D1F4</NodeLink></Links>"
                      "</DialogNode>"
                      "<DialogNode id=\"2\"><Links><NodeLink>D1F77</NodeLink></Links>"
                      "</DialogNode>")});
  auto node = DialogCache::GetDialog(2)->Roots[0];
  EXPECT_EQ(node->GetPhrase("english"), "Linked words");
  EXPECT_EQ(node->GetAudioFilename(), "D1F4");
  EXPECT_EQ(node->GetName(), "D2N1");
  EXPECT_TRUE(node->Links.empty());
  EXPECT_EQ(node->LanguageSpecifications,
            DialogCache::GetDialog(1)->Roots[0]->LanguageSpecifications);
  // An unresolvable link keeps the node as it is and is reported.
  auto broken = DialogCache::GetDialog(2)->Roots[1];
  EXPECT_EQ(broken->GetAudioFilename(), "D2F2");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "COULD NOT FIND LINK FOR: D1F77"), 1);
  EXPECT_EQ(
      log.Count(engine::LogLevel::Warning, "Found unresolved content link after resolve  D1F77"),
      1);
}

TEST_F(DialogCacheTest, AReloadReplacesEveryDialogObject) {
  Load({DialogXmlText(1, "A", Node(1, "a"))});
  auto before = DialogCache::GetDialog(1);
  before->SelectedCount = 3;
  auto node = before->Roots[0];
  Load({DialogXmlText(1, "A", Node(1, "a"))});
  EXPECT_NE(DialogCache::GetDialog(1), before);
  EXPECT_EQ(DialogCache::GetDialog(1)->SelectedCount, 0);
  before.reset();
  // The old node outlives its dialog without a dangling owner.
  EXPECT_EQ(node->OwningDialog(), nullptr);
  EXPECT_EQ(node->GetName(), "D0N1");
}

// The shipped library: every document reads, links resolve, ids are unique.
TEST_F(DialogCacheTest, ContentLibraryLoadsFromTheBuiltInResources) {
  engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
  DialogCache::LoadAllDialogs();
  EXPECT_EQ(DialogCache::AllDialogs.size(), 6u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  EXPECT_TRUE(DialogCache::ValidateDialogs());
  ASSERT_NE(DialogCache::GetDialog("9_MorningMeeting"), nullptr);
  ASSERT_NE(DialogCache::GetDialog("14_GalleyCook"), nullptr);
  ASSERT_NE(DialogCache::GetDialog("12_CaptainStart"), nullptr);
  auto handover = DialogCache::GetDialog("11_BridgeHandover");
  ASSERT_NE(handover, nullptr);
  // The tree link put the meeting's closing line under "I have the watch."
  auto closing = DialogCache::GetNodeFor("D9F6");
  EXPECT_EQ(handover->Roots[0]->Children[1]->Children.back(), closing);
  // The node link speaks the meeting's line with its clip.
  auto reused = handover->GetNodeForId(5, false);
  EXPECT_EQ(reused->GetAudioFilename(), "D9F4");
  EXPECT_FALSE(reused->GetPhrase("english").empty());
}

}  // namespace
}  // namespace Core::Dialogs
