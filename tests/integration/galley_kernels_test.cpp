// The behaviour kernels the content ships for the galley crew, read by the loader the way the app
// reads them: every document loads without a complaint, every element is taken (nothing dropped
// as unknown, no value unreadable), the ids lead somewhere, and between them the kernels use every
// kind of state, exit, condition, event and task that makes sense in a galley.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "app/xml_converter.h"
#include "characters/ai_kernel.h"
#include "characters/kernel_loader.h"
#include "engine/resources/resources.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// Two views of the same content are compared: the raw XML that Documents() parses straight from
// disk, and the models KernelLoader holds. The first test looks at the loader alone. The second
// joins both views, turning each model back into XML and walking it beside the authored tree with
// ExpectCovered. The last two work on the raw XML only, so the checks on ids and kinds do not
// depend on what the loader made of the documents.
const std::filesystem::path kKernelDir =
    std::filesystem::path(SIM_CONTENT_DIR) / "resources" / "dovek_marlowgrove" / "kernels";

// These are matched against the Name inside each kernel, not its file name. The first test also
// compares the number of names with the number of loaded templates, so a new kernel needs its name
// here.
const std::vector<std::string> kCrew = {"GalleyCook", "GalleyDeckhand", "GalleyMessman",
                                        "GalleySteward"};

class GalleyKernelsTest : public testsupport::EngineTest {
 protected:
  // The content root is set before any test body asks for the loader, and the unload keeps a test
  // from starting on templates an earlier one left behind.
  void SetUp() override {
    EngineTest::SetUp();
    engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
    JSMediator::ResetToDefaults();
    KernelLoader::Unload();
  }
  void TearDown() override {
    KernelLoader::Unload();
    EngineTest::TearDown();
  }

  // Every kernel document of the content, parsed on its own.
  static std::vector<std::pair<std::string, pugi::xml_document>> Documents() {
    std::vector<std::pair<std::string, pugi::xml_document>> documents;
    // Subdirectories are not entered, and the order of entries is unspecified, so no test may rely
    // on which document comes first.
    for (const auto& entry : std::filesystem::directory_iterator(kKernelDir)) {
      if (entry.path().extension() != ".xml") continue;
      // An xml_document cannot be copied, so an empty one goes into the vector first and is loaded
      // in place.
      documents.emplace_back(entry.path().filename().string(), pugi::xml_document());
      pugi::xml_parse_result read = documents.back().second.load_file(entry.path().c_str());
      // A parse error is recorded without ending the test, and the document stays in the list, so
      // the remaining files are still examined.
      EXPECT_TRUE(read) << entry.path() << ": " << read.description();
    }
    return documents;
  }
};

// Equal text passes at once; otherwise both strings must be numbers from first to last character
// and compare exactly equal. "1.50" matches "1.5", but "1.5m" does not, because parsing stops
// before its end, and an empty string never matches "0". Nothing is rounded, so a value that lost
// precision on the way counts as different.
bool SameValue(const std::string& a, const std::string& b) {
  if (a == b) return true;
  double x = 0, y = 0;
  auto [endA, errA] = std::from_chars(a.data(), a.data() + a.size(), x);
  auto [endB, errB] = std::from_chars(b.data(), b.data() + b.size(), y);
  return errA == std::errc() && errB == std::errc() && endA == a.data() + a.size() &&
         endB == b.data() + b.size() && x == y;
}

// Whether every element of `authored` is in `written` in the same order with the same value: an
// element the reader does not know, or a value it could not take, is missing from what the
// template writes back.
void ExpectCovered(const pugi::xml_node& authored, const pugi::xml_node& written,
                   const std::string& path) {
  // This cursor only moves forward, skipping written elements the author left out. Authored A, C
  // against written A, B, C passes, with B stepped over; authored C, A fails on A, since the
  // cursor is already past it.
  pugi::xml_node next = written.first_child();
  for (pugi::xml_node child : authored.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string where = path + "/" + child.name();
    while (next && std::string(next.name()) != child.name()) next = next.next_sibling();
    // Once the search has run off the end, every later sibling would fail too, so only the first
    // missing element is reported at this level.
    if (!next) {
      ADD_FAILURE() << where << " was not read";
      return;
    }
    // The first child decides: an element there means a container to descend into, anything else a
    // value. An empty element has no child and is compared as empty text.
    if (child.first_child().type() == pugi::node_element) {
      ExpectCovered(child, next, where);
    } else {
      EXPECT_TRUE(SameValue(child.text().get(), next.text().get()))
          << where << ": '" << child.text().get() << "' read as '" << next.text().get() << "'";
    }
    // Stepping past the match makes repeated siblings, such as several StateId elements, each need
    // a counterpart of their own.
    next = next.next_sibling();
  }
}

