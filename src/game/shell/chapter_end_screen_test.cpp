/*
 * Builds an end screen in code, feeds it tags and relations through the tracker, and compares what
 * the slots and portraits show after PopulateInfo. Pictures are told apart by sprite name and
 * texts by a table in which a key's text is "text of" plus the key, so a slot can be checked as
 * one string. The last test takes the other way in and loads the screen from scene JSON, which
 * covers the field conversions.
 */
#include "game/shell/chapter_end_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "characters/character.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "foundation/texts.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "tests/support/ui_test_scene.h"
#include "ui/widgets/rounded_image.h"

namespace {

using Chapters = ScenarioMaster::Chapters;
using Item = ChapterEndScreen::ResultScreenItem;
using Texts = Core::Utilities::Texts;
using testing_support::UiBuilder;

// A name is enough here, since the checks compare names and never look at pixels.
engine::SpritePtr Picture(const std::string& name) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  return sprite;
}

// An end screen with its three slots and two portraits on a canvas, a texts table holding the
// screen's keys, and a tracker that knows the Captain and the CO.
class ChapterEndScreenTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The texts are shared between tests, so they are emptied before this table is loaded and
    // again in TearDown.
    Texts::Reset();
    std::string table = "<Texts>";
    for (const char* key : {"All_RuperUnknown", "Captain_Angry", "Captain_Happy", "CO_Angry",
                            "CO_Happy", "Crane_Text", "Duct_Text", "Pipe_Text", "Rope_Text"}) {
      // The key "Duct_Text" gets the text "text of Duct_Text", which shows both that a lookup took
      // place and which key it used.
      table += std::string("<Text k=\"") + key + "\"><english>text of " + key + "</english></Text>";
    }
    Texts::Initialize("english", table + "</Texts>");

    engine::SceneObject& canvas = UiBuilder::Canvas().Owner();
    for (const char* officer : {"Captain", "CO"}) {
      auto* character = engine::SceneObject::Create(officer)->AddComponent<Core::Character>();
      // Both officers start at 0, the lowest relation that still counts as happy.
      Tracker().charactersAndRealtions.push_back({engine::Ref<Core::Character>(character), 0});
    }
    master = engine::SceneObject::Create("ScenarioMaster")->AddComponent<ScenarioMaster>();
    // A default chapter; tests that depend on another one set it before filling the screen.
    master->SetCurrentChapter(Chapters::SignOn);

    screen = UiBuilder::Rect("ChapterEndScreen", canvas).Owner().AddComponent<ChapterEndScreen>();
    screen->questionMark = questionMark;
    screen->missingImage = missingImage;
    screen->captainAngry = Picture("captainAngry");
    screen->captainHappy = Picture("captainHappy");
    screen->COAngry = Picture("coAngry");
    screen->COHappy = Picture("coHappy");
    screen->oneImage = Rounded("OneImage", canvas);
    screen->twoImage = Rounded("TwoImage", canvas);
    screen->threeImage = Rounded("ThreeImage", canvas);
    screen->captainImage = Rounded("CaptainImage", canvas);
    screen->COImage = Rounded("COImage", canvas);
    screen->oneText = &UiBuilder::Label("OneText", canvas, "");
    screen->twoText = &UiBuilder::Label("TwoText", canvas, "");
    screen->threeText = &UiBuilder::Label("ThreeText", canvas, "");
    screen->captainText = &UiBuilder::Label("CaptainText", canvas, "");
    screen->COText = &UiBuilder::Label("COText", canvas, "");
    screen->chapterName = &UiBuilder::Label("ChapterName", canvas, "");
  }

  void TearDown() override {
    Texts::Reset();
    UiTest::TearDown();
  }

  static Core::Gui::RoundedImage* Rounded(const std::string& name, engine::SceneObject& parent) {
    return UiBuilder::Rect(name, parent).Owner().AddComponent<Core::Gui::RoundedImage>();
  }

  static TolvanScoreAndTagTracker& Tracker() { return TolvanScoreAndTagTracker::Instance(); }

  // Each slot as "picture: text".
  std::vector<std::string> Slots() const {
    // Reads the widgets rather than the item lists, so it shows what PopulateInfo really wrote.
    // The three images and texts must be set, as they are used without a check.
    std::vector<std::string> slots;
    const std::pair<Core::Gui::RoundedImage*, engine::ui::Text*> pairs[] = {
        {screen->oneImage.Get(), screen->oneText.Get()},
        {screen->twoImage.Get(), screen->twoText.Get()},
        {screen->threeImage.Get(), screen->threeText.Get()}};
    for (const auto& [image, text] : pairs) {
      const engine::SpritePtr& sprite = image->sprite();
      // A slot whose image has no sprite reads "none", which differs from a slot showing the
      // question mark.
      slots.push_back((sprite ? sprite->name : "none") + ": " + text->text());
    }
    return slots;
  }

  static std::string Mood(Core::Gui::RoundedImage* image, engine::ui::Text* text) {
    // Needs a sprite on the image, so it may be used only after PopulateInfo has run.
    return image->sprite()->name + ": " + text->text();
  }

  // Combines the name of the question mark sprite with the text for kUnknownKey, and so has to
  // follow both.
  const std::string unknownSlot = "questionMark: text of All_RuperUnknown";
  engine::SpritePtr questionMark = Picture("questionMark");
  engine::SpritePtr missingImage = Picture("missingImage");
  ScenarioMaster* master = nullptr;
  ChapterEndScreen* screen = nullptr;
};

