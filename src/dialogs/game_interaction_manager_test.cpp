/*
 * Runs the chooser against a real hub, library and dialog runner supplied by the fixture, with
 * dialogs written as small XML texts. The fixture's AddDialog puts a dialog into the library,
 * while the chooser's AddDialog registers it for ranking, and several tests depend on that
 * difference. Because ranking is random, results are collected over many rounds and compared as
 * sets or as lowest and highest values. Table-driven tests that reuse dialog names swap in an
 * empty chooser and, after each case, destroy the scene objects and clear the library, so that
 * nothing carries over.
 */
#include "dialogs/game_interaction_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "characters/character.h"
#include "characters/character_setup.h"
#include "dialogs/audio/audio_collection_base.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/requirements_manager.h"
#include "dialogs/storyline.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "foundation/argument_exception.h"
#include "tests/support/dialog_runner_fixture.h"

namespace Core {
namespace {

using Dialogs::Models::Dialog;
using engine::LogLevel;
using DialogPtr = GameInteractionManager::DialogPtr;

// A bare {"Captain"} is a male participant, so tests name a gender only where it matters.
struct Participant {
  std::string name;
  std::string gender = "Male";
};

// Serves both the participant list of a dialog and the speaker of a line. The text is inserted
// without escaping, so names must not hold XML special characters.
std::string NpcElement(const Participant& npc) {
  return "<NPC name=\"" + npc.name + "\" gender=\"" + npc.gender + "\"/>";
}

// The inner text lands just before the closing tag, which is where callers put a Children or Tags
// element. The line id also appears in the phrase.
std::string Line(int id, bool isPlayer, const Participant& npc, const std::string& inner = {}) {
  return "<DialogNode id=\"" + std::to_string(id) + "\" player=\"" + (isPlayer ? "true" : "false") +
         "\">" + NpcElement(npc) +
         "<LanguageSpecifications><LanguageSpecification language=\"english\"><Phrase>Line " +
         std::to_string(id) + "</Phrase></LanguageSpecification></LanguageSpecifications>" + inner +
         "</DialogNode>";
}

// A dialog with its participants, an optional dialog requirement and one line by the first
// participant unless other roots are given.
std::string DialogXml(int id, const std::string& name, const std::vector<Participant>& npcs,
                      const std::string& requirement = {}, bool exclusive = false,
                      const std::string& roots = {}) {
  std::string xml = "<Dialog id=\"" + std::to_string(id) + "\"><Name>" + name + "</Name><NPCs>";
  for (const Participant& npc : npcs) xml += NpcElement(npc);
  xml += "</NPCs>";
  // With no requirement the whole element is left out, and the exclusive flag then has no effect.
  if (!requirement.empty()) {
    xml += "<Requirement><Value>" + requirement + "</Value><Exclusive>" +
           (exclusive ? "true" : "false") + "</Exclusive></Requirement>";
  }
  // The default root needs a first participant, so npcs may be empty only when roots are given.
  return xml + "<Roots>" + (roots.empty() ? Line(1, false, npcs.front()) : roots) +
         "</Roots></Dialog>";
}

// A voice-clip provider that answers from a list and records what it was asked.
class ListedClips : public AudioCollectionBase {
 public:
  bool GetClip(const std::string& clipName, PlayAction playAction) override {
    // Recorded before the answer is worked out, so declined names appear in the list too, in the
    // order they were asked.
    asked.push_back(clipName);
    // Counts requests that carried something to run, which a mere check for missing clips must not
    // do.
    if (playAction) ++callbacks;
    return acceptAll || std::find(known.begin(), known.end(), clipName) != known.end();
  }
  bool acceptAll = false;
  std::vector<std::string> known;
  std::vector<std::string> asked;
  int callbacks = 0;
};

// A story that may decide the test and the dialog of an interaction.
class DecidingStoryline : public Storyline {
 public:
  // With no verdict set, the empty test tells the chooser to fall back on the caller's.
  InteractionTest GetInteractionFor(IInteractable*, InteractionTest) override {
    if (!verdict) return {};
    // The test reads the verdict through this object when it is called, so the storyline has to
    // outlive it and the verdict must still be set.
    return [this](IInteractable*) { return *verdict; };
  }
  DialogPtr GetDialogFor(IInteractable*) override { return dialog; }

  // Three states: empty for a story with no opinion, otherwise a pass or a refusal.
  std::optional<bool> verdict;
  DialogPtr dialog;
};

class GameInteractionManagerTest : public testsupport::DialogRunnerTest {
 protected:
  void SetUp() override {
    // The base fixture goes first; the hub is fetched only after it has finished.
    DialogRunnerTest::SetUp();
    hub = BrisdalSim::Instance();
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(hub->GameInteractionManager());
    // A plain pointer into the hub's manager. It stays valid only while this hub keeps that
    // manager, so tests empty the manager in place instead of replacing it.
    chooser = hub->GameInteractionManager().get();
  }