TEST_F(GalleyKernelsTest, TheLoaderReadsEveryCrewKernelWithoutAComplaint) {
  // The templates are fetched before the log is counted, so that complaints raised while reading
  // them are included.
  const Kernels& templates = KernelLoader::Instance().Templates();
  // The streamed text is evaluated only when the check fails, so front() is not called while the
  // warning count is zero.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << log.Lines().front().text;
  for (const std::string& name : kCrew) {
    SCOPED_TRACE(name);
    EXPECT_NE(templates.GetKernel(name), nullptr);
    std::unique_ptr<AIKernel> copy = KernelLoader::Instance().GetKernel(name);
    // Fatal, unlike the check on the template above, because the next line dereferences the copy.
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->runningStates.empty()) << "a kernel needs a root state";
  }
  // With every crew name already found above, equal sizes also rule out a template nobody listed.
  EXPECT_EQ(templates.List.size(), kCrew.size()) << "one kernel per crew member, no name twice";
}

TEST_F(GalleyKernelsTest, EveryAuthoredElementIsReadAndWrittenBackTheSame) {
  const Kernels& templates = KernelLoader::Instance().Templates();
  for (auto& [file, document] : Documents()) {
    SCOPED_TRACE(file);
    for (pugi::xml_node authored : document.children("AIKernel")) {
      const AIKernel* model = templates.GetKernel(authored.child_value("Name"));
      ASSERT_NE(model, nullptr) << authored.child_value("Name");
      pugi::xml_document written;
      // load_string parses its own copy of the text, so the temporary from Serialize may go; the
      // document itself must outlive the nodes passed on below.
      ASSERT_TRUE(written.load_string(XmlConverter::Serialize(*model, "AIKernel").c_str()));
      ExpectCovered(authored, written.child("AIKernel"), file + ":AIKernel");
    }
  }
}

// Content errors the kernels cannot run with: exits and events that lead nowhere, a main sequence
// that ends in events with no task to watch them, decisions without the exits they need.
TEST_F(GalleyKernelsTest, EveryIdLeadsToAStateAndEverySequenceEndsInATask) {
  const std::set<std::string> needTwoExits = {"AIConditionPlayerInConversation",
                                              "AIConditionPlayerCanInteract"};
  const std::set<std::string> exitsByCondition = {"AIConditionDistance", "AIConditionTag",
                                                  "AIConditionProperty"};
  for (auto& [file, document] : Documents()) {
    for (pugi::xml_node kernel : document.children("AIKernel")) {
      const std::string name = kernel.child_value("Name");
      SCOPED_TRACE(file + ":" + name);
      // Filled in a complete pass before any link is checked, because an exit may lead to a state
      // that stands later in the document.
      std::map<int, std::string> kindOf;
      for (pugi::xml_node state : kernel.child("AllStates").children()) {
        // A missing Id reads as 0, so two states without one are reported as a duplicate.
        const int id = state.child("Id").text().as_int();
        EXPECT_TRUE(kindOf.emplace(id, state.name()).second) << "id " << id << " twice";
      }
      for (pugi::xml_node state : kernel.child("AllStates").children()) {
        const std::string stateName = state.child_value("Name");
        const std::string kind = state.name();
        int exits = 0;
        for (pugi::xml_node exit : state.child("Exits").children()) {
          ++exits;
          // For these kinds a plain AIStateExit or an AIStateExitEvent is an error: every exit has
          // to carry a condition.
          if (exitsByCondition.count(kind)) {
            EXPECT_STREQ(exit.name(), "AIStateExitCondition") << stateName;
          }
          for (pugi::xml_node id : exit.child("StateIds").children("StateId")) {
            EXPECT_TRUE(kindOf.count(id.text().as_int()))
                << stateName << " leads to " << id.text().get();
          }
        }
        if (needTwoExits.count(kind)) {
          EXPECT_GE(exits, 2) << stateName;
        }
        // Matches by prefix, so each condition kind needs at least one exit, on top of the
        // stricter rule for the two kinds above.
        if (kind.rfind("AICondition", 0) == 0) {
          EXPECT_GE(exits, 1) << stateName;
        }
        // Stays null for a state without a sequence, which exempts it from the check on the
        // ending.
        pugi::xml_node last;
        // The events watched beside one task: an inactive one closes its event state, so two of
        // them must never share one.
        std::set<int> openedByGroup;
        for (pugi::xml_node item : state.child("Sequence").children()) {
          last = item;
          // Any item that is not an event counts as a task and closes the group. Events opening 5
          // and 6, a task, then an event opening 5 again is fine; two events opening 5 before the
          // same task fail at the second.
          if (std::string(item.name()).rfind("AIEvent", 0) != 0) {
            openedByGroup.clear();
            continue;
          }
          // An event without a StateId gives -1 and opens nothing, so it takes no part in the two
          // checks below.
          const int opens = item.child("StateId").text().as_int(-1);
          if (opens >= 0) {
            // Indexing yields an empty kind for an unknown id, so a link to no state fails here
            // just like one to a state of the wrong kind.
            EXPECT_EQ(kindOf[opens], "AIEventState")
                << stateName << ": " << item.child_value("Name");
            EXPECT_TRUE(openedByGroup.insert(opens).second)
                << stateName << ": " << item.child_value("Name") << " shares event state " << opens;
          }
        }
        if (last) {
          EXPECT_EQ(std::string(last.name()).rfind("AIEvent", 0), std::string::npos)
              << stateName << " ends in an event";
        }
      }
    }
  }
}

