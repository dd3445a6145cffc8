#include "characters/lipsync_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "characters/expressions.h"
#include "dialogs/audio/audio_collection.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "tests/support/dialog_runner_fixture.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

engine::AudioClipPtr Clip(const std::string& name) {
  return engine::AudioClip::Create(name, 500, 1, 1000);
}

class LipsyncManagerTest : public testsupport::EngineTest {};

TEST_F(LipsyncManagerTest, FollowsTheSourceAndTheClipItHeldWhenStarted) {
  auto* lips = engine::SceneObject::Create("Captain")->AddComponent<LipsyncManager>();
  EXPECT_EQ(lips->CurrentAudioSource(), nullptr);
  EXPECT_EQ(lips->CurrentAudioClip(), nullptr);

  auto* source = engine::SceneObject::Create("Voice")->AddComponent<engine::AudioSource>();
  auto first = Clip("D1F1");
  source->SetClip(first);
  lips->StartLipsync(source);
  EXPECT_EQ(lips->CurrentAudioSource(), source);
  EXPECT_EQ(lips->CurrentAudioClip(), first);

  // The clip is the one of that moment: a later clip on the source is not taken over.
  source->SetClip(Clip("D1F2"));
  EXPECT_EQ(lips->CurrentAudioClip(), first);

  // No source: the earlier one stays.
  lips->StartLipsync(nullptr);
  EXPECT_EQ(lips->CurrentAudioSource(), source);
  EXPECT_EQ(lips->CurrentAudioClip(), first);

  engine::Engine::DestroyImmediate(&source->Owner());
  EXPECT_EQ(lips->CurrentAudioSource(), nullptr);
}

TEST_F(LipsyncManagerTest, APersonsLipsyncIsOnItsObjectOrBelowIt) {
  engine::SceneObject* person = engine::SceneObject::Create("Person");
  auto* holder = person->AddComponent<engine::AudioSource>();
  EXPECT_EQ(LipsyncManager::Of(holder), nullptr);
  EXPECT_EQ(LipsyncManager::Of(nullptr), nullptr);

  engine::SceneObject* head = engine::SceneObject::CreateChild("Head", *person);
  auto* onHead = engine::SceneObject::CreateChild("Jaw", *head)->AddComponent<LipsyncManager>();
  EXPECT_EQ(LipsyncManager::Of(holder), onHead);
  head->SetActive(false);  // a rig part switched off does not speak
  EXPECT_EQ(LipsyncManager::Of(holder), nullptr);

  auto* own = person->AddComponent<LipsyncManager>();
  head->SetActive(true);
  EXPECT_EQ(LipsyncManager::Of(holder), own);  // the object's own comes first
}

// A generated voice at 44.1 kHz: spans of a tone (Hz, amplitude) and of silence (frequency 0).
struct Span {
  float seconds;
  float frequency;
  float amplitude;
};

engine::AudioClipPtr Voice(const std::vector<Span>& spans) {
  constexpr int kRate = 44100;
  std::vector<float> data;
  for (const Span& span : spans) {
    const int count = static_cast<int>(span.seconds * kRate);
    for (int i = 0; i < count; ++i) {
      const float t = static_cast<float>(i) / kRate;
      // 5 ms fades, so the edges of a span do not click across the whole spectrum.
      const float fade =
          std::min({1.0f, static_cast<float>(i) / 220.0f, static_cast<float>(count - i) / 220.0f});
      data.push_back(span.frequency > 0
                         ? fade * span.amplitude *
                               std::sin(2 * std::numbers::pi_v<float> * span.frequency * t)
                         : 0.0f);
    }
  }
  return std::make_shared<engine::AudioClip>("Voice", 1, kRate, std::move(data));
}

constexpr float kFrame = 0.02f;
const Span kSyllable{0.2f, 1000.0f, 0.5f};
const Span kPause{0.2f, 0.0f, 0.0f};
const Span kHiss{0.4f, 6000.0f, 0.5f};