TEST_F(ChapterEndScreenTest, WithoutEarnedTagsEverySlotShowsTheQuestionMark) {
  // The values are the tag, text key, picture, question mark flag and priority, in the order the
  // struct declares them.
  screen->endScreen1 = {{"Crane", "Crane_Text", Picture("crane"), false, 1}};
  // The earned tag stands in the lists of SignOn and PreInspection, while the cases show other
  // chapters. An item leaking in from a wrong list would replace a question mark.
  screen->endScreen2 = {{"Crane", "Crane_Text", Picture("crane"), false, 1}};
  Tracker().recordedGameTags = {"crane"};
  // The tag belongs to no list of the chapter shown, or the chapter has no list at all.
  struct Case {
    Chapters chapter;
    std::string name;
  } cases[] = {{Chapters::JobPlanning, "\"JobPlanning\""},
               {Chapters::Audit, "\"Audit\""},
               {Chapters::All, "\"All\""},
               {Chapters::None, "\"None\""}};
  // One screen goes through all the cases, so the chapter name must be rewritten on each pass.
  for (const Case& c : cases) {
    master->SetCurrentChapter(c.chapter);
    screen->PopulateInfo();
    EXPECT_EQ(screen->chapterName->text(), c.name);
    EXPECT_EQ(Slots(), std::vector<std::string>(3, unknownSlot)) << c.name;
  }
}

TEST_F(ChapterEndScreenTest, EarnedItemsFillTheSlotsByPriorityKeepingListOrderOnTies) {
  // Four of the five items are earned. NotEarned has the smallest priority and would come first if
  // tags were not checked, and Rope, though listed first, has the largest and finds no slot. Crane
  // and Duct tie at 1 and keep their list order, and Duct has no picture, so it shows the
  // substitute.
  screen->endScreen2 = {
      {"Rope", "Rope_Text", Picture("rope"), false, 3},
      {"Crane", "Crane_Text", Picture("crane"), false, 1},
      {"NotEarned", "Unknown_Text", Picture("never"), false, 0},
      {"Pipe", "Pipe_Text", Picture("pipe"), false, 2},
      {"Duct", "Duct_Text", nullptr, false, 1},
  };
  // Tags are recorded in lower case; an earlier chapter's tag counts as well.
  Tracker().recordedGameTags = {"rope", "duct", "pipe", "crane"};
  master->SetCurrentChapter(Chapters::PreInspection);
  screen->PopulateInfo();
  EXPECT_EQ(screen->chapterName->text(), "\"PreInspection\"");
  EXPECT_EQ(Slots(), (std::vector<std::string>{"crane: text of Crane_Text",
                                               "missingImage: text of Duct_Text",
                                               "pipe: text of Pipe_Text"}));

  // Showing the screen again after fewer results leaves no slot of the earlier showing behind.
  Tracker().recordedGameTags = {"pipe"};
  // Now one item is earned, so slots two and three must return to the question mark.
  screen->PopulateInfo();
  EXPECT_EQ(Slots(),
            (std::vector<std::string>{"pipe: text of Pipe_Text", unknownSlot, unknownSlot}));
}

