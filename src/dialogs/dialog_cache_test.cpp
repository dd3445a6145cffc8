/*
 * Tests the dialog store by loading small XML libraries composed from strings and comparing the
 * resulting dialogs, nodes and log lines. A test builds its dialogs from text, the fixture wraps
 * them in a document, hands that to the store and starts a load, and the checks then go through
 * the store's list, its lookups and the captured log. The store is static and outlives each test,
 * so the fixture empties it at teardown and leaves no document set. Many checks compare shared
 * pointers rather than contents, because whether an object was kept, shared or rebuilt is what
 * matters there. Two tests also read the content folder named by SIM_CONTENT_DIR.
 */
#include "dialogs/dialog_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/js_mediator.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/resources/resources.h"
#include "tests/support/engine_fixture.h"

namespace Core::Dialogs {
namespace {

using Models::Dialog;

// The name and roots are inserted unescaped, so roots can be node markup from Node(); an empty
// string gives a dialog without nodes.
std::string DialogXmlText(int id, const std::string& name, const std::string& roots) {
  return "<Dialog id=\"" + std::to_string(id) + "\"><Name>" + name + "</Name><Roots>" + roots +
         "</Roots></Dialog>";
}

// The phrase must already be valid XML text, so an ampersand has to be passed as an entity. The
// inner markup lands after the texts and carries the node's Children or Links element.
std::string Node(int id, const std::string& phrase, const std::string& inner = {}) {
  return "<DialogNode id=\"" + std::to_string(id) +
         "\" player=\"false\"><LanguageSpecifications><LanguageSpecification "
         "language=\"english\"><Phrase>" +
         phrase + "</Phrase></LanguageSpecification></LanguageSpecifications>" + inner +
         "</DialogNode>";
}

// The separator follows the declaration, the opening tag, each dialog and the closing tag, so an
// empty one puts the whole document on a single line.
std::string Library(const std::vector<std::string>& dialogs, const std::string& newline) {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + newline + "<Dialogs>" + newline;
  for (const auto& dialog : dialogs) text += dialog + newline;
  return text + "</Dialogs>" + newline;
}

// Gives each test a store that starts without dialogs, and helpers that fill it through the same
// LoadAllDialogs path for every library.
class DialogCacheTest : public testsupport::EngineTest {
 protected:
  // The store is emptied before the base class tears down, because Release() runs a whole load and
  // that still needs the engine the base class set up.
  void TearDown() override {
    Release();
    DialogCache::DialogsResource.clear();
    DialogCache::AllDialogs.clear();
    EngineTest::TearDown();
  }

  // Replaces the library by an empty one, the way a load lets the previous library go.
  static void Release() {
    // An empty string would select the built-in resources instead, so emptying the library takes a
    // complete document that merely has no dialogs in it.
    DialogCache::DialogsResource = "<Dialogs></Dialogs>";
    DialogCache::LoadAllDialogs();
    // Cleared again so that a later load without a document of its own does not read this one.
    DialogCache::DialogsResource.clear();
  }

  // Replaces the library rather than adding to it. The document stays in DialogsResource
  // afterwards, so calling LoadAllDialogs() again would read the same text.
  void Load(const std::vector<std::string>& dialogs, const std::string& newline = "\r\n") {
    DialogCache::DialogsResource = Library(dialogs, newline);
    DialogCache::LoadAllDialogs();
  }

