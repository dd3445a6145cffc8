/*
 * Drives the panel through the real message bus, tracker and scenario master, then compares the
 * toggles and texts with what the tracker holds. SetUp builds a small scene and pumps a frame;
 * most panel tests then change the tracker, call SendTag to force a refresh and read the result
 * through Shown. The tests cover the tags offered per chapter, the toggles' effect on the tracker,
 * and the parsing of the relation fields. The last test leaves the panel aside and checks how
 * DialogTagFaker collects player tags from dialog XML.
 */
#include "game/shell/game_tags_tweeker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "characters/character.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/game_interaction_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/dialog_tag_faker.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "tests/support/engine_fixture.h"

namespace {

using Core::MessageSystem::Message;
using Chapters = ScenarioMaster::Chapters;
using Tags = std::vector<std::string>;

// The game scene with the bus, the tracker with the officers and the chapters' tag lists, the
// driver that knows the chapter, and the developer panel with its fields and toggle template.
class GameTagsTweekerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene = &engine::Scenes::CreateScene("Tolvan_Rubex");
    engine::SceneObject::Create("Carrier", scene)->AddComponent<Core::DataCarrier>();
    tracker =
        engine::SceneObject::Create("Tracker", scene)->AddComponent<TolvanScoreAndTagTracker>();
    // The mixed case is deliberate: the panel is expected to show these tags lowered. "Shared"
    // also serves as a recorded tag, to check that it does not get a second toggle.
    tracker->boardingTags = {"Boarded", "Shared"};
    tracker->preInspectionsTags = {"Inspected"};
    tracker->jobPlanningTags = {"Planned"};
    // No case expects "audited", not even the Audit chapter, because a chapter's own tags are not
    // offered.
    tracker->auditTags = {"Audited"};
    for (const char* name : {"Captain", "CO"}) {
      auto* character = engine::SceneObject::Create(name, scene)->AddComponent<Core::Character>();
      tracker->charactersAndRealtions.push_back({engine::Ref<Core::Character>(character), 0});
    }
    master = engine::SceneObject::Create("ScenarioMaster", scene)->AddComponent<ScenarioMaster>();

    engine::SceneObject* panelObject = engine::SceneObject::Create("GameTagsTweeker", scene);
    engine::SceneObject* prefab = engine::SceneObject::CreateChild("TagToggle", *panelObject);
    prefab->AddComponent<engine::ui::Toggle>();
    engine::SceneObject::CreateChild("Label", *prefab)->AddComponent<engine::ui::Text>();
    // The template stays inactive so that it is not a live toggle itself; MakeToggle activates
    // each copy.
    prefab->SetActive(false);
    engine::SceneObject* container = engine::SceneObject::CreateChild("Toggles", *panelObject);
    panel = panelObject->AddComponent<GameTagsTweeker>();
    panel->tagTogglePrefab = engine::Ref<engine::SceneObject>(prefab);
    panel->toggleContainer = engine::Ref<engine::SceneObject>(container);
    panel->captainRelation = engine::SceneObject::CreateChild("Captain", *panelObject)
                                 ->AddComponent<engine::ui::InputField>();
    panel->coRelation = engine::SceneObject::CreateChild("CO", *panelObject)
                            ->AddComponent<engine::ui::InputField>();
    panel->realTags = engine::SceneObject::CreateChild("RealTags", *panelObject)
                          ->AddComponent<engine::ui::Text>();
    // The panel's settings have to be in place before this frame, in which Start subscribes to the
    // bus and does its first refresh.
    Frames(1);
  }
  void TearDown() override {
    // The resource is static and would otherwise carry the last test's dialogs into the next one.
    Core::Dialogs::DialogCache::DialogsResource.clear();
    if (Core::DataCarrier::Exists()) Core::DataCarrier::Instance().ClearData();
    EngineTest::TearDown();
  }

  // A dialog tag as the runner sends it, delivered at the next pump.
  static void SendTag(const std::string& tag) {
    // The text of the tag does not matter to the panel, whose handler ignores the payload; the
    // message just triggers a refresh.
    Core::DataCarrier::Instance().MessageBus().SendMessage(
        Message(Message::Type::DIALOG_TAG, std::string(tag)));
    Frames(1);
  }
  // Gives null when no toggle has the tag, so callers that use the result directly must first have
  // checked that it is there.
  engine::ui::Toggle* ToggleOf(const std::string& tag) const {
    for (const auto& ref : panel->activeToggles)
      if (ref && ref->Owner().Name() == tag) return ref.Get();
    return nullptr;
  }
  // The panel's toggles as "tag" when on and "-tag" when off, in order of making.
  Tags Shown() const {
    Tags shown;
    for (const auto& ref : panel->activeToggles) {
      // The refs are used unchecked, so a test that destroys toggles must also clear activeToggles
      // before calling this.
      shown.push_back((ref->isOn() ? "" : "-") + ref->Owner().Name());
      const auto* label = ref->Owner().GetComponentInChildren<engine::ui::Text>(true);
      EXPECT_EQ(label ? label->text() : "", ref->Owner().Name());
    }
    return shown;
  }

  engine::Scene* scene = nullptr;
  TolvanScoreAndTagTracker* tracker = nullptr;
  ScenarioMaster* master = nullptr;
  GameTagsTweeker* panel = nullptr;
};

