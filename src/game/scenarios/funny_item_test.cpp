/*
 * Checks the item in a small built scene with a camera, an audio manager, a panel supervisor and a
 * real conversation component. The fixture assembles the laptop while it is inactive, and a test
 * calls Begin to start it, then clicks and lets simulated time pass. Results are read from the
 * material, the conversation's current line, the audio sources, the lid's angle and the panel's
 * visibility.
 */
#include "game/scenarios/funny_item.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/audio/audio_manager.h"
#include "dialogs/autonome_npc_conversation.h"
#include "dialogs/models/dialog_node.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_press.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/ui/canvas.h"
#include "tests/support/dialog_runner_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using Core::Dialogs::AutonomeNpcConversation;
using Panels = Core::Gui::PanelSupervision::PanelSupervisor;

// The captain's lines 1 -> 2, the learner's line 3, the captain's last line 4. Step mode with
// special progress stops before the learner's line only.
constexpr const char* kJokes = R"(<Dialog id="40"><Name>Jokes</Name><Roots>
  <DialogNode id="1" player="false"><NPC name="Captain" gender="Male"/><Children>
    <DialogNode id="2" player="false"><NPC name="Captain" gender="Male"/><Children>
      <DialogNode id="3" player="true"><NPC name="" gender="Male"/><Children>
        <DialogNode id="4" player="false"><NPC name="Captain" gender="Male"/></DialogNode>
      </Children></DialogNode>
    </Children></DialogNode>
  </Children></DialogNode>
</Roots></Dialog>)";

// A laptop on the bridge in front of the learner's camera, with its own conversation, a lid that
// spins and a glowing material; the audio manager knows the laptop's sound.
class FunnyItemTest : public testsupport::DialogRunnerTest {
 protected:
  void SetUp() override {
    DialogRunnerTest::SetUp();
    AddDialog(kJokes);
    engine::Screen::SetSize(800, 600);
    engine::SceneObject* eye = engine::SceneObject::Create("Eye");
    eye->SetTag("MainCamera");
    eye->AddComponent<engine::Camera>();

    engine::SceneObject* audioObject = engine::SceneObject::Create("Audio");
    // Inactive until the clip list is filled, so the manager does not come alive with an empty
    // list.
    audioObject->SetActive(false);
    audio = audioObject->AddComponent<Core::AudioManager>();
    beep = engine::AudioClip::Create("Beep", 1000, 1, 1000);
    audio->AudioNameVolumeList = {{beep, "beep", 1.0f}};
    audioObject->SetActive(true);

    engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    // With no transition time the panel can be shown or gone within the single frames the tests
    // wait.
    engine::SceneObject::CreateChild(AutonomeNpcConversation::kPanelName, *canvas)
        ->AddComponent<testsupport::SteppedPanel>()
        ->transitionDuration = 0;
    engine::SceneObject::Create("Supervisor")->AddComponent<Panels>();

    laptop = engine::SceneObject::Create("Laptop");
    // Stays inactive so that the settings below are in place before Start reads them; Begin
    // switches it on.
    laptop->SetActive(false);
    // Straight ahead of the eye, so a press in the middle of the 800 by 600 screen hits its box.
    laptop->GetTransform().SetPosition({0, 0, 3});
    laptop->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    shared = std::make_shared<engine::Material>("Screen", "Standard");
    laptop->AddComponent<engine::MeshRenderer>()->SetMaterial(shared);
    conversation = laptop->AddComponent<AutonomeNpcConversation>();
    item = laptop->AddComponent<FunnyItem>();
    item->dialogName = "40_Jokes";
    item->rootNode = 2;
    item->audioClipName = "beep";
    lid = engine::SceneObject::CreateChild("Lid", *laptop);
    item->tweenObject = lid;
  }
  // The one frame lets Start run, which finds the conversation and switches the item on.
  void Begin() {
    laptop->SetActive(true);
    Frames(1, testsupport::kDialogStep);
  }
  // This is the renderer's own material, not the asset in `shared`; the glow changes only this
  // one.
  engine::Material& Glowing() { return *item->meshRendererToBlink->materials().front(); }
  // Gives 0 when no line is chosen; the ids in kJokes begin at 1, so 0 cannot be mistaken for a
  // line.
  int Line() const {
    const auto& node = conversation->NodeToPlay();
    return node ? node->Id : 0;
  }
  // Looks through the manager's sources because the test does not know which one was given the
  // clip.
  bool BeepPlays() const {
    for (engine::AudioSource* source : audio->Sources())
      if (source && source->isPlaying() && source->clip() == beep) return true;
    return false;
  }