  // A library of two dialogs, or none.
  void AllDialogsBefore(bool loaded) {
    // Released in both cases, so that false really means an empty store even when the previous
    // pass left dialogs behind.
    Release();
    if (loaded) Load({DialogXmlText(7, "Before", Node(1, "b")), DialogXmlText(8, "Too", "")});
  }
};

TEST_F(DialogCacheTest, ReadsTheCombinedDocumentWhateverItsLineEnds) {
  // The empty entry removes all line breaks between the elements; the last one adds blank lines
  // and indentation. Each pass loads over the previous one, so a count of 2 also shows that
  // nothing piles up.
  for (const std::string newline : {"\r\n", "\n", "", "\r\n\r\n  "}) {
    Load({DialogXmlText(1, "A", Node(1, "a")), DialogXmlText(2, "B", Node(1, "b"))}, newline);
    // Fatal on purpose: the lines below index the list and would read past its end if a dialog
    // were missing.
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
  // The id cannot be read here, so the report has to identify the dialog by its Name element.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "'7_Broken'"), 1);
}

TEST_F(DialogCacheTest, AMalformedDialogDoesNotTakeTheOthersWithIt) {
  // The fallback cuts the text at each "<Dialog ", so it is run with both kinds of line end.
  for (const std::string newline : {"\r\n", "\n"}) {
    // Without this, the second pass would also count the first pass's error and find 2 instead of
    // 1.
    log.Clear();
    // Not well-formed, so the document as a whole does not parse.
    Load({DialogXmlText(1, "A", Node(1, "a")),
          "<Dialog id=\"2\"><Name>2_Torn</Name><Roots><DialogNode id=\"1\"></Roots></Dialog>",
          DialogXmlText(3, "C", Node(1, "c") + Node(2, "d"))},
         newline);
    ASSERT_EQ(DialogCache::AllDialogs.size(), 2u);
    EXPECT_EQ(DialogCache::AllDialogs[0]->Name, "A");
    EXPECT_EQ(DialogCache::AllDialogs[1]->Name, "C");
    // C stands behind the torn dialog and directly before the document's closing tag; both of its
    // nodes show that its piece was read to the end.
    EXPECT_EQ(DialogCache::AllDialogs[1]->Roots.size(), 2u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Dialog '2_Torn' could not be read"), 1);
  }
}

// Here the text breaks off, whereas a torn dialog inside a document with its closing tag costs
// only that dialog. A cut document is refused as a whole, even when the dialogs before the cut are
// complete.
TEST_F(DialogCacheTest, ADamagedDocumentLeavesTheLoadedLibraryAsItWas) {
  const std::vector<std::string> dialogs = {DialogXmlText(1, "A", Node(1, "a")),
                                            DialogXmlText(2, "B", Node(1, "b") + Node(2, "c")),
                                            DialogXmlText(3, "C", Node(1, "d"))};
  const std::string whole = Library(dialogs, "\n");
  // A place to cut: length is the number of characters kept from the front, and what names the
  // case in a failure.
  struct Cut {
    const char* what;
    std::size_t length;
  };
  // The offsets are searched for in the text, so they follow changes to the dialogs above. For
  // example, the closing tag's position plus 4 keeps "</Di", and a length of 10 keeps "<?xml
  // vers".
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
    // Copies the shared pointers, not the dialogs, so the comparison after the second load is by
    // address: equal dialogs read anew would not pass.
    const auto before = DialogCache::AllDialogs;
    // Drops what the good load logged, so that the count below belongs to the cut document alone.
    log.Clear();
    DialogCache::DialogsResource = whole.substr(0, cut.length);
    DialogCache::LoadAllDialogs();
    EXPECT_EQ(DialogCache::AllDialogs, before) << "the very same dialogs stay";
    // The 3 in the message is the number of dialogs that were kept.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Dialogs document is damaged; the 3 dialogs"), 1);
    // The kept library must still answer lookups with its nodes in place, not just hold the same
    // pointers.
    ASSERT_NE(DialogCache::GetDialog("B"), nullptr);
    EXPECT_EQ(DialogCache::GetDialog("B")->Roots.size(), 2u);
  }
}

TEST_F(DialogCacheTest, AForeignRootReadsNothingAndSaysSo) {
  // Well-formed XML, so only the name of its root element can give it away. The store is empty
  // beforehand and must stay so.
  DialogCache::DialogsResource = "<Texts><Text/></Texts>";
  DialogCache::LoadAllDialogs();
  EXPECT_TRUE(DialogCache::AllDialogs.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "not 'Dialogs'"), 1);
}

TEST_F(DialogCacheTest, LooksUpDialogsByNameIdAndNumberedName) {
  // The two naming styles: dialog 9 has a plain name, while dialog 10 carries its number inside
  // the Name itself.
  Load({DialogXmlText(9, "MorningMeeting", Node(1, "a")),
        DialogXmlText(10, "10_GalleyCheck", Node(1, "b"))});
  // Found through the combined form, id 9 plus "_" plus the name; the next line finds the same
  // dialog by its Name alone.
  EXPECT_EQ(DialogCache::GetDialog("9_MorningMeeting")->Id, 9);
  EXPECT_EQ(DialogCache::GetDialog("MorningMeeting")->Id, 9);
  EXPECT_EQ(DialogCache::GetDialog("10_GalleyCheck")->Id, 10);
  // Neither form fits: the Name is "10_GalleyCheck", and the combined form would be
  // "10_10_GalleyCheck".
  EXPECT_EQ(DialogCache::GetDialog("GalleyCheck"), nullptr);
  // Differs from the stored name only in case, which is enough to miss.
  EXPECT_EQ(DialogCache::GetDialog("9_morningmeeting"), nullptr);
  EXPECT_EQ(DialogCache::GetDialog(10)->Name, "10_GalleyCheck");
  EXPECT_EQ(DialogCache::GetDialog(11), nullptr);
}

TEST_F(DialogCacheTest, DuplicateIdsAreReportedAndKeptInLoadOrder) {
  Load({DialogXmlText(7, "First", ""), DialogXmlText(8, "Other", ""),
        DialogXmlText(7, "Second", "")});
  ASSERT_EQ(DialogCache::AllDialogs.size(), 3u);
  // Both dialogs with id 7 stay in the list, and the lookup by id returns the one loaded first.
  EXPECT_EQ(DialogCache::GetDialog(7)->Name, "First");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Core.Dialogs.Models.Dialog:Duplicates detected!"),
            1);
  // One entry per shared id, with the names of the dialogs below it in load order.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Duplicate ID's\nId: 7, Files:\n  First\n  Second"),
            1);
  // The load validates on its own and reports the failure, but does not discard the dialogs.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "VALIDATION OF DIALOGS FAILED"), 1);
  // Called last because it logs the duplicates again, which would upset the counts above.
  EXPECT_FALSE(DialogCache::ValidateDialogs());
}