  // Reads the dialog into the library and registers it with that weight.
  DialogPtr Register(const std::string& xml, int weight) {
    // This is the fixture's AddDialog, which reads XML into the library. The chooser then looks
    // the dialog up by the name that was read, so both hold the same object.
    DialogPtr dialog = AddDialog(xml);
    if (dialog) chooser->AddDialog(dialog->Name, weight);
    return dialog;
  }

  // The names chosen over many rounds, each round with a fresh draw.
  std::set<std::string> ChosenOver(int rounds, IInteractable* interactable) {
    std::set<std::string> names;
    for (int i = 0; i < rounds; ++i) {
      DialogPtr chosen = chooser->GetBestDialogFor(interactable);
      // A null choice is recorded under its own name, so a case can expect that nothing is chosen
      // in any round.
      names.insert(chosen ? chosen->Name : "<none>");
    }
    return names;
  }

  BrisdalSim* hub = nullptr;
  GameInteractionManager* chooser = nullptr;
};

// ---- the hub

TEST_F(GameInteractionManagerTest, EveryHubFoundAnewGetsFreshManagers) {
  // Holding the pointers keeps the first managers alive after their hub is gone. A new manager
  // therefore cannot land on the same address and make the inequality checks below fail by
  // accident.
  auto firstChooser = hub->GameInteractionManager();
  auto firstRequirements = hub->RequirementsManager();
  ASSERT_TRUE(firstRequirements);
  // Found again while it lives: the same managers.
  EXPECT_EQ(BrisdalSim::Instance()->GameInteractionManager(), firstChooser);

  // Immediate destruction matters: the next Instance() call must not find the old hub.
  engine::DestroyImmediate(&hub->Owner());
  engine::SceneObject* next = engine::SceneObject::Create("BrisdalSim");
  next->AddComponent<BrisdalSim>();
  BrisdalSim* found = BrisdalSim::Instance();
  ASSERT_NE(found, nullptr);
  ASSERT_TRUE(found->GameInteractionManager());
  ASSERT_TRUE(found->RequirementsManager());
  EXPECT_NE(found->GameInteractionManager(), firstChooser);
  EXPECT_NE(found->RequirementsManager(), firstRequirements);
  // Registrations belong to the manager, so they do not move to the next hub.
  EXPECT_TRUE(found->GameInteractionManager()->GetDialogs().empty());
}

// ---- registration

TEST_F(GameInteractionManagerTest, RegistrationKeepsOneEntryPerNameAndReportsWhatItRefuses) {
  // Both dialogs enter the library only. Each case registers them with its own manager.
  AddDialog(DialogXml(1, "Greeting", {{"Captain"}}));
  AddDialog(DialogXml(2, "Drill", {{"Captain"}}));
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int>> calls;
    std::vector<std::string> registered;
    // The BaseWeight expected on the library's Greeting afterwards, or 0 if the case never touches
    // it.
    int greetingWeight;
    LogLevel level;
    std::string line;
  };
  // The repeated registrations show the weight changing despite the warning: 2 then 7 leaves 7 and
  // one entry. The "1_Greeting" case shows that duplicates are recognised by the dialog's own
  // name, not by the text passed in.
  const std::vector<Case> cases = {
      {"an empty name", {{"", 4}}, {}, 0, LogLevel::Error, "Dialog name is empty!"},
      {"a name the library lacks",
       {{"Nope", 4}},
       {},
       0,
       LogLevel::Error,
       "Nope is not found in your Resources folder"},
      {"the same name twice",
       {{"Greeting", 2}, {"Greeting", 7}},
       {"Greeting"},
       7,
       LogLevel::Warning,
       "Dialog Greeting already present."},
      {"by id and name, then by name",
       {{"1_Greeting", 3}, {"Greeting", 5}},
       {"Greeting"},
       5,
       LogLevel::Warning,
       "Dialog Greeting already present."},
      {"two dialogs in order",
       {{"Drill", 1}, {"Greeting", 6}},
       {"Drill", "Greeting"},
       6,
       LogLevel::Warning,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameInteractionManager fresh;
    // Weights live on the shared library objects, so without this reset a case would see the
    // weight left by the one before it.
    for (const auto& dialog : Dialogs::DialogCache::AllDialogs) dialog->BaseWeight = 0;
    log.Clear();
    for (const auto& [name, weight] : c.calls) fresh.AddDialog(name, weight);
    std::vector<std::string> names;
    for (const DialogPtr& dialog : fresh.GetDialogs()) names.push_back(dialog->Name);
    EXPECT_EQ(names, c.registered);
    EXPECT_EQ(Dialogs::DialogCache::GetDialog("Greeting")->BaseWeight, c.greetingWeight);
    if (c.line.empty()) {
      // An empty expected text stands for a registration that warns about nothing.
      EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    } else {
      EXPECT_EQ(log.Count(c.level, c.line), 1);
    }
  }
  // The registered entry is the library's own object.
  chooser->AddDialog("Greeting", 9);
  EXPECT_EQ(chooser->GetDialogs().front(), Dialogs::DialogCache::GetDialog("Greeting"));
}

TEST_F(GameInteractionManagerTest, RemovalTakesTheFirstOfThatNameAndRefusesAnEmptyName) {
  Register(DialogXml(1, "Greeting", {{"Captain"}}), 1);
  Register(DialogXml(2, "Drill", {{"Captain"}}), 1);
  // Removing a name that was never registered changes nothing and does not throw.
  chooser->RemoveDialog("Unknown");
  EXPECT_EQ(chooser->GetDialogs().size(), 2u);
  chooser->RemoveDialog("Greeting");
  ASSERT_EQ(chooser->GetDialogs().size(), 1u);
  EXPECT_EQ(chooser->GetDialogs().front()->Name, "Drill");
  // Written as try and catch because the parameter name carried by the exception is checked as
  // well.
  try {
    chooser->RemoveDialog("");
    ADD_FAILURE() << "an empty name was accepted";
  } catch (const ArgumentException& e) {
    EXPECT_EQ(e.ParamName(), "dialogName");
  }
  // The refused call must leave the list untouched.
  EXPECT_EQ(chooser->GetDialogs().size(), 1u);
}

TEST_F(GameInteractionManagerTest, LookupsFindRegisteredDialogsAndNodesOnly) {
  // Node 5 is a child of node 1, so finding it later shows that the search goes beyond the roots.
  Register(DialogXml(1, "Greeting", {{"Captain"}}, {}, false,
                     Line(1, false, {"Captain"},
                          "<Children>" + Line(5, true, {"Captain"}) + "</Children>")),
           1);
  Register(DialogXml(2, "Drill", {{"Captain"}}), 1);
  // In the library but not registered, which the lookups must treat as unknown.
  AddDialog(DialogXml(3, "Unregistered", {{"Captain"}}));

  log.Clear();
  ASSERT_TRUE(chooser->GetDialog("Drill"));
  EXPECT_EQ(chooser->GetDialog("Drill")->Id, 2);
  // Two lookups of Drill have run, and each logs the whole list, so Greeting appears twice
  // although nobody asked for it. Further lookups would raise the counts, so they come after these
  // checks.
  EXPECT_EQ(log.Count(LogLevel::Message, "Greeting"), 2);
  EXPECT_EQ(log.Count(LogLevel::Message, "Drill"), 2);
  EXPECT_FALSE(chooser->GetDialog("Unregistered"));
  // Names are compared case-sensitively.
  EXPECT_FALSE(chooser->GetDialog("drill"));

  EXPECT_EQ(chooser->GetDialog(1)->Name, "Greeting");
  EXPECT_FALSE(chooser->GetDialog(3));

  struct Case {
    int dialogId;
    int nodeId;
    bool found;
  };
  // The misses differ: 1/7 has the dialog but no such node, 3/1 exists in the library without
  // being registered, and 9/1 does not exist at all.
  for (const Case& c :
       std::vector<Case>{{1, 5, true}, {1, 1, true}, {1, 7, false}, {3, 1, false}, {9, 1, false}}) {
    SCOPED_TRACE(std::to_string(c.dialogId) + "/" + std::to_string(c.nodeId));
    auto node = chooser->GetDialogNode(c.dialogId, c.nodeId);
    EXPECT_EQ(static_cast<bool>(node), c.found);
    if (node) {
      EXPECT_EQ(node->Id, c.nodeId);
    }
  }
}

// ---- ranking

TEST_F(GameInteractionManagerTest, RankCoversTheWholeDrawAndAppliesRequirementsAndUse) {
  Character* captain = Npc("Captain");
  // Makes "tag=ready" a met requirement and "tag=busy" an unmet one in the table below.
  captain->Tags = {"ready"};
  struct Case {
    const char* what;
    int baseWeight;
    int selectedCount;
    bool reuse;
    std::string requirement;
    bool exclusive;
    bool withInteractable;
    // The exact extremes expected over the repeated draws, not just outer bounds.
    int lowest;
    int highest;
  };
  // Take "selected twice, no reuse, met": the draw gives 1 to 3, the met requirement adds 1 and
  // two uses take off 20, so the ranks run from -18 to -16. With reuse, one earlier use cancels
  // the draw and leaves 0, or 1 when met. Exclusive cases have equal bounds because the draw plays
  // no part in their rank.
  const std::vector<Case> cases = {
      {"fresh, weight 3", 3, 0, false, "", false, true, 1, 3},
      {"weight 0 draws 1", 0, 0, false, "", false, true, 1, 1},
      {"negative weight draws 1", -4, 0, false, "", false, true, 1, 1},
      {"selected once, no reuse", 3, 1, false, "", false, true, -9, -7},
      {"selected twice, no reuse, met", 3, 2, false, "tag=ready", false, true, -18, -16},
      {"selected once, reuse", 3, 1, true, "", false, true, 0, 0},
      {"selected once, reuse, met", 3, 1, true, "tag=ready", false, true, 1, 1},
      {"fresh, reuse", 3, 0, true, "", false, true, 1, 3},
      {"met, not exclusive", 3, 0, false, "tag=ready", false, true, 2, 4},
      {"not met, not exclusive", 3, 0, false, "tag=busy", false, true, 1, 3},
      {"met, exclusive", 3, 0, false, "tag=ready", true, true, 100, 100},
      {"met, exclusive, selected 11 times", 3, 11, false, "tag=ready", true, true, -10, -10},
      {"met, exclusive, reuse ignores use", 3, 11, true, "tag=ready", true, true, -10, -10},
      {"not met, exclusive", 3, 0, false, "tag=busy", true, true,
       GameInteractionManager::c_ignoreDialog, GameInteractionManager::c_ignoreDialog},
      {"no interactable: requirement not read", 3, 0, false, "tag=busy", true, false, 1, 3},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings->ReuseDialogs = c.reuse;
    // These dialogs stay in the library through the loop, so each case needs its own id and a name
    // built from it.
    ++id;
    DialogPtr dialog = AddDialog(
        DialogXml(id, "Rank" + std::to_string(id), {{"Captain"}}, c.requirement, c.exclusive));
    ASSERT_TRUE(dialog);
    // Set directly because RankDialog works on a dialog that was never registered.
    dialog->BaseWeight = c.baseWeight;
    dialog->SelectedCount = c.selectedCount;
    std::set<int> ranks;
    std::set<int> weights;
    // Sixty draws make a missed extreme very unlikely: for three equally likely values, the chance
    // that a given one never comes up is (2/3)^60, under one in ten billion.
    for (int i = 0; i < 60; ++i) {
      ranks.insert(chooser->RankDialog(dialog, c.withInteractable ? captain : nullptr));
      weights.insert(dialog->Weight);
    }
    // The set is sorted, so its first and last elements are the lowest and highest ranks seen.
    EXPECT_EQ(*ranks.begin(), c.lowest);
    EXPECT_EQ(*ranks.rbegin(), c.highest);
    // The stored weight stays within 1 and BaseWeight even where the rank itself is negative, and
    // it is 1 when BaseWeight is zero or below.
    EXPECT_GE(*weights.begin(), 1);
    EXPECT_LE(*weights.rbegin(), std::max(1, c.baseWeight));
  }
}

TEST_F(GameInteractionManagerTest, RequirementsReadTheLearnerAndLeaveNoContextAfterAPlainOne) {
  Character* captain = Npc("Captain");
  DialogPtr exclusive = AddDialog(DialogXml(4, "Salute", {{"Captain"}}, "playertag=saluted", true));
  DialogPtr plain = AddDialog(DialogXml(5, "Chat", {{"Captain"}}, "playertag=saluted", false));
  // A BaseWeight of 1 leaves the draw a single outcome, so the ranks below can be compared
  // exactly.
  exclusive->BaseWeight = 1;
  plain->BaseWeight = 1;
  EXPECT_EQ(chooser->RankDialog(exclusive, captain), GameInteractionManager::c_ignoreDialog);
  EXPECT_EQ(chooser->RankDialog(plain, captain), 1);
  // Only the learner changes between the two rounds. The exclusive dialog goes from ignored to 100
  // and the plain one from 1 to 2, so the requirement is evaluated anew on each ranking.
  player->Tags = {"saluted"};
  EXPECT_EQ(chooser->RankDialog(exclusive, captain), 100);
  EXPECT_EQ(chooser->RankDialog(plain, captain), 2);
  // The runner's own filtering must not see this NPC, dialog or learner afterwards.
  const auto requirements = hub->RequirementsManager();
  EXPECT_FALSE(requirements->CurrentNPC);
  EXPECT_FALSE(requirements->CurrentDialog);
  EXPECT_FALSE(requirements->CurrentPlayer);
}

TEST_F(GameInteractionManagerTest, AnUnreadableDialogRequirementIsNamedAndNeverMet) {
  Character* captain = Npc("Captain");
  // The expression lacks the equals sign that the readable ones in these tests have.
  DialogPtr broken = AddDialog(DialogXml(6, "Drill", {{"Captain"}}, "tag captain", false));
  broken->BaseWeight = 1;
  // The captain carries the very tag the text mentions, so a rank of 1 comes from the unreadable
  // expression and not from a missing tag.
  captain->Tags = {"captain"};
  EXPECT_EQ(chooser->RankDialog(broken, captain), 1);  // the requirement adds nothing
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "Requirement \"tag captain\" of dialog Drill cannot be read"),
            1);
}