// A cook whose face has the three vowel visemes and the sibilant one, and a voice to speak with.
class LipsyncVoiceTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Random::InitState(7);
    cook = engine::SceneObject::Create("Cook");
    face = engine::SceneObject::CreateChild("Face", *cook)
               ->AddComponent<engine::SkinnedMeshRenderer>();
    face->SetBlendShapes({"AA", "EE", "OH", "RR"});
    voice = engine::SceneObject::Create("Voice")->AddComponent<engine::AudioSource>();
    voice->SetPlayOnAwake(false);
  }

  LipsyncManager* BlendShapeLips() {
    auto* expressions = cook->AddComponent<Expressions>();
    expressions->meshes = {face};
    const char* names[] = {"AA Viseme", "EE Viseme", "OH Viseme", "RR Viseme"};
    for (int i = 0; i < 4; ++i) {
      Expression e;
      e.expressionName = names[i];
      e.mode = Expression::BlendMode::Viseme;
      e.blendShapes.push_back({{i}, engine::AnimationCurve::Constant(0, 1, 1), 1.0f});
      expressions->expressions.push_back(e);
    }
    auto* lips = cook->AddComponent<LipsyncManager>();
    lips->useBlendshapes = true;
    lips->vismes = {"AA Viseme", "EE Viseme", "OH Viseme"};
    return lips;
  }

  void Speak(LipsyncManager* lips, const std::vector<Span>& spans, float dt = kFrame) {
    Frames(1, dt);
    voice->SetClip(Voice(spans));
    voice->Play();
    lips->StartLipsync(voice);
  }

  float Shape(const std::string& viseme) const {
    return face->GetBlendShapeWeight(face->GetBlendShapeIndex(viseme.substr(0, 2)));
  }

  engine::SceneObject* cook = nullptr;
  engine::SkinnedMeshRenderer* face = nullptr;
  engine::AudioSource* voice = nullptr;
};

TEST_F(LipsyncVoiceTest, SyllablesPickAVisemeThatHoldsUntilThePause) {
  LipsyncManager* lips = BlendShapeLips();
  std::vector<Span> spans;
  for (int i = 0; i < 6; ++i) {
    spans.push_back(kSyllable);
    spans.push_back(kPause);
  }
  Speak(lips, spans);

  int syllables = 0;
  int changes = 0;
  bool wasGoingUp = false;
  std::string held;
  for (;;) {
    Frames(1, kFrame);
    if (!voice->isPlaying()) break;
    ASSERT_TRUE(lips->IsTalking());
    const bool newSyllable = lips->GoingUp() && !wasGoingUp;
    if (newSyllable) ++syllables;
    if (!held.empty() && lips->CurrentViseme() != held) {
      ++changes;
      EXPECT_TRUE(newSyllable) << "the viseme changed inside a syllable";
    }
    held = lips->CurrentViseme();
    wasGoingUp = lips->GoingUp();
    if (lips->GoingUp()) {
      // Only the held viseme is open, by the voice's weight.
      EXPECT_GT(Shape(held), 10.0f);
      for (const char* other : {"AA", "EE", "OH", "RR"}) {
        if (held.substr(0, 2) != other) {
          EXPECT_NEAR(Shape(other), 0.0f, 0.01f) << other;
        }
      }
    }
    EXPECT_EQ(lips->CurrentViseme().substr(0, 2) == "RR", false) << "a tone is no hiss";
  }
  EXPECT_EQ(syllables, 6);
  EXPECT_GE(changes, 1);

  // Once the clip has ended the mouth is no longer driven: the last weights stay.
  const float last = Shape(held);
  Frames(3, kFrame);
  EXPECT_FALSE(lips->IsTalking());
  EXPECT_FLOAT_EQ(Shape(held), last);
}

TEST_F(LipsyncVoiceTest, AHissSwitchesToTheSibilantVisemeForMoreThanATenthOfASecond) {
  LipsyncManager* lips = BlendShapeLips();
  // Frames of 0.03 s keep the 0.1 s hold clear of rounding: it ends on the fourth frame.
  constexpr float kStep = 0.03f;
  Speak(lips, {kSyllable, kHiss, kHiss}, kStep);
  std::vector<std::string> seen;  // the viseme of each frame
  while (voice->isPlaying()) {
    Frames(1, kStep);
    seen.push_back(lips->CurrentViseme());
  }
  // The tone holds a vowel; the hiss switches at once, holds "RR Viseme" for 0.1 s and more,
  // gives way to a vowel though it goes on, and then comes back.
  ASSERT_FALSE(seen.empty());
  EXPECT_NE(seen.front(), "RR Viseme");
  std::vector<int> runs;  // lengths of the runs of "RR Viseme"
  int run = 0;
  for (const std::string& v : seen) {
    if (v == "RR Viseme") {
      ++run;
    } else if (run > 0) {
      runs.push_back(run);
      run = 0;
    }
  }
  if (run > 0) runs.push_back(run);
  ASSERT_GE(runs.size(), 2u);
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
    // Held while no more than 0.1 s has passed: the frames at 0, 0.03, 0.06 and 0.09 s.
    EXPECT_EQ(runs[i], 4) << i;
  }
  EXPECT_GT(lips->SibilantSpaceAvg(), lips->AboveSibilantAvg());
  EXPECT_GT(lips->SibilantSpaceAvg(), lips->BelowSibilantAvg());
}