TEST_F(DialogCacheTest, NodeReferences) {
  // Dialogs 1 and 12 both have a node 3, and "D1" is also the beginning of "D12". Dialog 1 loads
  // first, so matching on the bare prefix would return a wrong node instead of none.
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
  // Three ways to get nothing: a node part that is no number, a dialog that is not loaded, and an
  // empty reference.
  EXPECT_EQ(DialogCache::GetNodeFor("D12Fx"), nullptr);
  EXPECT_EQ(DialogCache::GetNodeFor("D99F1"), nullptr);
  EXPECT_EQ(DialogCache::GetNodeFor(""), nullptr);
}

TEST_F(DialogCacheTest, TreeLinkGraftsTheLinkedNodeAtTheEndOfTheParentsChildren) {
  // Refers to node 2 of dialog 1. The empty NodeLink stands for no link of that kind.
  const std::string treeLink = "<Links><TreeLink>D1F2</TreeLink><NodeLink/></Links>";
  // The link is placed once as a child, ahead of t3, and once as a root, since children and roots
  // are held in different lists.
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
  // The linking node was first and is gone, so t3 moves up from index 1 to 0 and the graft follows
  // it. Code that relies on child positions has to allow for this shift.
  EXPECT_EQ(children[0]->Id, 3);
  // The same object, not a copy: the node now hangs in both dialogs, and a change to it shows in
  // both.
  EXPECT_EQ(children[1], linked);
  // A root with a tree link is replaced at the end of the roots.
  ASSERT_EQ(target->Roots.size(), 2u);
  EXPECT_EQ(target->Roots[1], linked);
  // Grafting does not change the owner, which is why the target's own lookup below passes over it.
  EXPECT_EQ(linked->OwningDialog(), source);
  // Another dialog's node with the same id is skipped unless asked for.
  EXPECT_EQ(target->GetNodeForId(2, false), nullptr);
  // The second argument, when true, lets the search return nodes that belong to another dialog.
  EXPECT_EQ(target->GetNodeForId(2, true), linked);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "unresolved"), 0);
}