TEST_F(ChapterEndScreenTest, OfficersLookAngryOnlyBelowZero) {
  // The values lie on both sides of the limit: 0 is still happy and -1 is already angry. In the
  // second and third cases the officers differ, which would reveal one relation being used for
  // both portraits.
  struct Case {
    int captain, co;
    std::string captainShown, coShown;
  } cases[] = {
      {0, 0, "captainHappy: text of Captain_Happy", "coHappy: text of CO_Happy"},
      {-1, 20, "captainAngry: text of Captain_Angry", "coHappy: text of CO_Happy"},
      {5, -30, "captainHappy: text of Captain_Happy", "coAngry: text of CO_Angry"},
  };
  for (const Case& c : cases) {
    Tracker().SetCharacterRelation("Captain", c.captain);
    Tracker().SetCharacterRelation("CO", c.co);
    // The relations are read on each call, so filling the screen again is enough to change the
    // moods.
    screen->PopulateInfo();
    EXPECT_EQ(Mood(screen->captainImage.Get(), screen->captainText.Get()), c.captainShown);
    EXPECT_EQ(Mood(screen->COImage.Get(), screen->COText.Get()), c.coShown);
  }
}

TEST_F(ChapterEndScreenTest, TheFitterInjuryTextReplacesOnlyTheFirstInjuryItemOfTheInspection) {
  // The same tag in the SignOn list checks that the search stays within the inspection's items.
  screen->endScreen1 = {{"FitterInjured", "Rope_Text", nullptr, false, 1}};
  // The injury item is second in the list, so the search has to pass an item with another tag
  // before it finds a match.
  screen->endScreen2 = {{"Crane", "Crane_Text", nullptr, false, 1},
                        {"FitterInjured", "Pipe_Text", nullptr, false, 2},
                        {"FitterInjured", "Duct_Text", nullptr, false, 3}};
  screen->SetFitterInjuryString("The fitter cut his hand");
  EXPECT_EQ(screen->endScreen1[0].Description, "Rope_Text");
  EXPECT_EQ(screen->endScreen2[0].Description, "Crane_Text");
  // A second item with the tag keeps its key, because the search stops at the first.
  EXPECT_EQ(screen->endScreen2[2].Description, "Duct_Text");

  // One recorded tag earns both injury items, and their priorities 2 and 3 put the replaced one in
  // the first slot.
  Tracker().recordedGameTags = {"fitterinjured"};
  master->SetCurrentChapter(Chapters::PreInspection);
  screen->PopulateInfo();
  // The given text is no key of the table and is shown as it is.
  EXPECT_EQ(Slots()[0], "missingImage: The fitter cut his hand");
  // The untouched item still goes through the table, so its key turns into that key's text.
  EXPECT_EQ(Slots()[1], "missingImage: text of Duct_Text");
}

TEST_F(ChapterEndScreenTest, ASceneFileSetsTheScreenUp) {
  engine::Scene& scene = engine::Scenes::CreateScene("Rubex");
  // The references name objects of the same scene, "Slot" and "Label", which carry the component
  // types that the fields expect.
  ASSERT_TRUE(engine::SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "Slot", "components": [{"type": "Core.Gui.RoundedImage"}]},
      {"name": "Label", "components": [{"type": "Engine.UI.Text"}]},
      {"name": "Screen", "components": [{"type": "ChapterEndScreen", "fields": {
        "questionMark": "qm", "missingImage": "",
        "oneImage": {"ref": "Slot"}, "chapterName": {"ref": "Label"},
        "endScreen2": [{"GameTag": "FitterInjured", "Description": "Hurt_Text", "Image": "hand",
                        "Priority": 2},
                       {"GameTag": "Crane"}]}}]}]})"),
                                       "rubex.json"));
  auto* loaded = engine::Scenes::Find("Screen")->GetComponent<ChapterEndScreen>();
  // The checks below go through this pointer, so the test stops here if the component was not
  // created.
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->questionMark->name, "qm");
  EXPECT_EQ(loaded->missingImage, nullptr) << "an empty name is no picture";
  EXPECT_NE(loaded->oneImage.Get(), nullptr);
  EXPECT_NE(loaded->chapterName.Get(), nullptr);
  // The size is asserted first because the lines below index both entries.
  ASSERT_EQ(loaded->endScreen2.size(), 2u);
  EXPECT_EQ(loaded->endScreen2[0].Description, "Hurt_Text");
  EXPECT_EQ(loaded->endScreen2[0].Image->name, "hand");
  EXPECT_EQ(loaded->endScreen2[0].Priority, 2);
  // The second entry gives only its tag, so its picture and priority come from the defaults, null
  // and 0.
  EXPECT_EQ(loaded->endScreen2[1].Image, nullptr);
  EXPECT_EQ(loaded->endScreen2[1].Priority, 0);
}

}  // namespace