// ---- choosing for a character

TEST_F(GameInteractionManagerTest, TheBestDialogFollowsRankArchetypeAndGender) {
  struct Case {
    const char* what;
    std::string archetype;
    std::string gender;
    bool anyOfGender;
    bool reuse;
    // name, participants, base weight, times selected, requirement, exclusive
    struct Entry {
      std::string name;
      std::vector<Participant> npcs;
      int weight;
      int selected;
      std::string requirement;
      bool exclusive;
    };
    std::vector<Entry> dialogs;
    // The full set of names that should turn up over the rounds. A single name means the choice is
    // certain, two mean a tie.
    std::set<std::string> chosen;
  };
  // Without reuse, Used at weight 3 ranks from -9 to -7, so Fresh at 1 wins and Used alone yields
  // nothing. Heavy, at weight 9 and used once, reaches -1 at best. Worn ranks 100 - 100 = 0 after
  // ten uses, which is just enough, and -10 after eleven. Exclusive, used three times, ranks 70
  // and beats Plain, which reaches 9 at most.
  const std::vector<Case> cases = {
      {"a fresh candidate beats one used before",
       "Captain",
       "Male",
       false,
       false,
       {{"Used", {{"Captain"}}, 3, 1, "", false}, {"Fresh", {{"Captain"}}, 1, 0, "", false}},
       {"Fresh"}},
      {"once every candidate is below 0 nothing is chosen",
       "Captain",
       "Male",
       false,
       false,
       {{"Used", {{"Captain"}}, 3, 1, "", false}},
       {"<none>"}},
      {"with reuse a used dialog is still chosen",
       "Captain",
       "Male",
       false,
       true,
       {{"Used", {{"Captain"}}, 3, 1, "", false}},
       {"Used"}},
      {"with reuse a fresh one is preferred",
       "Captain",
       "Male",
       false,
       true,
       {{"Used", {{"Captain"}}, 3, 1, "", false}, {"Fresh", {{"Captain"}}, 1, 0, "", false}},
       {"Fresh"}},
      {"an exclusive dialog used 11 times is not chosen",
       "Captain",
       "Male",
       false,
       false,
       {{"Worn", {{"Captain"}}, 1, 11, "tag=ready", true}},
       {"<none>"}},
      {"a rank of -1 is not good enough",
       "Captain",
       "Male",
       false,
       false,
       {{"Heavy", {{"Captain"}}, 9, 1, "", false}},
       {"<none>"}},
      {"a rank of exactly 0 is",
       "Captain",
       "Male",
       false,
       false,
       {{"Worn", {{"Captain"}}, 1, 10, "tag=ready", true}},
       {"Worn"}},
      {"a met exclusive dialog wins",
       "Captain",
       "Male",
       false,
       false,
       {{"Plain", {{"Captain"}}, 9, 0, "", false},
        {"Exclusive", {{"Captain"}}, 1, 3, "tag=ready", true}},
       {"Exclusive"}},
      {"an unmet exclusive dialog is ignored",
       "Captain",
       "Male",
       false,
       false,
       {{"Plain", {{"Captain"}}, 1, 0, "", false},
        {"Exclusive", {{"Captain"}}, 1, 0, "tag=busy", true}},
       {"Plain"}},
      {"a dialog with two participants is never a candidate",
       "Captain",
       "Male",
       false,
       true,
       {{"Pair", {{"Captain"}, {"Mate"}}, 5, 0, "", false}},
       {"<none>"}},
      {"archetypes match exactly and case-sensitively",
       "Captain",
       "Male",
       false,
       false,
       {{"Lower", {{"captain"}}, 1, 0, "", false}, {"Other", {{"Mate"}}, 1, 0, "", false}},
       {"<none>"}},
      {"without gender mode, gender does not matter",
       "Captain",
       "Female",
       false,
       false,
       {{"Own", {{"Captain", "Male"}}, 1, 0, "", false}},
       {"Own"}},
      {"gender mode takes any archetype of that gender",
       "Captain",
       "Female",
       true,
       false,
       {{"Hers", {{"Mate", "Female"}}, 1, 0, "", false},
        {"His", {{"Captain", "Male"}}, 1, 0, "", false}},
       {"Hers"}},
      {"gender text is compared case-sensitively",
       "Captain",
       "female",
       true,
       false,
       {{"Hers", {{"Mate", "Female"}}, 1, 0, "", false}},
       {"<none>"}},
      {"ties are broken at random",
       "Captain",
       "Male",
       false,
       false,
       {{"A", {{"Captain"}}, 1, 0, "", false}, {"B", {{"Captain"}}, 1, 0, "", false}},
       {"A", "B"}},
  };
  int id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings->ReuseDialogs = c.reuse;
    Character* npc = Npc(c.archetype);
    npc->Gender = c.gender;
    npc->Tags = {"ready"};
    ASSERT_NE(npc->Setup(), nullptr);
    // The flag sits on the rig, while the gender it is compared with sits on the character.
    npc->Setup()->UseAnyDialogFromSameGender = c.anyOfGender;
    GameInteractionManager fresh;
    // Exchanges the contents and leaves the hub's manager where it is, so chooser stays valid and
    // starts the case with no registrations.
    std::swap(*chooser, fresh);
    for (const auto& entry : c.dialogs) {
      DialogPtr dialog =
          Register(DialogXml(++id, entry.name, entry.npcs, entry.requirement, entry.exclusive),
                   entry.weight);
      ASSERT_TRUE(dialog);
      // Use is set on the shared dialog object, which is the one the chooser ranks.
      dialog->SelectedCount = entry.selected;
    }
    // In the tie case a fair pick misses one of the two names in 16 rounds with a chance of 2 *
    // 0.5^16, about one in 33,000.
    EXPECT_EQ(ChosenOver(16, npc), c.chosen);
    // The rig answers for its character.
    EXPECT_EQ(ChosenOver(16, npc->Setup()), c.chosen);
    engine::DestroyImmediate(&npc->Owner());
    // Later cases use names such as Used and Captain's other dialogs again. With the library
    // cleared, a name can only resolve to the dialog of the current case.
    Dialogs::DialogCache::AllDialogs.clear();
  }
}