TEST_F(LipsyncVoiceTest, TheJawOpensByTheVoiceAboutItsAxis) {
  engine::SceneObject* jaw = engine::SceneObject::CreateChild("Jaw", *cook);
  jaw->GetTransform().SetLocalEulerAngles({10, 0, 0});
  auto* lips = cook->AddComponent<LipsyncManager>();
  lips->jawTransform = jaw;
  lips->rotationAxis = LipsyncManager::RotationAxis::Z;
  Speak(lips, {kSyllable, kSyllable});
  float widest = 0;
  while (voice->isPlaying()) {
    Frames(1, kFrame);
    const engine::Vector3 angles = jaw->GetTransform().localEulerAngles();
    EXPECT_NEAR(angles.x, 10.0f, 0.01f);
    widest = std::max(widest, angles.z);
  }
  EXPECT_GT(widest, 1.0f);
  EXPECT_FALSE(log.Contains("requires"));
}

TEST_F(LipsyncVoiceTest, AMissingFaceOrJawIsReportedAndTalkingIsStillKept) {
  struct Case {
    bool blendShapes;
    const char* line;
  };
  const Case cases[] = {
      {true, "Blendshape lipsync requires an Expressions component!"},
      {false, "Bone based lipsync requires a head bone assigned as jaw transform!"},
  };
  for (const Case& c : cases) {
    log.Clear();
    engine::SceneObject* person = engine::SceneObject::Create("Mate");
    auto* lips = person->AddComponent<LipsyncManager>();
    lips->useBlendshapes = c.blendShapes;
    Speak(lips, {kSyllable});
    Frames(2, kFrame);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.line), 1) << c.line;
    EXPECT_TRUE(lips->IsTalking()) << c.line;
  }
}

TEST_F(LipsyncVoiceTest, AnotherClipOnTheSourceStopsTheMouthUntilHandedOverAgain) {
  LipsyncManager* lips = BlendShapeLips();
  Speak(lips, {kSyllable, kSyllable});
  Frames(2, kFrame);
  EXPECT_TRUE(lips->IsTalking());
  voice->SetClip(Voice({kSyllable, kSyllable}));
  voice->Play();
  Frames(2, kFrame);
  EXPECT_FALSE(lips->IsTalking());
  lips->StartLipsync(nullptr);
  Frames(1, kFrame);
  EXPECT_FALSE(lips->IsTalking());
  lips->StartLipsync(voice);
  Frames(1, kFrame);
  EXPECT_TRUE(lips->IsTalking());
}

TEST_F(LipsyncVoiceTest, TheMovingAverageCoversTheLastFiveFrames) {
  auto* lips = cook->AddComponent<LipsyncManager>();
  const float inputs[] = {1, 2, 3, 4, 5, 6, 0};
  const float means[] = {1, 1.5f, 2, 2.5f, 3, 4, 3.6f};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(lips->GetTimedAverage(inputs[i]), means[i]) << i;
}

// The conversation runner voices an NPC line with that NPC's lip-sync, and a player line with the
// player's (none here).
class RunnerLipsyncTest : public testsupport::DialogRunnerTest {};

TEST_F(RunnerLipsyncTest, TheSpeakingNpcsMouthFollowsTheDialogChannel) {
  auto* audio = engine::SceneObject::Create("Audio")->AddComponent<AudioManager>();
  auto* voices = engine::SceneObject::Create("Voices")->AddComponent<AudioCollection>();
  voices->dialogAudio = {Clip("D4F1")};
  Frames(1, testsupport::kDialogStep);
  Character* cook = Npc("Cook");
  auto* lips =
      engine::SceneObject::CreateChild("Head", cook->Owner())->AddComponent<LipsyncManager>();
  AddDialog(
      "<Dialog id=\"4\"><Name>Galley</Name><Roots><DialogNode id=\"1\" player=\"false\"><NPC "
      "name=\"Cook\" gender=\"Male\"/><LanguageSpecifications><LanguageSpecification "
      "language=\"english\"><Phrase>Soup?</Phrase></LanguageSpecification>"
      "</LanguageSpecifications></DialogNode></Roots></Dialog>");
  ASSERT_TRUE(manager->StartDialog("Galley", player, cook));
  EXPECT_EQ(lips->CurrentAudioSource(), audio->Channel(AudioManager::c_dialogIndex));
  ASSERT_NE(lips->CurrentAudioClip(), nullptr);
  EXPECT_EQ(lips->CurrentAudioClip()->Name(), "D4F1");
}

}  // namespace
}  // namespace Core