  Core::AudioManager* audio = nullptr;
  engine::AudioClipPtr beep;
  engine::SceneObject *laptop = nullptr, *lid = nullptr;
  std::shared_ptr<engine::Material> shared;
  AutonomeNpcConversation* conversation = nullptr;
  FunnyItem* item = nullptr;
};

TEST_F(FunnyItemTest, GlowsOnItsOwnMaterialsUntilClickedOrSwitchedOff) {
  Begin();
  ASSERT_TRUE(item->activated) << "a new item is on from the start";
  EXPECT_EQ(item->autoConv.Get(), conversation);
  ASSERT_EQ(item->materialTweens.size(), 1u);
  Seconds(1.9f);
  EXPECT_GT(Glowing().emissionColor().r, 0.2f) << "the emission rises towards grey";
  EXPECT_EQ(shared->emissionColor(), engine::Color(0, 0, 0, 1)) << "the shared asset stays dark";
  Seconds(2);
  EXPECT_LT(Glowing().emissionColor().r, 0.2f) << "and falls back again";

  item->DeActivate();
  EXPECT_FALSE(item->activated);
  EXPECT_TRUE(item->materialTweens.empty());
  EXPECT_EQ(Glowing().emissionColor(), engine::Color(0, 0, 0, 1)) << "rewound to its start";
  item->Activate();
  item->Activate();
  EXPECT_EQ(item->materialTweens.size(), 1u) << "switching on twice glows once";
  // Waits until the glow is bright again, so that the black found after the click proves a rewind
  // and not a glow that had hardly begun.
  Seconds(1.9f);
  item->DoClickAction();
  EXPECT_TRUE(item->activated) << "a click ends the glow but the item stays on";
  EXPECT_TRUE(item->materialTweens.empty());
  EXPECT_EQ(Glowing().emissionColor(), engine::Color(0, 0, 0, 1));
}

TEST_F(FunnyItemTest, WithoutLoopingEveryClickStartsAgainAndWithItLaterClicksGoOn) {
  struct Case {
    bool loopAtEnd;
    std::vector<int> lines;  // the line playing after each of four clicks
  } cases[] = {
      {false, {2, 2, 2, 2}},
      {true, {2, 4, 4, 4}},  // on past the learner's line; the last line repeats at the end
  };
  Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loopAtEnd ? "looping" : "not looping");
    // Both cases use the same item, so the mark left by the first case has to be cleared or the
    // looping case would begin with a continue.
    item->firstClick = false;
    item->loopAtEnd = c.loopAtEnd;
    std::vector<int> lines;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      // The conversation started by a click does not count as a dialog for the dialog manager, so
      // the next click is accepted while it is under way.
      item->DoClickAction();
      Seconds(0.5f);
      lines.push_back(Line());
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_TRUE(item->firstClick);
    // These read back what the item passed to PlayFromStart, where several bare booleans stand
    // side by side and are easily swapped.
    EXPECT_TRUE(conversation->StepMode());
    EXPECT_TRUE(conversation->SpecialProgress());
    EXPECT_EQ(conversation->LoopAtEnd(), c.loopAtEnd);
    EXPECT_FALSE(conversation->ShowInDialogPanel());
    EXPECT_FALSE(conversation->SignalMessageBus());
    // Ends this case's conversation so that the next one starts from rest.
    conversation->StopDialog();
  }
}