TEST_F(DialogCacheTest, NodeLinkTakesOverTextsAndVoiceClip) {
  // The linking nodes have no texts of their own, so a phrase found on the first one can only come
  // from the link.
  Load({DialogXmlText(1, "Source", Node(4, "Linked words")),
        DialogXmlText(2, "Target",
                      "<DialogNode id=\"1\"><Links><TreeLink/><NodeLink>D1F4</NodeLink></Links>"
                      "</DialogNode>"
                      "<DialogNode id=\"2\"><Links><NodeLink>D1F77</NodeLink></Links>"
                      "</DialogNode>")});
  auto node = DialogCache::GetDialog(2)->Roots[0];
  EXPECT_EQ(node->GetPhrase("english"), "Linked words");
  // The clip follows the linked node's reference, while the node's own name below keeps its dialog
  // and id.
  EXPECT_EQ(node->GetAudioFilename(), "D1F4");
  EXPECT_EQ(node->GetName(), "D2N1");
  // A resolved link is removed from the node.
  EXPECT_TRUE(node->Links.empty());
  // Compares pointers: both nodes share one language list, so editing the texts through one
  // changes the other.
  EXPECT_EQ(node->LanguageSpecifications,
            DialogCache::GetDialog(1)->Roots[0]->LanguageSpecifications);
  // An unresolvable link keeps the node as it is and is reported.
  auto broken = DialogCache::GetDialog(2)->Roots[1];
  // Without a resolved link the clip name is the node's own reference, dialog 2 and node 2.
  EXPECT_EQ(broken->GetAudioFilename(), "D2F2");
  // A failed link is reported twice: once when its target is not found, and once by the check for
  // leftovers after resolving.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "COULD NOT FIND LINK FOR: D1F77"), 1);
  EXPECT_EQ(
      log.Count(engine::LogLevel::Warning, "Found unresolved content link after resolve  D1F77"),
      1);
}

TEST_F(DialogCacheTest, AReloadReplacesEveryDialogObject) {
  Load({DialogXmlText(1, "A", Node(1, "a"))});
  auto before = DialogCache::GetDialog(1);
  // Marks the old object, so that a count of 0 after the reload shows that no state was carried
  // over.
  before->SelectedCount = 3;
  auto node = before->Roots[0];
  Load({DialogXmlText(1, "A", Node(1, "a"))});
  // The old dialog is still held here, so its address cannot have been reused and different
  // pointers do mean different objects.
  EXPECT_NE(DialogCache::GetDialog(1), before);
  EXPECT_EQ(DialogCache::GetDialog(1)->SelectedCount, 0);
  // Drops the last reference to the old dialog while one of its nodes lives on.
  before.reset();
  // The old node outlives its dialog without a dangling owner.
  EXPECT_EQ(node->OwningDialog(), nullptr);
  // With no owner left, 0 takes the place of the dialog id in the name.
  EXPECT_EQ(node->GetName(), "D0N1");
}

// A reload lets the previous library go at once: what is still held of it outside (a node, a
// language list, a whole dialog) stays readable, the rest goes, and so does its storage once
// the last of them is dropped; dialogs added by hand beside it go as they came. The
// sanitizers' build sees an object freed early or a storage kept for good.
TEST_F(DialogCacheTest, AReloadLetsThePreviousLibraryGoExceptWhatIsHeld) {
  const std::vector<std::string> dialogs = {DialogXmlText(1, "A", Node(1, "a") + Node(2, "b")),
                                            DialogXmlText(2, "B", Node(1, "c"))};
  // Chooses what survives outside the store: 0 nothing, 1 a node, 2 a language list, 3 the dialog
  // added by hand.
  for (const int held : {0, 1, 2, 3}) {
    SCOPED_TRACE(held);
    Load(dialogs);
    // Parsed on its own rather than as part of a library document, so the reload has to release
    // both kinds together.
    auto byHand = Models::DialogXml::Parse(DialogXmlText(3, "C", Node(1, "d")), "c.xml");
    ASSERT_TRUE(byHand) << byHand.Error();
    DialogCache::AllDialogs.push_back(*byHand);
    std::shared_ptr<Models::DialogNode> node;
    std::shared_ptr<Models::DialogNode::LanguageList> languages;
    std::shared_ptr<Dialog> dialog;
    if (held == 1) node = DialogCache::GetDialog(1)->Roots[1];
    if (held == 2) languages = DialogCache::GetDialog(2)->Roots[0]->LanguageSpecifications;
    if (held == 3) dialog = DialogCache::GetDialog(3);
    // Overwrites the parse result and with it its reference to the dialog. Otherwise the dialog
    // would be held through the reload in all four cases, not just in the last.
    byHand = engine::Failure{"dropped"};
    Load({DialogXmlText(1, "A", Node(1, "new"))});
    ASSERT_EQ(DialogCache::AllDialogs.size(), 1u);
    EXPECT_EQ(DialogCache::GetDialog(1)->Roots[0]->GetPhrase("english"), "new");
    // The held node must still show the old phrase, although dialog 1 now exists anew with other
    // words.
    if (node) {
      EXPECT_EQ(node->GetPhrase("english"), "b");
    }
    if (languages) {
      EXPECT_EQ((*languages)[0].Phrase, "c");
    }
    if (dialog) {
      EXPECT_EQ(dialog->Roots[0]->GetPhrase("english"), "d");
    }
  }
}

