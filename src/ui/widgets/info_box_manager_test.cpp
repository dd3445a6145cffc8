/*
 * Runs the info-box manager against a real hub and sound service, with a scripted panel that
 * records the calls it gets as strings. The fixture builds these in SetUp and binds the panel
 * last; each test then calls the manager and checks the recorded calls, the playing sound sources
 * or the log.
 */
#include "ui/widgets/info_box_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/dialog_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/scene_object.h"
#include "tests/support/dialog_runner_doubles.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// A hub with its info-box manager, a sound service with an info-box clip and a dialog engine
// bound to a recording view.
class InfoBubbleTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject* hubObject = engine::SceneObject::Create("BrisdalSim");
    hubObject->AddComponent<BrisdalSim>();
    manager_ = hubObject->AddComponent<InfoBoxManager>();
    engine::SceneObject* audio = engine::SceneObject::Create("Audio");
    // The object stays inactive while the component is added and given its clip, so the sound
    // service becomes active with the clip already set.
    audio->SetActive(false);
    audio_ = audio->AddComponent<AudioManager>();
    audio_->infoboxSound = engine::AudioClip::Create("infobox", 1000, 1, 1000);
    audio->SetActive(true);
    Dialogs::DialogManager::Instance().SetDialogPanel(&view_);
  }
  void TearDown() override {
    // The panel is a member of this fixture, so the dialog manager must let go of its address
    // before the fixture is destroyed.
    if (Dialogs::DialogManager::Exists())
      Dialogs::DialogManager::Instance().SetDialogPanel(nullptr);
    EngineTest::TearDown();
  }
  // Counts the sources playing the info-box clip at this moment, not the plays since the start;
  // empty source slots are skipped.
  int InfoboxPlays() const {
    int n = 0;
    for (engine::AudioSource* source : audio_->Sources())
      if (source && source->isPlaying() && source->clip() == audio_->infoboxSound) ++n;
    return n;
  }

  InfoBoxManager* manager_ = nullptr;
  AudioManager* audio_ = nullptr;
  testsupport::ScriptedDialogPanel view_;
};

TEST_F(InfoBubbleTest, TextIsShownInTheFeedbackBoxForTenSecondsWithTheSound) {
  ASSERT_EQ(BrisdalSim::Instance()->InfoBoxManager().Get(), manager_);
  manager_->CreateInfoBubble("Check the lifeboat");
  // Comparing the whole list also proves that nothing else was called; the 10 at the end is
  // kInfoBubbleSeconds.
  EXPECT_EQ(view_.calls, std::vector<std::string>{"ShowFeedback Check the lifeboat 10"});
  EXPECT_EQ(InfoboxPlays(), 1);
}

TEST_F(InfoBubbleTest, EmptyTextShowsNothingAndPlaysNothing) {
  manager_->CreateInfoBubble("");
  EXPECT_TRUE(view_.calls.empty());
  EXPECT_EQ(InfoboxPlays(), 0);
}

TEST_F(InfoBubbleTest, WithoutABoundViewTheSoundPlaysAndTheTextIsReported) {
  Dialogs::DialogManager::Instance().SetDialogPanel(nullptr);
  manager_->CreateInfoBubble("Nobody sees this");
  EXPECT_EQ(InfoboxPlays(), 1);
  // The warning carries the text itself, so searching the log for the text finds it.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Nobody sees this"), 1);
}

TEST_F(InfoBubbleTest, ClearingHidesTheFeedbackBoxAtOnce) {
  manager_->CreateInfoBubble("Check the lifeboat");
  // Drops the ShowFeedback entry, so the list compared below holds only what Clear caused.
  view_.calls.clear();
  manager_->Clear();
  EXPECT_EQ(view_.calls, std::vector<std::string>{"HideFeedback"});
  EXPECT_TRUE(log.Contains("Clearing message boxes!"));
}

}  // namespace
}  // namespace Core
