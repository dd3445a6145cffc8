#include "game/scenarios/sc_audit_welcome.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "tests/support/ending_world.h"
#include "tests/support/vector_expect.h"

namespace {

using testsupport::RecordingScenario;
using Welcome = ScPartFourAuditWelcome;

// The quay: the Captain with his hard hat below his head, the auditor, the fade text and the
// black-out, the comments on the scene's conversation player, and the final screens as the
// recording scenario that follows.
class AuditWelcomeTest : public testsupport::EndingWorld {
 protected:
  void SetUp() override {
    EndingWorld::SetUp();
    UseTexts({});
    UseSounds({"wintune", "introMusic"});
    UseDialogNodes(Welcome::kComments, {{1, "Captain"}, {13, "Captain"}});
    fadeText = MessagePanel("FadeTextPanelEnd");
    hat = engine::SceneObject::CreateChild("HardHat", Head("Captain")->Owner());
    hat->SetActive(false);
    welcome = Stage<Welcome>(ScenarioType::AuditWelcome, {Cast::Captain, Cast::Auditor}, {},
                             {"Initial", "FinalDestination"});
    welcome->lookAtsObject = Container(welcome->Owner(), "LookAts", {"CamLookAt1"});
    welcome->Init();
    welcome->belongsToChapter = Chapters::Audit;
    welcome->autonomeNpcConversation = engine::Ref<Core::Dialogs::AutonomeNpcConversation>(talk);
    finals = AddScenario(ScenarioType::FinalScoreScreen, SceneNames::None);
    finals->showBlackOutOnStart = false;
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }
  bool FinalsRun() const { return master->GetCurrentScenario() == finals; }