TEST_F(GameInteractionManagerTest, ChoosingLogsTheChoiceOrThatNothingFits) {
  Character* captain = Npc("Captain");
  // With weight 1 and no earlier use the rank is exactly 1, so the choice is certain.
  DialogPtr greeting = Register(DialogXml(1, "Greeting", {{"Captain"}}), 1);
  greeting->SelectedCount = 0;
  log.Clear();
  EXPECT_EQ(chooser->GetBestDialogFor(captain), greeting);
  EXPECT_EQ(log.Count(LogLevel::Message, "Dialog selected for interaction: Greeting #0"), 1);

  // Two uses bring the rank to 1 - 20 = -19, below the minimum of 0.
  greeting->SelectedCount = 2;
  log.Clear();
  EXPECT_FALSE(chooser->GetBestDialogFor(captain));
  EXPECT_EQ(log.Count(LogLevel::Message, "No appropriate dialogs for selection"), 1);
  // Looks for the start of the message only, so a choice of any dialog would be noticed.
  EXPECT_EQ(log.Count(LogLevel::Message, "Dialog selected"), 0);
}

TEST_F(GameInteractionManagerTest, AFixedDialogIsReturnedWithoutRanking) {
  Character* captain = Npc("Captain");
  // Ranking could not produce this dialog: it is unregistered, has two participants and names
  // neither of them Captain.
  DialogPtr fixed = AddDialog(DialogXml(7, "Orders", {{"Someone", "Female"}, {"Else"}}));
  captain->DialogForOverride = fixed;
  // Were a weight drawn, it would lie between 1 and 5, so the 0 checked at the end shows that
  // ranking was skipped.
  fixed->BaseWeight = 5;
  ASSERT_TRUE(chooser->GetDialogs().empty());
  EXPECT_EQ(chooser->GetBestDialogFor(captain), fixed);
  EXPECT_EQ(chooser->GetBestDialogFor(captain->Setup()), fixed);
  // No draw was made: the weight is the one from before.
  EXPECT_EQ(fixed->Weight, 0);
}