// A download cut short, or another document in its place, must not cost the library it was to
// replace: the dialogs loaded before stay, the very same objects, and the error names the
// document.
TEST_F(DialogCacheTest, ADamagedDownloadLeavesTheLibraryAsItWas) {
  const std::string full = Library(
      {DialogXmlText(1, "A", Node(1, "a")), DialogXmlText(2, "B", Node(1, "b") + Node(2, "c"))},
      "\r\n");
  // Position of the first match. The blank in "<Dialog " keeps it from matching "<Dialogs>".
  const auto at = [&](std::string_view marker) { return full.find(marker); };
  // Some cases look almost right. Between the dialogs, 9 characters complete "</Dialog>", so A is
  // whole and still must not be loaded; with all but the last bracket, the text ends in
  // "</Dialogs". The blanks are not an empty string, so they must not select the built-in
  // resources, and the first error page is well-formed with the wrong root.
  const std::pair<const char*, std::string> cases[] = {
      {"in the declaration", full.substr(0, 12)},
      {"after the opening tag", full.substr(0, at("<Dialog "))},
      {"in the first dialog's name", full.substr(0, at("<Name>A") + 7)},
      {"between the dialogs", full.substr(0, at("</Dialog>") + 9)},
      {"in the last dialog", full.substr(0, at("<Name>B") + 20)},
      {"before the closing tag", full.substr(0, at("</Dialogs>"))},
      {"in the closing tag", full.substr(0, at("</Dialogs>") + 5)},
      {"all but the last bracket", full.substr(0, at("</Dialogs>") + 9)},
      {"blanks only", "\r\n  \r\n"},
      {"an error page", "<html><body><h1>502 Bad Gateway</h1></body></html>"},
      {"an error page cut short", "<html><body><h1>502 Bad"},
  };
  // With nothing loaded before, the store has to stay empty; the complete dialogs in a cut
  // document must not slip in.
  for (const bool loadedBefore : {true, false}) {
    for (const auto& [what, document] : cases) {
      AllDialogsBefore(loadedBefore);
      const auto before = DialogCache::AllDialogs;
      log.Clear();
      DialogCache::DialogsResource = document;
      DialogCache::LoadAllDialogs();
      EXPECT_EQ(DialogCache::AllDialogs, before) << what;
      // Exactly one error for the document, however many dialogs the cut affects.
      EXPECT_EQ(log.Count(engine::LogLevel::Error, "Dialogs document"), 1) << what;
      EXPECT_EQ(log.Count(engine::LogLevel::Error, "left as it was"), 1) << what;
    }
  }
  // The whole document, even without its last line end, replaces the library.
  AllDialogsBefore(true);
  // Takes off the two characters of the final "\r\n", so the text ends with the closing bracket.
  DialogCache::DialogsResource = full.substr(0, full.size() - 2);
  DialogCache::LoadAllDialogs();
  ASSERT_EQ(DialogCache::AllDialogs.size(), 2u);
  EXPECT_EQ(DialogCache::AllDialogs[1]->Name, "B");
}