  PanelMessageReceiver* fadeText = nullptr;
  engine::SceneObject* hat = nullptr;
  Welcome* welcome = nullptr;
  RecordingScenario* finals = nullptr;
};

// The whole welcome on stepped time: the hat, the scales and the looks, the camera's track, the
// handshake and the music at 6 s, the comments at 8 s, the black-out on their end and the final
// screens 4 s later without the hat.
TEST_F(AuditWelcomeTest, TheWelcomeFollowsItsTableToTheFinalScreens) {
  ASSERT_TRUE(Start(ScenarioType::AuditWelcome));
  EXPECT_TRUE(Plays("wintune"));
  EXPECT_TRUE(hat->activeSelf());
  testsupport::ExpectNear(Body("Captain").GetTransform().localScale(), {0.8f, 0.8f, 0.8f}, 1e-6f,
                          "the Captain's scale");
  testsupport::ExpectNear(Body("Auditor").GetTransform().localScale(), {0.75f, 0.75f, 0.75f}, 1e-6f,
                          "the auditor's scale");
  EXPECT_EQ(LookTarget("Captain"), Head("Auditor"));
  EXPECT_EQ(LookTarget("Auditor"), Head("Captain"));
  EXPECT_TRUE(camera->InFollowMode());
  EXPECT_TRUE(camera->InTrackingMode());
  EXPECT_EQ(camera->FollowTransform(), welcome->GetCamPosTransform("FinalDestination"));
  EXPECT_EQ(camera->TrackingTransform(), welcome->GetLookAtTransform("CamLookAt1"));
  EXPECT_FLOAT_EQ(camera->CameraSmoothTime(), 5.0f);
  EXPECT_EQ(fadeText->Body(), Welcome::kArrives) << "the key is its own fallback";
  EXPECT_TRUE(Shown("FadeTextPanelEnd"));
  EXPECT_EQ(welcome->NextStoryEvent(), Welcome::kTempBlackout);

  Seconds(5.9f);
  EXPECT_FALSE(Triggered("Captain", "HandShake"));
  Seconds(0.2f);
  EXPECT_TRUE(Triggered("Captain", "HandShake"));
  EXPECT_TRUE(Triggered("Auditor", "HandShake"));
  EXPECT_FALSE(Shown("FadeTextPanelEnd"));
  EXPECT_TRUE(camera->InFollowMode()) << "the handshake comes wherever the camera is";
  Seconds(1.0f);
  EXPECT_TRUE(Plays("introMusic"));

  EXPECT_EQ(talk->DialogToPlay(), nullptr);
  Seconds(1.0f);
  ASSERT_NE(talk->DialogToPlay(), nullptr);
  EXPECT_EQ(talk->DialogToPlay()->Name, "Comments_Captain");
  EXPECT_FALSE(talk->ShowInDialogPanel());
  EXPECT_TRUE(talk->SignalMessageBus());
  EXPECT_EQ(talk->DialogCharacters().size(), 2u);
  // The voiceless line ends at once; the black-out with the congratulation follows.
  ASSERT_TRUE(Until([&] { return welcome->CurrentStoryEvent() == Welcome::kTempBlackout; }));
  EXPECT_EQ(NodePlaying(), 13);
  EXPECT_EQ(fadeText->Body(), Welcome::kCongratulations);
  EXPECT_TRUE(Shown("BlackOutManual"));
  Seconds(3.9f);
  EXPECT_TRUE(Shown("BlackOutManual"));
  EXPECT_TRUE(hat->activeSelf());
  Seconds(0.2f);
  EXPECT_FALSE(Shown("FadeTextPanelEnd"));
  EXPECT_FALSE(hat->activeSelf()) << "off when the final screens start";
  ASSERT_TRUE(Until([&] { return FinalsRun(); }, 30));
  // The new scales stay.
  testsupport::ExpectNear(Body("Captain").GetTransform().localScale(), {0.8f, 0.8f, 0.8f}, 1e-6f,
                          "the Captain's scale after");
}

// Comments that take a minute are waited for; their end is the step.
TEST_F(AuditWelcomeTest, TheWelcomeWaitsForTheCommentsHoweverLongTheyTake) {
  // The Captain's voice: a line that sounds until it is stopped.
  auto* voice = talk->Owner().AddComponent<engine::AudioSource>();
  voice->SetClip(engine::AudioClip::Create("comments", 1000, 1, 1000));
  voice->SetLoop(true);
  talk->audioSource = engine::Ref<engine::AudioSource>(voice);
  ASSERT_TRUE(Start(ScenarioType::AuditWelcome));
  voice->Play();
  Seconds(8.1f);
  ASSERT_NE(talk->DialogToPlay(), nullptr);
  Seconds(60);
  EXPECT_EQ(welcome->CurrentStoryEvent(), ScenarioBase::kFirstScenarioEvent);
  EXPECT_FALSE(Shown("BlackOutManual"));
  voice->Stop();  // the line is over, and with it the comments
  Frames(2);
  EXPECT_EQ(welcome->CurrentStoryEvent(), Welcome::kTempBlackout);
  EXPECT_TRUE(Shown("BlackOutManual"));
}

// Any conversation's end while the welcome runs performs the pending event; one named "_Enter" as
// the current event does not.
TEST_F(AuditWelcomeTest, AnyDialogEndPerformsThePendingEvent) {
  welcome->autonomeNpcConversation = {};
  ASSERT_TRUE(Start(ScenarioType::AuditWelcome));
  Seconds(9);
  EXPECT_TRUE(log.Contains("No conversation player; 81_Comments_Captain node 13 skipped"));
  EXPECT_EQ(welcome->CurrentStoryEvent(), ScenarioBase::kFirstScenarioEvent);
  SendDialogEnd("SomethingElse");
  Frames(1);
  EXPECT_EQ(welcome->CurrentStoryEvent(), Welcome::kTempBlackout);
}

// An unknown action is logged and performs the pending event.
TEST_F(AuditWelcomeTest, AnUnknownActionIsLoggedAndPerformsThePendingEvent) {
  ASSERT_TRUE(Start(ScenarioType::AuditWelcome));
  welcome->ActionReceived("_Dance");
  Frames(1);
  EXPECT_GT(log.Count(engine::LogLevel::Error, Welcome::kNotHandled), 0);
  EXPECT_EQ(welcome->CurrentStoryEvent(), Welcome::kTempBlackout);
}

}  // namespace