TEST_F(GameInteractionManagerTest, NothingToChooseForWithoutACharacter) {
  // The participant's empty name equals the empty type name of the bare rig below. A match by name
  // alone would pick this dialog, so the null results depend on the check for a character.
  Register(DialogXml(1, "Greeting", {{""}}), 1);
  EXPECT_FALSE(chooser->GetBestDialogFor(nullptr));
  // A rig on an object without a character answers with no name and no character.
  auto* bare = engine::SceneObject::Create("Crate")->AddComponent<CharacterSetup>();
  EXPECT_EQ(bare->GetCharacter(), nullptr);
  EXPECT_EQ(bare->GetTypeName(), "");
  EXPECT_FALSE(chooser->GetBestDialogFor(bare));
}

// ---- random choice

TEST_F(GameInteractionManagerTest, TheRandomDialogIsOneOfTheHighestRanked) {
  // Nothing is registered yet, so there is no candidate to fall back on.
  EXPECT_FALSE(chooser->GetRandomDialog(true));
  DialogPtr pair = Register(DialogXml(1, "Pair", {{"Captain"}, {"Mate"}}), 1);
  // The one registered dialog has two participants and is left out unless group dialogs are asked
  // for.
  EXPECT_FALSE(chooser->GetRandomDialog(false));
  EXPECT_EQ(chooser->GetRandomDialog(true), pair);

  DialogPtr used = Register(DialogXml(2, "Used", {{"Captain"}}), 1);
  // Three uses put the rank at 1 - 30 = -29, which GetBestDialogFor would turn down.
  used->SelectedCount = 3;
  // Below 0 still counts when it is the best there is; requirements are not read.
  EXPECT_EQ(chooser->GetRandomDialog(false), used);
  // Its exclusive requirement would rule it out for a character. Here no interactable is passed,
  // so it ranks 1 and ties with Pair, while Used stays at -29.
  DialogPtr gated = Register(DialogXml(3, "Gated", {{"Captain"}}, "tag=never", true), 1);
  std::set<std::string> names;
  // Dereferencing is possible because three candidates are registered, so a dialog is returned in
  // each round.
  for (int i = 0; i < 40; ++i) names.insert(chooser->GetRandomDialog(true)->Name);
  EXPECT_EQ(names, (std::set<std::string>{"Pair", "Gated"}));
}