// A library resolved while it loads must come out as the same library resolved afterwards the
// slow way, node by node, with the same reports: links of every kind, in every order.
TEST_F(DialogCacheTest, LinksResolveWhileLoadingAsTheyResolveAfterwards) {
  // Writes both elements even when only one is used; an empty text means no link of that kind.
  const auto links = [](const std::string& tree, const std::string& node) {
    return "<Links><TreeLink>" + tree + "</TreeLink><NodeLink>" + node + "</NodeLink></Links>";
  };
  const auto children = [](const std::string& nodes) {
    return "<Children>" + nodes + "</Children>";
  };
  // The cases stress the order of resolving. In the first, b2 and c1 point at each other, b3 uses
  // a leading K, and b4 to b7 try a missing node, a missing dialog, a leading zero and a node part
  // that is no number. Others link to nodes below a node that is itself replaced, such as a3 under
  // a2, or into rings. No outcome is spelled out here; what counts is that both ways agree.
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"node links",
       {DialogXmlText(1, "A", Node(1, "a1", children(Node(2, "a2")))),
        DialogXmlText(2, "B",
                      Node(1, "b1", links("", "D1F2")) + Node(2, "b2", links("", "D3F1M")) +
                          Node(3, "b3", links("", "KD2F1")) + Node(4, "b4", links("", "D1F9")) +
                          Node(5, "b5", links("", "D9F1")) + Node(6, "b6", links("", "D01F1")) +
                          Node(7, "b7", links("", "D1Fx"))),
        DialogXmlText(3, "C", Node(1, "c1", links("", "D2F2")))}},
      {"tree links",
       {DialogXmlText(1, "A",
                      Node(1, "a1", children(Node(2, "a2", links("D2F3", "")) + Node(3, "a3")))),
        DialogXmlText(2, "B",
                      Node(1, "b1", children(Node(2, "b2", links("D1F3", "")))) +
                          Node(3, "b3", children(Node(4, "b4"))) +
                          Node(5, "b5", links("D2F4", ""))),
        DialogXmlText(3, "C",
                      Node(1, "c1", links("D3F2", "")) + Node(2, "c2") +
                          Node(3, "c3", links("D1F2", "D2F1")))}},
      {"links into trees that links changed",
       {DialogXmlText(1, "A", Node(1, "a1", children(Node(2, "a2", links("D2F1", ""))))),
        DialogXmlText(2, "B", Node(1, "b1", children(Node(2, "b2", links("D1F1", ""))))),
        DialogXmlText(3, "C",
                      Node(1, "c1", links("", "D1F2")) + Node(2, "c2", links("", "D2F2")) +
                          Node(3, "c3", links("D1F1", "")) + Node(4, "c4", links("", "D1F1")))}},
      {"nodes below a replaced node",
       {DialogXmlText(
            1, "A",
            Node(1, "a1", children(Node(2, "a2", links("D2F1", "") + children(Node(3, "a3")))))),
        DialogXmlText(2, "B", Node(1, "b1")),
        DialogXmlText(3, "C",
                      Node(1, "c1", links("", "D1F3")) + Node(2, "c2", links("", "D1F2")))}},
      {"a parent that an earlier link made",
       {DialogXmlText(1, "A", Node(1, "a1")),
        DialogXmlText(2, "B",
                      Node(1, "b1", children(Node(2, "b2", links("D2F3", "")))) +
                          Node(3, "b3", links("D1F1", "")))}},
      {"a parent in another dialog's tree",
       {DialogXmlText(1, "A", Node(1, "a1", children(Node(2, "a2", links("D2F2", ""))))),
        DialogXmlText(
            2, "B",
            Node(10, "b0", children(Node(1, "b1", links("D1F1", "")))) +
                Node(3, "b3",
                     children(Node(2, "b2", links("D3F1", "") + children(Node(4, "b4")))))),
        DialogXmlText(
            3, "C",
            Node(1, "c1") + Node(2, "c2", links("", "D2F4")) + Node(3, "c3", links("", "D1F2")))}},
      {"duplicate ids",
       {DialogXmlText(1, "A", Node(1, "first", children(Node(2, "a2"))) + Node(1, "second")),
        DialogXmlText(1, "A again", Node(1, "other")),
        DialogXmlText(-5, "Negative",
                      Node(2, "n2", links("", "D1F1")) + Node(3, "n3", links("D-5F2", "")))}},
      {"links beyond the first and both at once",
       {DialogXmlText(1, "A", Node(1, "a1") + Node(2, "a2")),
        DialogXmlText(2, "B",
                      "<DialogNode id=\"1\">" + links("D1F1", "D1F2") + links("D1F2", "") +
                          "</DialogNode><DialogNode id=\"2\">" + links("", "") + links("D1F1", "") +
                          "</DialogNode>")}},
  };
  // Renders the store as text, because the two runs create different objects whose pointers could
  // never be equal. Each node reads id/owner/clip/phrase/links left: node 1 of dialog 2 speaking
  // D1F4's "Linked words" would give "1/2/D1F4/Linked words/0".
  const auto describe = [] {
    std::string out;
    for (const auto& dialog : DialogCache::AllDialogs) {
      out += "dialog " + std::to_string(dialog->Id) + " " + dialog->Name + ":";
      for (const auto& node : dialog->GetAllNodes()) {
        const auto owner = node->OwningDialog();
        out += " " + std::to_string(node->Id) + "/" + (owner ? std::to_string(owner->Id) : "-") +
               "/" + node->GetAudioFilename() + "/" + node->GetPhrase("english") + "/" +
               std::to_string(node->Links.size());
      }
      out += "\n";
    }
    return out;
  };
  // Leaves out lines of level Message, so the two ways may differ in those; the remaining lines
  // must agree in text and order.
  const auto reports = [&] {
    std::string out;
    for (const auto& line : log.Lines()) {
      if (line.level != engine::LogLevel::Message) out += line.text + "\n";
    }
    return out;
  };
  std::vector<std::string> content;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(SIM_CONTENT_DIR) / "dialogs")) {
    if (entry.path().extension() != ".xml") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    // Drops what precedes the dialog element, since an XML declaration may stand only at the very
    // start and Library() writes one already. A file without that tag would make substr throw.
    content.push_back(body.substr(body.find("<Dialog ")));
  }
  // Directory iteration has no fixed order; sorting gives the same library on each run.
  std::sort(content.begin(), content.end());
  auto all = cases;
  all.emplace_back("the content library", content);
  for (const auto& [what, dialogs] : all) {
    const std::string document = Library(dialogs, "\r\n");
    // Both ways start from an empty store. The second needs it most, because ReadLibraryDocument
    // appends. The log is cleared after the release so that the release's own lines are not
    // compared.
    Release();
    log.Clear();
    DialogCache::DialogsResource = document;
    DialogCache::LoadAllDialogs();
    // Taken now, because the next Release() empties the store.
    const std::string loaded = describe();
    const std::string loadReports = reports();
    Release();
    log.Clear();
    // The second way: read everything without resolving, then resolve, then validate, which are
    // the steps the load combines.
    ASSERT_TRUE(DialogCache::ReadLibraryDocument(document, "Dialogs document"));
    DialogCache::ResolveDialogs();
    if (!DialogCache::ValidateDialogs()) {
      // LoadAllDialogs logs this line itself when validation fails. It is repeated here with the
      // same wording so that the case with duplicate ids yields equal reports.
      engine::Debug::LogError("VALIDATION OF DIALOGS FAILED, FIND THE ERRORS ABOVE");
    }
    EXPECT_EQ(loaded, describe()) << what;
    EXPECT_EQ(loadReports, reports()) << what;
  }
}