TEST_F(FunnyItemTest, AClickDuringAConversationOrWhileOffDoesNothingNotEvenTheSound) {
  Begin();
  EXPECT_EQ(engine::ColliderPresses::Armed(), std::vector<engine::SceneObject*>{laptop})
      << "listed as pressable while a click would do something";
  ASSERT_TRUE(manager->StartDialog("40_Jokes", player, Npc("Captain")));
  ASSERT_TRUE(manager->IsInDialog());
  EXPECT_TRUE(engine::ColliderPresses::Armed().empty());
  item->DoClickAction();
  Frames(1);
  // No dialog was handed to the conversation, so the click ended at the guard, before the glow,
  // the sound and the spin.
  EXPECT_EQ(conversation->DialogToPlay(), nullptr);
  EXPECT_FALSE(BeepPlays());
  // A refused click leaves the mark unset, so the next accepted click still counts as the first.
  EXPECT_FALSE(item->firstClick);
  EXPECT_EQ(item->materialTweens.size(), 1u) << "still glowing";
  manager->EndDialog();
  Frames(1);

  item->DeActivate();
  EXPECT_TRUE(engine::ColliderPresses::Armed().empty());
  item->DoClickAction();
  EXPECT_EQ(conversation->DialogToPlay(), nullptr);
  // Switched on again, a press on its collider through the camera is a click.
  item->Activate();
  // The middle of the screen, where the laptop stands; this click takes the whole way through
  // input, camera and collider instead of calling DoClickAction.
  engine::Input::SetMousePosition({400, 300});
  engine::Input::ClickMouseButton(0);
  Frames(2);
  EXPECT_NE(conversation->DialogToPlay(), nullptr);
  EXPECT_TRUE(BeepPlays());
}

// The lid should end 2000 degrees past the angle it had at the second click. If that was 100, the
// sum is 2100, and less five full turns it is 300. Had the first spin gone on as well, the lid
// would end elsewhere.
TEST_F(FunnyItemTest, ASecondClickRestartsTheSpinFromWhereTheLidIs) {
  Begin();
  item->DoClickAction();
  Seconds(1);
  const float after = lid->GetTransform().localEulerAngles().z;
  item->DoClickAction();
  // Longer than the 6 seconds of one spin, so the second has come to rest.
  Seconds(6.5f);
  const float expected = std::fmod(after + FunnyItem::kSpinDegrees, 360.0f);
  EXPECT_NEAR(lid->GetTransform().localEulerAngles().z, expected, 0.5f);
}

// The panel is checked 2.5 and 3.5 seconds after the click, on either side of the 3 second delay.
// The test also depends on the conversation's kPanelName and the item's kDialogPanel being the
// same name.
TEST_F(FunnyItemTest, TheDialogPanelGoesThreeSecondsLaterUnlessAConversationRuns) {
  Begin();
  Panels& panels = Panels::Instance();
  // The talking case comes last because it leaves its dialog running, which would make the item
  // ignore a click in a case after it.
  for (bool talking : {false, true}) {
    SCOPED_TRACE(talking ? "talking" : "quiet");
    panels.ShowPanel(AutonomeNpcConversation::kPanelName);
    Frames(1);
    ASSERT_TRUE(panels.IsPanelShowing(AutonomeNpcConversation::kPanelName));
    item->DoClickAction();
    // The dialog starts after the click, since a click during a dialog would never schedule the
    // hiding.
    if (talking) {
      ASSERT_TRUE(manager->StartDialog("40_Jokes", player, Npc("Captain")));
    }
    Seconds(2.5f);
    EXPECT_TRUE(panels.IsPanelShowing(AutonomeNpcConversation::kPanelName));
    Seconds(1);
    EXPECT_EQ(panels.IsPanelShowing(AutonomeNpcConversation::kPanelName), talking);
  }
}

}  // namespace