// ---- starting an interaction

TEST_F(GameInteractionManagerTest, ARequestFailsOnlyWhenItsTestFails) {
  // The result and the start of a conversation are separate expectations, because a request can
  // succeed without starting anything.
  struct Case {
    const char* what;
    bool registered;
    int testResult;  // -1: no test given
    bool expected;
    bool starts;
  };
  const std::vector<Case> cases = {
      {"a fitting dialog starts", true, 1, true, true},
      {"no test given passes", true, -1, true, true},
      {"nothing fits: true and no conversation", false, 1, true, false},
      {"a failing test refuses", true, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Character* captain = Npc("Captain");
    GameInteractionManager fresh;
    std::swap(*chooser, fresh);
    // Goes into the library in each case, registered or not, so that its use count can be read
    // afterwards.
    DialogPtr greeting = AddDialog(DialogXml(1, "Greeting", {{"Captain"}}));
    if (c.registered) chooser->AddDialog("Greeting", 1);
    IInteractable* tested = nullptr;
    GameInteractionManager::InteractionTest test;
    // When no result is given, the function object stays empty, which is the form the chooser
    // accepts as passing.
    if (c.testResult >= 0) {
      test = [&](IInteractable* interactable) {
        // Remembers what the test was handed, to show that it receives the caller's interactable.
        tested = interactable;
        return c.testResult == 1;
      };
    }
    log.Clear();
    EXPECT_EQ(chooser->RequestInteractionFor(captain, player, test), c.expected);
    if (c.testResult >= 0) {
      EXPECT_EQ(tested, captain);
    }
    EXPECT_EQ(manager->IsInDialog(), c.starts);
    // Starting a dialog counts as one use. A refused or empty request must not count.
    EXPECT_EQ(greeting->SelectedCount, c.starts ? 1 : 0);
    EXPECT_EQ(log.Count(LogLevel::Message, "Starting dialog: Greeting"), c.starts ? 1 : 0);
    if (c.starts) {
      // The character takes on the parser's current frame, which shows that it was passed along to
      // the started dialog.
      EXPECT_EQ(captain->CurrentDialogFrame, manager->Parser()->DialogFrame);
      // The conversation ends before its character is destroyed, and the next case begins outside
      // any dialog.
      manager->EndDialog();
    }
    engine::DestroyImmediate(&captain->Owner());
    Dialogs::DialogCache::AllDialogs.clear();
  }
}

TEST_F(GameInteractionManagerTest, ARequestThroughTheRigStartsWithItsCharacter) {
  Character* captain = Npc("Captain");
  DialogPtr greeting = Register(DialogXml(1, "Greeting", {{"Captain"}}), 1);
  // The rig is the interactable here, and the empty braces stand for no test.
  EXPECT_TRUE(chooser->RequestInteractionFor(captain->Setup(), player, {}));
  ASSERT_TRUE(manager->IsInDialog());
  // The frame is found on the character although the request named its rig, so GetCharacter was
  // followed.
  EXPECT_EQ(captain->CurrentDialogFrame, manager->Parser()->DialogFrame);
  EXPECT_EQ(greeting->SelectedCount, 1);
}

TEST_F(GameInteractionManagerTest, TheStorysTestAndDialogComeBeforeTheCallersAndTheRanking) {
  struct Case {
    const char* what;
    // Empty means the story leaves the test to the caller, a value overrides whatever the caller's
    // test says.
    std::optional<bool> storyVerdict;
    bool storyDialog;
    bool callerVerdict;
    bool expected;
    std::string started;  // empty: no conversation
  };
  // In the last case the story both refuses and offers a dialog. Nothing may start, because the
  // test is settled before a dialog is looked for.
  const std::vector<Case> cases = {
      {"a silent story keeps the caller's test and the ranking", {}, false, true, true, "Ranked"},
      {"a silent story keeps a failing caller's test", {}, false, false, false, ""},
      {"the story's test passes over the caller's", true, false, false, true, "Ranked"},
      {"the story's test fails over the caller's", false, false, true, false, ""},
      {"the story's dialog wins over the ranking", {}, true, true, true, "Story"},
      {"the story's dialog waits for the test", false, true, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Character* captain = Npc("Captain");
    GameInteractionManager fresh;
    std::swap(*chooser, fresh);
    Register(DialogXml(1, "Ranked", {{"Captain"}}), 1);
    // Unregistered and with two participants, so the ranking could never choose it. If it starts,
    // it came from the story.
    DialogPtr story = AddDialog(DialogXml(2, "Story", {{"Captain"}, {"Mate"}}));
    auto* storyline = engine::SceneObject::Create("Story")->AddComponent<DecidingStoryline>();
    // Makes sure the chooser will consult this storyline; otherwise the cases with a silent story
    // would pass without testing anything.
    ASSERT_EQ(Storyline::HubStoryline(), storyline);
    storyline->verdict = c.storyVerdict;
    if (c.storyDialog) storyline->dialog = story;

    const bool verdict = c.callerVerdict;
    EXPECT_EQ(chooser->RequestInteractionFor(captain, player,
                                             [verdict](IInteractable*) { return verdict; }),
              c.expected);
    // An empty name expects no conversation, which applies to both refused requests and the
    // refused story dialog.
    EXPECT_EQ(manager->IsInDialog(), !c.started.empty());
    if (!c.started.empty()) {
      EXPECT_EQ(manager->Parser()->GetCurrentDialog()->Name, c.started);
      manager->EndDialog();
    }
    // Removed at once so that the next case's storyline is the one the hub reports.
    engine::DestroyImmediate(&storyline->Owner());
    engine::DestroyImmediate(&captain->Owner());
    Dialogs::DialogCache::AllDialogs.clear();
  }
}

// ---- voices

TEST_F(GameInteractionManagerTest, MissingVoicesAreReportedForNpcLinesOnly) {
  const std::string roots =
      Line(1, false, {"Captain"},
           "<Children>" + Line(2, true, {"Captain"}) +
               Line(3, false, {"Captain"}, "<Tags><Tag name=\"Reflection_Node\"/></Tags>") +
               Line(4, false, {"Captain"}) + "</Children>");
  Register(DialogXml(6, "Voiced", {{"Captain"}}, {}, false, roots), 1);
  Register(DialogXml(7, "Short", {{"Captain"}}), 1);
  // Adds no warning, because only registered dialogs are checked.
  AddDialog(DialogXml(8, "Unregistered", {{"Captain"}}));

  // Without a provider every request is declined.
  log.Clear();
  chooser->CheckForMissingSounds();
  EXPECT_EQ(log.Count(LogLevel::Warning, "No sound for: "), 3);
  for (const char* clip : {"D6F1", "D6F4", "D7F1"}) {
    EXPECT_EQ(log.Count(LogLevel::Warning, std::string("No sound for: ") + clip), 1) << clip;
  }

  auto* clips = engine::SceneObject::Create("Clips")->AddComponent<ListedClips>();
  // D6F4 is left out on purpose and should be the single warning in the second pass.
  clips->known = {"D6F1", "D7F1"};
  Frames(1, 0.1f);  // the provider registers in its start step
  log.Clear();
  chooser->CheckForMissingSounds();
  // Requests follow registration order and then node order. The player line and the tagged line
  // are missing from the list, so they are skipped before the provider is asked.
  EXPECT_EQ(clips->asked, (std::vector<std::string>{"D6F1", "D6F4", "D7F1"}));
  // The check passes no action, so asking about a clip sets nothing going.
  EXPECT_EQ(clips->callbacks, 0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "No sound for: "), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "No sound for: D6F4"), 1);

  // The list of known clips stays as it was. The warning disappears because the provider's answer
  // alone decides.
  clips->acceptAll = true;
  log.Clear();
  chooser->CheckForMissingSounds();
  EXPECT_EQ(log.Count(LogLevel::Warning, "No sound for: "), 0);
}

}  // namespace
}  // namespace Core