// A tree link to an ancestor makes a ring of nodes (a conversation that loops back). A library
// with one that nothing holds any more goes when it is replaced; one that something still holds
// stays whole.
TEST_F(DialogCacheTest, AReplacedLibraryWithARingOfNodesGoesUnlessSomethingHoldsIt) {
  // Node 2 is a child of node 1 and links back to it, so resolving makes node 1 its own child.
  const std::string ring = DialogXmlText(
      1, "Ring",
      Node(1, "a",
           "<Children>" + Node(2, "b", "<Links><TreeLink>D1F1</TreeLink><NodeLink/></Links>") +
               "</Children>"));
  Load({ring});
  auto held = DialogCache::GetDialog(1)->Roots.at(0);
  ASSERT_EQ(held->Children.at(0), held);
  Load({ring});
  // The library was replaced while the ring was held, and the ring must not have been taken apart.
  EXPECT_EQ(held->Children.at(0), held);
  // Weak pointers observe the second library without keeping it alive.
  std::weak_ptr<Models::DialogNode> unheld = DialogCache::GetDialog(1)->Roots.at(0);
  std::weak_ptr<Dialog> unheldDialog = DialogCache::GetDialog(1);
  Load({ring});
  // The ring's nodes hold each other through shared pointers, so reference counts alone would
  // never free them; replacing the library has to break the ring.
  EXPECT_TRUE(unheld.expired());
  EXPECT_TRUE(unheldDialog.expired());
  // The test's own ring, let go.
  held->Children.clear();
}