TEST_F(GameTagsTweekerTest, EachChapterOffersTheTagsOfTheChaptersBeforeIt) {
  Tags orders;
  for (const auto& tag : GameTagsTweeker::WorkOrderTags()) orders.push_back("-" + tag);
  ASSERT_EQ(orders.front(), "-workorder01");
  // Index 9 holds the tenth order, the first one without a padding zero.
  ASSERT_EQ(orders[9], "-workorder10");
  ASSERT_EQ(orders.back(), "-workorder25");
  // Joins the expected tags in the order of making: the recorded one, then the chapter lists, then
  // the work orders.
  const auto with = [](Tags head, const Tags& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  struct Case {
    Chapters chapter;
    Tags shown;
  };
  // SignOn and None add nothing to the recorded tag. Audit differs from JobPlanning by "-planned",
  // which comes before the work orders because the panel appends that list first.
  const Case cases[] = {
      {Chapters::SignOn, {"shared"}},
      {Chapters::PreInspection, {"shared", "-boarded"}},
      {Chapters::JobPlanning, with({"shared", "-boarded", "-inspected"}, orders)},
      {Chapters::Audit, with({"shared", "-boarded", "-inspected", "-planned"}, orders)},
      {Chapters::None, {"shared"}},
  };
  for (const Case& c : cases) {
    const std::string name = ScenarioMaster::NameOf(c.chapter);
    // A refresh does not take toggles away, so those of the previous case are destroyed here. The
    // list is cleared as well, since Shown would otherwise follow dead refs.
    for (const auto& ref : panel->activeToggles) engine::DestroyImmediate(&ref->Owner());
    panel->activeToggles.clear();
    tracker->SetRecordedGameTags({"shared"});
    master->SetCurrentChapter(c.chapter);
    SendTag("anything at all");
    EXPECT_EQ(Shown(), c.shown) << name << ": a recorded tag of an earlier chapter gets one toggle";
    EXPECT_EQ(panel->realTags->text(), "shared\n") << name;
  }
}

TEST_F(GameTagsTweekerTest, TogglesRecordAndRemoveTagsAndShowWhatIsRecorded) {
  master->SetCurrentChapter(Chapters::PreInspection);
  tracker->SetGameTag("Early");
  SendTag("x");
  // "Early" appears lowered and first, as recorded tags get their toggles before the chapter's
  // tags do.
  ASSERT_EQ(Shown(), (Tags{"early", "-boarded", "-shared"}));

  // SetIsOn notifies, unlike the setter the panel uses, so the change reaches the tracker at once
  // and no frame is needed before the check.
  ToggleOf("boarded")->SetIsOn(true);
  EXPECT_TRUE(tracker->HasGameTag("boarded"));
  ToggleOf("early")->SetIsOn(false);
  EXPECT_FALSE(tracker->HasGameTag("early"));
  SendTag("x");
  EXPECT_EQ(Shown(), (Tags{"-early", "boarded", "-shared"}))
      << "a toggle switched off stays, switched off, until its tag is recorded again";
  // The text is rebuilt from the tracker, so this also shows that switching off "early" removed
  // the tag that was recorded as "Early".
  EXPECT_EQ(panel->realTags->text(), "boarded\n");

  tracker->SetGameTag("early");
  tracker->RemoveGameTag("boarded");  // as a dialog's remove tag does
  SendTag("x");
  // The order is the same as before: existing toggles change state in place and no new ones are
  // made.
  EXPECT_EQ(Shown(), (Tags{"early", "-boarded", "-shared"}));
  // This refresh switched toggles off and on again; had those changes notified, the tracker's tags
  // would have changed with them.
  EXPECT_TRUE(tracker->HasGameTag("early")) << "refreshing changes no tag";
  EXPECT_FALSE(tracker->HasGameTag("boarded"));
}

TEST_F(GameTagsTweekerTest, TheFieldsShowAndSetTheOfficersRelations) {
  tracker->SetCharacterRelation("Captain", 20);
  tracker->SetCharacterRelation("CO", -3);
  SendTag("x");
  EXPECT_EQ(panel->captainRelation->text(), "20");
  EXPECT_EQ(panel->coRelation->text(), "-3");

  struct Case {
    const char* typed;
    int relation;  // of "CO" afterwards
  };
  // The cases run in order on one relation. "+5" leaves it at 5, and the texts after it are no
  // valid 32-bit integers, so each must leave the 5 alone. "99999999999" is all digits but exceeds
  // the maximum of 2147483647.
  const Case cases[] = {{"12", 12}, {"-7", -7}, {" 4 ", 4}, {"+5", 5},
                        {"abc", 5}, {"", 5},    {"3.5", 5}, {"99999999999", 5}, {"+-2", 5}};
  for (const Case& c : cases) {
    panel->coRelation->SetTextWithoutNotify(c.typed);
    // Called directly in place of the field's end-of-editing event, as the text was set without
    // notifying.
    panel->UpdateCORelation();
    EXPECT_EQ(tracker->GetCharacterRelation("CO"), c.relation) << '"' << c.typed << '"';
  }
  panel->captainRelation->SetTextWithoutNotify("1");
  panel->UpdateCaptainRelation();
  EXPECT_EQ(tracker->GetCharacterRelation("Captain"), 1);
}

TEST_F(GameTagsTweekerTest, TheFakerListsEveryPlayerTagTheDialogsCanAddOnce) {
  // Builds one NPC node as XML. The tags and children are inserted as raw markup, which lets the
  // call below nest node 2 inside node 1.
  const auto node = [](int id, const std::string& tags, const std::string& children) {
    return "<DialogNode id=\"" + std::to_string(id) +
           "\" player=\"false\"><NPC name=\"Captain\" gender=\"Male\"/><Tags>" + tags +
           "</Tags><LanguageSpecifications><LanguageSpecification language=\"english\"><Phrase>"
           "Hello.</Phrase></LanguageSpecification></LanguageSpecifications>" +
           (children.empty() ? "" : "<Children>" + children + "</Children>") + "</DialogNode>";
  };
  // The tags cover a plain name, another command, a command in different case, a name with a
  // further part, a repeat in a child node, and a command without a name.
  Core::Dialogs::DialogCache::DialogsResource =
      "<Dialogs><Dialog id=\"5\"><Name>Talk</Name><Roots>" +
      node(1,
           "<Tag name=\"addplayertag:Trusted\"/><Tag name=\"addgametag:ignored\"/>"
           "<Tag name=\"AddPlayerTag:caps\"/>",
           node(2,
                "<Tag name=\"addplayertag:Late:extra\"/><Tag name=\"addplayertag:Trusted\"/>"
                "<Tag name=\"addplayertag\"/>",
                "")) +
      "</Roots></Dialog></Dialogs>";
  Core::Dialogs::DialogCache::LoadAllDialogs();
  auto interactions = std::make_shared<Core::GameInteractionManager>();
  interactions->AddDialog("Talk", 1);
  // Stops the test early if "Talk" was not added, since the faker would then have no dialog to
  // search.
  ASSERT_EQ(interactions->GetDialogs().size(), 1u);
  auto* hub = engine::SceneObject::Create("BrisdalSim", scene)->AddComponent<Core::BrisdalSim>();
  // The hub's first lookup gives it a manager of its own; this one replaces it.
  ASSERT_EQ(Core::BrisdalSim::Instance(), hub);
  hub->SetGameInteractionManager(interactions);

  auto* faker = engine::SceneObject::Create("Faker", scene)->AddComponent<DialogTagFaker>();
  faker->GetAllPlayerTags();
  // The second call checks that the list does not grow when it is collected again.
  faker->GetAllPlayerTags();
  // "Trusted" occurs in both nodes but is listed once, and "Late:extra" counts as "Late". Names
  // keep their case here, unlike the panel's game tags.
  EXPECT_EQ(faker->potentialPlayerTags, (Tags{"Trusted", "Late"}));
  // One warning for each of the two calls: the bare "addplayertag" is reported on every pass.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "names no player tag"), 2);
}

}  // namespace