TEST_F(GalleyKernelsTest, TheCrewUsesEveryKindThatMakesSenseInTheGalley) {
  // What the galley has no use for, and why; the unit tests of each kind cover these.
  const std::map<std::string, std::string> unused = {
      {"AIConditionAnd", "decides nothing, so a state of it is never left"},
      {"AITaskChangeMousePointer", "pushes an image no state can take back; the crew push theirs"},
      {"AITaskSetActive", "would hide a crew member from the learner"},
      {"AITaskSetAnimatorBool", "has no behaviour of its own"},
      {"AITaskSetAnimatorFloat", "has no behaviour of its own"},
      {"AITaskCallback", "no galley object answers a crew member's named message"},
      {"AIEventCallback", "no galley object answers a crew member's named message"},
      {"AIEventIsMouseOver", "the hover flag is never set"},
      {"AIEventMouseEnter", "the crew react to clicks and taps, not to hovering"},
      {"AIEventMouseLeave", "the crew react to clicks and taps, not to hovering"},
      {"AIEventMouseUp", "a click is taken on the button going down"},
      {"AIEventPlayerHasTag", "the crew do not go by the learner's tags"},
      {"AIEventProperty", "the steward weighs his tap count in a condition state"},
      {"AIEventPlayerCanInteract", "the cook asks the same through his condition state"},
  };
  const std::vector<std::string> kinds = {
      // states and conditions
      "AIState", "AIEventState", "AIConditionDistance", "AIConditionRandom", "AIConditionAnd",
      "AIConditionOr", "AIConditionTag", "AIConditionProperty", "AIConditionPlayerInConversation",
      "AIConditionPlayerCanInteract",
      // exits
      "AIStateExit", "AIStateExitEvent", "AIStateExitCondition",
      // tasks
      "AITaskAddTag", "AITaskCallback", "AITaskAddToMinimap", "AITaskChangeMousePointer",
      "AITaskDisableDialog", "AITaskEnableDialog", "AITaskEnterQueueAtNode",
      "AITaskExitQueueFromNode", "AITaskFireEvent", "AITaskFireGlobalEvent", "AITaskIdle",
      "AITaskManipulateProperty", "AITaskModifyMindset", "AITaskModifyScore", "AITaskMoveToTarget",
      "AITaskPopMousePointer", "AITaskPushMousePointer", "AITaskRemoveFromMinimap",
      "AITaskRemoveTag", "AITaskSendMessage", "AITaskSetActive", "AITaskSetAnimatorBool",
      "AITaskSetAnimatorFloat", "AITaskSetCharacterIcon", "AITaskSetNavigationTarget",
      "AITaskSetProperty", "AITaskShowInfo", "AITaskShowCombatText", "AITaskStartDialog",
      "AITaskStartEventTimer", "AITaskStartLookAt", "AITaskStopEventTimer", "AITaskStopLookAt",
      "AITaskStopOtherStates", "AITaskTODO", "AITaskWait", "AITaskWaitForYield", "AITaskYield",
      // events
      "AIEventCallback", "AIEventCustomEvent", "AIEventHasTag", "AIEventIsMouseOver",
      "AIEventMouseEnter", "AIEventMouseLeave", "AIEventMouseDown", "AIEventMouseUp",
      "AIEventPlayerInConversation", "AIEventPlayerHasTag", "AIEventPlayerCanInteract",
      "AIEventProperty", "AIEventTouchTap", "AIEventAnd", "AIEventOr"};
  std::set<std::string> used;
  // A std::function rather than auto, because the lambda has to call itself by name to reach
  // nested elements at any depth.
  std::function<void(pugi::xml_node)> collect = [&](pugi::xml_node node) {
    for (pugi::xml_node child : node.children()) {
      const std::string name = child.name();
      if (name.rfind("AI", 0) == 0) used.insert(name);
      collect(child);
    }
  };
  for (auto& [file, document] : Documents()) collect(document);
  for (const std::string& kind : kinds) {
    const bool skipped = unused.count(kind) > 0;
    // Two booleans that must differ: a kind is either used or excused, never both and never
    // neither. AITaskIdle has no excuse, so it fails if no kernel contains it; AITaskCallback has
    // one, so it fails as soon as a kernel does.
    EXPECT_NE(used.count(kind) > 0, skipped)
        << kind << (skipped ? " is used after all: take it off the list" : " is used by no kernel");
  }
  // The opposite direction: a name starting with AI that the list lacks, such as a misspelt
  // element, is caught here. AIKernel is the document's own wrapper and not a kind.
  for (const std::string& name : used) {
    if (name == "AIKernel") continue;
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), name), kinds.end()) << name << " is no kind";
  }
}

}  // namespace
}  // namespace Core