// A large document is read where it stands: the texts the library keeps must be its own, so the
// document may change or go once it is loaded.
TEST_F(DialogCacheTest, TheTextsOfALargeDocumentOutliveIt) {
  std::vector<std::string> dialogs;
  std::size_t size = 0;
  // Adds dialogs until their text reaches 3 << 19 = 1,572,864 characters. Ids run from 1 without
  // gaps, so index i holds dialog i + 1.
  for (int id = 1; size < (3u << 19); ++id) {
    // The entity and the "\r\n" both have to be converted, to "&" and "\n", so the phrase cannot
    // simply equal a stretch of the document.
    dialogs.push_back(DialogXmlText(id, "Dialog" + std::to_string(id),
                                    Node(1, "Fire &amp; flood\r\nnow, " + std::to_string(id))));
    size += dialogs.back().size();
  }
  Load(dialogs);
  ASSERT_EQ(DialogCache::AllDialogs.size(), dialogs.size());
  // Overwritten before it is cleared, while the range still covers the text: a name or phrase that
  // pointed into the document would now read as '#'.
  std::fill(DialogCache::DialogsResource.begin(), DialogCache::DialogsResource.end(), '#');
  DialogCache::DialogsResource.clear();
  DialogCache::DialogsResource.shrink_to_fit();
  for (std::size_t i = 0; i < dialogs.size(); ++i) {
    const auto& dialog = *DialogCache::AllDialogs[i];
    ASSERT_EQ(dialog.Name, "Dialog" + std::to_string(i + 1));
    ASSERT_EQ(dialog.Roots.at(0)->GetPhrase("english"),
              "Fire & flood\nnow, " + std::to_string(i + 1));
    ASSERT_EQ(dialog.Roots.at(0)->LanguageSpecifications->at(0).Language, "english");
  }
}

// The shipped library: every document reads, links resolve, ids are unique.
TEST_F(DialogCacheTest, ContentLibraryLoadsFromTheBuiltInResources) {
  // DialogsResource is empty at this point, which is what makes the load go to the built-in
  // resources below this root.
  engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
  DialogCache::LoadAllDialogs();
  // One dialog per document of the folder.
  std::size_t documents = 0;
  // Counted from the folder, so adding a dialog does not require a change here.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(SIM_CONTENT_DIR) / "dialogs")) {
    documents += entry.path().extension() == ".xml" ? 1 : 0;
  }
  EXPECT_EQ(DialogCache::AllDialogs.size(), documents);
  // Links that cannot be resolved are logged as warnings, so none at all means that each link
  // found its target.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  EXPECT_TRUE(DialogCache::ValidateDialogs());
  ASSERT_NE(DialogCache::GetDialog("109_DepartureBriefing"), nullptr);
  ASSERT_NE(DialogCache::GetDialog("114_GalleyCook"), nullptr);
  ASSERT_NE(DialogCache::GetDialog("112_CaptainStart"), nullptr);
  ASSERT_NE(DialogCache::GetDialog("115_CaptainRounds"), nullptr);
  auto handover = DialogCache::GetDialog("111_WatchHandover");
  ASSERT_NE(handover, nullptr);
  // The tree link put the meeting's closing line under "I have the watch."
  auto closing = DialogCache::GetNodeFor("D109F6");
  // Compared by pointer, and at the back because a grafted node goes to the end of its parent's
  // children.
  EXPECT_EQ(handover->Roots[0]->Children[1]->Children.back(), closing);
  // The node link speaks the meeting's line with its clip.
  auto reused = handover->GetNodeForId(5, false);
  // The node is found under its own id 5, yet its clip carries the reference of the node it links
  // to.
  EXPECT_EQ(reused->GetAudioFilename(), "D109F4");
  EXPECT_FALSE(reused->GetPhrase("english").empty());
}

}  // namespace
}  // namespace Core::Dialogs
