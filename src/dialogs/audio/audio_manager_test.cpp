/*
 * Exercises the audio manager in a simulated scene, advancing time in fixed frames and reading the
 * real channels and the captured log after each step. The base fixture wakes a manager with its
 * default seven sources. Voices come either from a collection that holds its clips or from a
 * provider that answers only when told to. A derived fixture adds the hub and a small dialog
 * library for recorded narration; that library is static, so it has to be emptied after each test.
 * Because playback, fades, cooldowns and queued plays advance with the frames, most checks depend
 * on the exact sum of the steps before them.
 */
#include "dialogs/audio/audio_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "dialogs/audio/audio_collection.h"
#include "dialogs/audio/audio_collection_base.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/game_interaction_manager.h"
#include "dialogs/models/dialog.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// Five of these frames make up the 0.25 s cooldown, so the waits below can land clearly on either
// side of it.
constexpr float kDt = 0.05f;

// Makes a one-channel clip at 1000 samples per second, so the sample count is the length in
// milliseconds: 0.5 s gives 500 samples.
engine::AudioClipPtr Clip(const std::string& name, float seconds = 1) {
  return engine::AudioClip::Create(name, static_cast<int>(seconds * 1000), 1, 1000);
}

// A provider that answers later, as one that downloads would.
class LateProvider : public AudioCollectionBase {
 public:
  // Returning true only accepts the request. The manager therefore reports success while no clip
  // exists yet, which is the gap the late-answer test needs.
  bool GetClip(const std::string& clipName, PlayAction playAction) override {
    pending.push_back({clipName, std::move(playAction)});
    return true;
  }
  // Answers the oldest request first. The entry is copied out and erased before its callback runs,
  // so a callback that asks for another clip can add to the list without disturbing this one. At
  // least one request must be pending, since front() on an empty vector is undefined.
  void Answer(engine::AudioClipPtr clip) {
    auto request = pending.front();
    pending.erase(pending.begin());
    request.second(std::move(clip));
  }
  std::vector<std::pair<std::string, PlayAction>> pending;
};

class AudioManagerTest : public testsupport::EngineTest {
 protected:
  // The object is inactive while the component is added, which holds back waking until the dialog
  // volume is set. The first test relies on this: channel 0 must come up at 0.8 although no source
  // existed when the volume was given.
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject* object = engine::SceneObject::Create("Audio");
    object->SetActive(false);
    manager = object->AddComponent<AudioManager>();
    manager->SetDialogVolume(0.8f);
    object->SetActive(true);
  }
  // Call this before asking for a voice: with no registered provider the manager declines each
  // request.
  AudioCollection* Voices(std::vector<engine::AudioClipPtr> clips) {
    auto* voices = engine::SceneObject::Create("Voices")->AddComponent<AudioCollection>();
    voices->dialogAudio = std::move(clips);
    Frames(1, kDt);  // its start step registers it
    return voices;
  }
  // Dereferences without a check, so the index must be that of a living source, 0 to 6 with the
  // default count.
  engine::AudioSource& Ch(int index) const { return *manager->Channel(index); }
  // Adding a half before the cast rounds to the nearest frame. 0.3 / 0.05 may come out just under
  // 6 in floating point, and plain truncation would then run 5 frames.
  static void Step(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f), kDt); }

  AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, WakingMakesSevenUnpositionedChannelsWithTheDialogOneFirst) {
  engine::SceneObject* holder = engine::Scenes::Find("AudioSources");
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(manager->Sources().size(), 7u);
  for (int i = 0; i < 7; ++i) {
    engine::AudioSource& source = Ch(i);
    EXPECT_EQ(source.Owner().Name(), "AudioSource" + std::to_string(i));
    EXPECT_EQ(source.Owner().Parent(), holder);
    // No spatial blend and no doppler keep the sound the same wherever the object or the listener
    // is.
    EXPECT_EQ(source.spatialBlend(), 0);
    EXPECT_EQ(source.dopplerLevel(), 0);
    EXPECT_FALSE(source.filters().highPass.enabled || source.filters().lowPass.enabled ||
                 source.filters().distortion.enabled);
  }
  EXPECT_EQ(Ch(0).priority(), 0);
  EXPECT_FLOAT_EQ(Ch(0).volume(), 0.8f);
  // After waking, a new dialog volume has to reach the live source at once, not just the stored
  // value.
  manager->SetDialogVolume(0.5f);
  EXPECT_FLOAT_EQ(Ch(0).volume(), 0.5f);
}

// Seven sources less the four reserved channels leave three for effects, so the fourth clip gets
// null instead of cutting off a playing one.
TEST_F(AudioManagerTest, EffectsUseChannelsFourUpAndRefuseWhenAllAreBusy) {
  auto a = Clip("A"), b = Clip("B"), c = Clip("C"), d = Clip("D");
  EXPECT_EQ(manager->Play(a), manager->Channel(4));
  EXPECT_EQ(manager->Play(b), manager->Channel(5));
  EXPECT_EQ(manager->Play(c), manager->Channel(6));
  EXPECT_EQ(manager->Play(d), nullptr);
  EXPECT_EQ(manager->Play(nullptr), nullptr);
  // One warning in all: the null clip is logged, while the refusal of the fourth clip does not add
  // this message.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "AudioClip is null"), 1);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Ch(i).isPlaying());
}

TEST_F(AudioManagerTest, SameClipIsRefusedWithinTheCooldownAndWhileExclusive) {
  auto click = Clip("Click");
  ASSERT_NE(manager->Play(click), nullptr);
  Step(0.1f);
  EXPECT_EQ(manager->Play(click), nullptr);
  // The override skips the cooldown but does not restart the first play; the clip now sounds on
  // two channels at once.
  EXPECT_EQ(manager->Play(click, 1, false, false, true), manager->Channel(5));
  Step(0.2f);                                // the first is now 0.3 s in, the second 0.2 s
  EXPECT_EQ(manager->Play(click), nullptr);  // the second is still within its cooldown
  // At 0.4 s the plays are 0.4 s and 0.3 s old, both past the cooldown. The clip lasts 1 s, so
  // channels 4 and 5 are still busy and the third play lands on 6.
  Step(0.1f);
  EXPECT_EQ(manager->Play(click), manager->Channel(6));
  // Stopping goes by clip, not by channel, so all three copies end together.
  manager->Stop(click);
  for (int i = 4; i < 7; ++i) EXPECT_FALSE(Ch(i).isPlaying());

  auto alarm = Clip("Alarm", 2);
  ASSERT_NE(manager->Play(alarm, 1, false, true), nullptr);
  // One second is well past the cooldown, so only exclusivity can refuse the next play. After 2.1
  // s the 2 s clip has ended and the same call succeeds.
  Step(1);
  EXPECT_EQ(manager->Play(alarm, 1, false, true, true), nullptr);  // exclusive beats override
  Step(1.1f);
  EXPECT_NE(manager->Play(alarm, 1, false, true), nullptr);
}

// The clip lasts 0.5 s and the checks fall at 0.3, 0.8 and 1.3 s: before its end, after it, and
// later again to show that the callback does not repeat.
TEST_F(AudioManagerTest, CompletionRunsOnceTheEffectHasEnded) {
  int done = 0;
  ASSERT_NE(manager->Play(Clip("Ding", 0.5f), 1, false, false, false, [&] { ++done; }), nullptr);
  Step(0.3f);
  EXPECT_EQ(done, 0);
  Step(0.5f);
  EXPECT_EQ(done, 1);
  Step(0.5f);
  EXPECT_EQ(done, 1);
}

TEST_F(AudioManagerTest, FeedbackSoundsFollowTheirExclusivityAndMute) {
  struct Case {
    const char* name;
    // A pointer to member lets the loop put a fresh clip in the very setting that the play method
    // reads.
    engine::AudioClipPtr AudioManager::*clip;
    // Wrapped in a lambda because the methods differ in signature (the game event takes no volume)
    // and a member function pointer would lose the default arguments.
    std::function<engine::AudioSource*(AudioManager&)> play;
    bool exclusive;
    bool muteable;
  };
  const std::vector<Case> cases = {
      {"negative", &AudioManager::negativeScore, [](auto& m) { return m.PlayNegativeScore(); },
       true, true},
      {"veryNegative", &AudioManager::soundVeryNegativeScore,
       [](auto& m) { return m.PlayVeryNegativeScore(); }, true, true},
      {"positive", &AudioManager::positiveScore, [](auto& m) { return m.PlayPositiveScore(); },
       false, true},
      {"veryPositive", &AudioManager::soundVeryPositiveScore,
       [](auto& m) { return m.PlayVeryPositiveScore(); }, true, true},
      {"infobox", &AudioManager::infoboxSound, [](auto& m) { return m.PlayInfobox(); }, false,
       true},
      {"highlight", &AudioManager::soundMenuHighlight,
       [](auto& m) { return m.PlayMenuHighlight(); }, false, true},
      {"exclamation", &AudioManager::exclamation, [](auto& m) { return m.PlayExclamation(); },
       false, true},
      {"click", &AudioManager::buttonClick, [](auto& m) { return m.PlayButtonClick(); }, false,
       true},
      {"eyeContact", &AudioManager::soundEyeContact, [](auto& m) { return m.PlayEyeContact(); },
       false, true},
      {"objective", &AudioManager::soundObjectiveCleared,
       [](auto& m) { return m.PlayObjectiveCleared(); }, true, false},
      {"gameEvent", &AudioManager::soundMinimapEvent, [](auto& m) { return m.PlayGameEvent(); },
       true, false},
  };
  for (const Case& c : cases) {
    manager->*c.clip = Clip(c.name);
    manager->MuteFeedback = true;
    engine::AudioSource* muted = c.play(*manager);
    EXPECT_EQ(muted != nullptr, !c.muteable) << c.name;
    manager->MuteFeedback = false;
    // A sound that ignores the mute is already playing here. Calling it again would be refused by
    // its cooldown or exclusivity, so only the muted ones are played a second time.
    if (!muted) {
      ASSERT_NE(c.play(*manager), nullptr) << c.name;
    }
    EXPECT_EQ(manager->Channel(4)->clip(), manager->*c.clip) << c.name;
    Step(0.3f);  // past the cooldown, still playing
    // A sound that is not exclusive starts a second copy here. The stop by clip below ends both,
    // which frees channel 4 for the next case.
    EXPECT_EQ(c.play(*manager) == nullptr, c.exclusive) << c.name;
    manager->Stop(manager->*c.clip);
  }
}

TEST_F(AudioManagerTest, VoicePlaysOnTheDialogChannelWithTheTelephoneFilter) {
  // The clip's name ends in M while the requests below ask for "D1N2"; the collection still finds
  // it.
  Voices({Clip("D1N2M", 2)});
  LipsyncManager* lipsync = engine::SceneObject::Create("Captain")->AddComponent<LipsyncManager>();
  manager->PlayNarrator("D1N2");
  EXPECT_TRUE(Ch(1).isPlaying());
  ASSERT_TRUE(manager->PlayDialogPhrase("D1N2", AudioManager::FilterSet::Telephone, 0.5f, lipsync));
  EXPECT_TRUE(Ch(0).isPlaying());   // the data is there: it plays at once
  EXPECT_FALSE(Ch(1).isPlaying());  // the narrator gives way
  EXPECT_NEAR(Ch(0).time(), 0.5f, 1e-4f);
  // The speaker's mouth follows the dialog channel and the voice on it.
  EXPECT_EQ(lipsync->CurrentAudioSource(), &Ch(0));
  EXPECT_EQ(lipsync->CurrentAudioClip(), Ch(0).clip());
  const engine::AudioFilters& f = Ch(0).filters();
  EXPECT_TRUE(f.highPass.enabled && f.lowPass.enabled && f.distortion.enabled);
  EXPECT_FLOAT_EQ(f.highPass.cutoffFrequency, 300);
  EXPECT_FLOAT_EQ(f.lowPass.cutoffFrequency, 3000);
  EXPECT_FLOAT_EQ(f.distortion.level, 0.5f);
  EXPECT_TRUE(manager->IsPlayingDialogPhrase());
  // Starting at 0.5 s leaves 1.5 s of the 2 s clip, so 1.6 s is just enough for it to end.
  Step(1.6f);
  EXPECT_FALSE(manager->IsPlayingDialogPhrase());

  // The channel is reused from line to line, so a request without a filter has to switch off what
  // the telephone line left on.
  manager->PlayDialogPhrase("D1N2", AudioManager::FilterSet::None, 0, nullptr);
  EXPECT_FALSE(Ch(0).filters().highPass.enabled || Ch(0).filters().distortion.enabled);
  manager->PauseDialogPhrase();
  Step(0.5f);
  EXPECT_FALSE(Ch(0).isPlaying());
  manager->ResumeDialogPhrase();
  EXPECT_TRUE(Ch(0).isPlaying());
  manager->StopDialogPhrase();
  EXPECT_FALSE(manager->IsPlayingDialogPhrase());
}

// Separates two outcomes: a declined request returns false, while an accepted one that has nothing
// to play returns true and leaves the channel silent.
TEST_F(AudioManagerTest, VoiceRequestsThatCannotPlay) {
  // No provider: declined.
  EXPECT_FALSE(manager->PlayDialogPhrase("D1N2", AudioManager::FilterSet::None, 0, nullptr));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Failed to fetch requested clip!"), 1);
  EXPECT_FALSE(manager->IsPlayingDialogPhrase());
  EXPECT_FALSE(manager->PlayNarrator("D1N2"));

  Voices({Clip("Short", 1)});
  struct Case {
    const char* name;
    float startTime;
  };
  // "Short" lasts 1 s, so a start at 1.5 s lies past its end. In both cases the manager must also
  // not go on reporting a voice as waiting.
  for (const Case& c : {Case{"Missing", 0}, Case{"Short", 1.5f}}) {
    EXPECT_TRUE(
        manager->PlayDialogPhrase(c.name, AudioManager::FilterSet::None, c.startTime, nullptr))
        << c.name;
    EXPECT_FALSE(manager->IsPlayingDialogPhrase()) << c.name;
    EXPECT_FALSE(Ch(0).isPlaying()) << c.name;
  }
}

TEST_F(AudioManagerTest, VoiceWaitsForItsDataAtMostFiveSeconds) {
  auto loading = engine::AudioClip::Pending("Slow");
  auto never = engine::AudioClip::Pending("Never");
  auto* voices = Voices({loading, never});
  (void)voices;
  ASSERT_TRUE(manager->PlayDialogPhrase("Slow", AudioManager::FilterSet::None, 0, nullptr));
  Step(1);
  EXPECT_FALSE(Ch(0).isPlaying());
  EXPECT_TRUE(manager->IsPlayingDialogPhrase());  // waiting counts
  // Decoding a 1 s WAV into the pending clip stands in for its data arriving; the waiting voice
  // notices within the next frames.
  ASSERT_TRUE(loading->Decode(Clip("x", 1)->EncodeWav().Value()).IsOk());
  Step(0.1f);
  EXPECT_TRUE(Ch(0).isPlaying());
  manager->StopDialogPhrase();

  ASSERT_TRUE(manager->PlayDialogPhrase("Never", AudioManager::FilterSet::None, 0, nullptr));
  // 4.8 s is just short of the 5 s deadline, and the further 0.4 s brings the wait to 5.2 s, just
  // past it.
  Step(4.8f);
  EXPECT_FALSE(Ch(0).isPlaying());
  Step(0.4f);
  EXPECT_TRUE(Ch(0).isPlaying());  // played anyway once the deadline passed
  EXPECT_FALSE(manager->IsPlayingDialogPhrase() && !Ch(0).isPlaying());
}

TEST_F(AudioManagerTest, StoppedVoiceDoesNotStartWhenItsClipArrivesLater) {
  auto* late = engine::SceneObject::Create("Downloads")->AddComponent<LateProvider>();
  Frames(1, kDt);
  LipsyncManager* lipsync = engine::SceneObject::Create("Captain")->AddComponent<LipsyncManager>();
  ASSERT_TRUE(manager->PlayDialogPhrase("D1", AudioManager::FilterSet::None, 0, lipsync));
  // Stopping here cannot withdraw the callback the provider holds, so the late answer has to be
  // recognised as outdated when it comes.
  manager->StopDialogPhrase();
  late->Answer(Clip("D1"));
  Step(0.1f);
  EXPECT_FALSE(Ch(0).isPlaying());
  EXPECT_EQ(lipsync->CurrentAudioSource(), nullptr);  // nor does the mouth move

  // A newer line supersedes an older one that is still on its way.
  manager->PlayDialogPhrase("D2", AudioManager::FilterSet::None, 0, nullptr);
  // Both requests are now pending and are answered in order. D2 arrives first and must be ignored,
  // although the dialog channel is idle and could play it.
  manager->PlayDialogPhrase("D3", AudioManager::FilterSet::None, 0, nullptr);
  late->Answer(Clip("D2"));
  EXPECT_FALSE(Ch(0).isPlaying());
  late->Answer(Clip("D3"));
  ASSERT_TRUE(Ch(0).isPlaying());
  EXPECT_EQ(Ch(0).clip()->Name(), "D3");
}

// The hub with its dialog chooser and a library of two dialogs, of which only the briefing is
// registered for interaction.
class RecordedNarrationTest : public AudioManagerTest {
 protected:
  void SetUp() override {
    AudioManagerTest::SetUp();
    engine::SceneObject::Create("BrisdalSim")->AddComponent<BrisdalSim>();
    // Found anew, the hub makes its dialog chooser.
    hub = BrisdalSim::Instance();
    ASSERT_NE(hub, nullptr);
    // Matches the language of the phrases that the library's XML declares.
    hub->SetDialogLanguage("english");
    AddToLibrary(7, "7_Briefing", {3, 4});
    AddToLibrary(8, "8_Galley", {3});
    hub->GameInteractionManager()->AddDialog("7_Briefing", 1);
  }
  // The dialog cache is static and outlives the fixture; without clearing it, later tests would
  // see these dialogs.
  void TearDown() override {
    Dialogs::DialogCache::AllDialogs.clear();
    AudioManagerTest::TearDown();
  }
  // Builds a minimal dialog with each node as a root and parses it like real content. The ASSERT
  // returns from this helper only, so a parse failure does not by itself stop the calling SetUp.
  static void AddToLibrary(int id, const std::string& name, const std::vector<int>& nodes) {
    std::string xml = "<Dialog id=\"" + std::to_string(id) + "\"><Name>" + name +
                      "</Name><NPCs><NPC name=\"Captain\" gender=\"Male\"/></NPCs><Roots>";
    for (int node : nodes) {
      xml += "<DialogNode id=\"" + std::to_string(node) +
             "\" player=\"false\"><NPC name=\"Captain\" gender=\"Male\"/>"
             "<LanguageSpecifications><LanguageSpecification language=\"english\">"
             "<Phrase>Line</Phrase></LanguageSpecification></LanguageSpecifications></DialogNode>";
    }
    auto parsed = Dialogs::Models::DialogXml::Parse(xml + "</Roots></Dialog>", name);
    ASSERT_TRUE(parsed) << parsed.Error();
    Dialogs::DialogCache::AllDialogs.push_back(*parsed);
    Dialogs::DialogCache::ResolveDialogs();
  }

  BrisdalSim* hub = nullptr;
};

TEST_F(RecordedNarrationTest, TheRecordedLinePlaysOnTheNarratorChannel) {
  Voices({Clip("D7F3", 4), Clip("D7F4", 2)});
  // A fade asked for earlier must not carry over into the new narration, hence the check for full
  // volume below.
  manager->FadeOutNarrator();
  // Dialog 7 and node 4 lead to the clip "D7F4". The clip for node 3 is there too, so picking the
  // wrong node would show.
  engine::AudioSource* narrator = manager->PlayNarratorFromRecordedDialog(7, 4);
  ASSERT_NE(narrator, nullptr);
  EXPECT_EQ(narrator, manager->Channel(AudioManager::c_narratorIndex));
  ASSERT_NE(narrator->clip(), nullptr);
  EXPECT_EQ(narrator->clip()->Name(), "D7F4");
  EXPECT_TRUE(narrator->isPlaying());
  EXPECT_FLOAT_EQ(narrator->volume(), 1.0f);
  EXPECT_FALSE(Ch(AudioManager::c_dialogIndex).isPlaying());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(RecordedNarrationTest, AMissingDialogOrNodeIsNamedAndNothingPlays) {
  // A clip for dialog 8 is supplied, so its failure can only come from the missing registration
  // and not from a missing voice.
  Voices({Clip("D7F3", 4), Clip("D8F3", 4)});
  struct Case {
    int dialog;
    int node;
    const char* error;
  };
  const Case cases[] = {
      {8, 3, "dialog 8 is not found"},  // in the library, but not registered for interaction
      {99, 3, "dialog 99 is not found"},
      {7, 5, "dialogNode 5 is not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Clearing the log makes the count of one apply to the current case alone.
    log.Clear();
    EXPECT_EQ(manager->PlayNarratorFromRecordedDialog(c.dialog, c.node), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.error), 1);
    EXPECT_FALSE(Ch(AudioManager::c_narratorIndex).isPlaying());
  }
  // Without the hub's chooser no dialog is registered at all.
  hub->SetGameInteractionManager(nullptr);
  EXPECT_EQ(manager->PlayNarratorFromRecordedDialog(7, 3), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "dialog 7 is not found"), 1);
}

// Dialog 7 and node 3 both exist, so the lookup succeeds and the null comes from the declined clip
// request.
TEST_F(RecordedNarrationTest, ADeclinedClipGivesNoChannel) {
  // No clip provider in the scene: every request is declined.
  EXPECT_EQ(manager->PlayNarratorFromRecordedDialog(7, 3), nullptr);
  EXPECT_FALSE(Ch(AudioManager::c_narratorIndex).isPlaying());
}

TEST_F(AudioManagerTest, NarratorFadesOutOverASecondAndKeepsPlaying) {
  Voices({Clip("Intro", 5)});
  ASSERT_TRUE(manager->PlayNarrator("Intro"));
  EXPECT_TRUE(manager->IsPlayingNarrator());
  EXPECT_FALSE(manager->FadingNarrator());
  manager->FadeOutNarrator();
  EXPECT_TRUE(manager->FadingNarrator());
  Step(0.5f);
  // The tolerance of 0.06 is a little over one frame's share of a one-second fade, 0.05, so the
  // exact frame in which it begins does not matter.
  EXPECT_NEAR(Ch(1).volume(), 0.55f, 0.06f);
  Step(0.6f);
  EXPECT_FLOAT_EQ(Ch(1).volume(), 0.0f);
  EXPECT_TRUE(Ch(1).isPlaying());
  EXPECT_TRUE(manager->FadingNarrator());  // silent counts as fading
  manager->FadeOutNarrator();              // already silent: nothing starts
  Step(0.1f);
  EXPECT_FLOAT_EQ(Ch(1).volume(), 0.0f);
  // Starting a narration ends the faded state and restores full volume; otherwise it would play
  // silently.
  manager->PlayNarrator("Intro");
  EXPECT_FLOAT_EQ(Ch(1).volume(), 1.0f);
  manager->StopNarrator();
  EXPECT_FALSE(manager->IsPlayingNarrator());
}

TEST_F(AudioManagerTest, AmbienceAlternatesChannelsAndCrossFades) {
  manager->AudioNameVolumeList = {{Clip("Engine", 3), "engine", 0.6f},
                                  {Clip("Galley", 3), "galley", 0.4f}};
  manager->MuteAll = true;
  manager->PlayAmbienceByname("engine");
  EXPECT_TRUE(manager->AmbienceChannelOne());  // flipped even while muted
  EXPECT_FALSE(Ch(3).isPlaying());
  manager->MuteAll = false;

  manager->PlayAmbienceByname("engine");  // back to channel 2
  EXPECT_FALSE(manager->AmbienceChannelOne());
  EXPECT_TRUE(Ch(2).isPlaying());
  EXPECT_TRUE(Ch(2).loop());
  EXPECT_FLOAT_EQ(Ch(2).volume(), 0.6f);
  // The explicit 0.9 replaces the entry's own 0.4.
  manager->PlayAmbienceByname("galley", false, 1, 0.9f);
  EXPECT_TRUE(Ch(3).isPlaying());
  EXPECT_FLOAT_EQ(Ch(3).volume(), 0.9f);
  EXPECT_TRUE(Ch(2).isPlaying());  // without a cross-fade the other keeps playing

  manager->PlayAmbienceByname("engine", true, 1);  // channel 2 fades in, 3 fades out
  EXPECT_FLOAT_EQ(Ch(2).volume(), 0.0f);
  Step(0.5f);  // the library's default ease: three quarters of the change at half time
  // Channel 2 has risen by three quarters of 0.6, to 0.45, and channel 3 has a quarter of its 0.9
  // left, 0.225.
  EXPECT_NEAR(Ch(2).volume(), 0.45f, 0.01f);
  EXPECT_NEAR(Ch(3).volume(), 0.225f, 0.01f);
  Step(0.6f);
  EXPECT_FLOAT_EQ(Ch(2).volume(), 0.6f);
  EXPECT_FALSE(Ch(3).isPlaying());
  // The second argument stops both ambience channels, whichever one the first selects.
  manager->StopAmbiance(false, true);
  EXPECT_FALSE(Ch(2).isPlaying());
}

// Channel 3 starts fading out at 0.2 s, which would end at 1.2 s, and is taken for a new fade-in
// at 0.4 s. The check at 1.9 s lies beyond both, so an old fade-out left running would have
// silenced or stopped the new ambience by then.
TEST_F(AudioManagerTest, QuickSecondCrossFadeKeepsTheNewAmbience) {
  manager->AudioNameVolumeList = {{Clip("Engine", 3), "engine", 0.6f},
                                  {Clip("Galley", 3), "galley", 0.4f}};
  manager->PlayAmbienceByname("engine", true, 1);  // channel 3 fades in
  Step(0.2f);
  manager->PlayAmbienceByname("galley", true, 1);  // channel 2 in, channel 3 out
  Step(0.2f);
  manager->PlayAmbienceByname("engine", true, 1);  // channel 3 in again, before its fade-out ended
  Step(1.5f);
  EXPECT_TRUE(Ch(3).isPlaying());
  EXPECT_FLOAT_EQ(Ch(3).volume(), 0.6f);
  EXPECT_FALSE(Ch(2).isPlaying());
  EXPECT_EQ(manager->GetClipByName("galley"), manager->AudioNameVolumeList[1].AudioClip);
  // Lookup is by call name and case-sensitive: "Galley" is the name of the clip itself, yet it
  // finds nothing.
  EXPECT_EQ(manager->GetClipByName("Galley"), nullptr);
}

TEST_F(AudioManagerTest, NamedSoundsPlayAtTheirVolumeUnlessMuted) {
  manager->AudioNameVolumeList = {{Clip("Horn"), "horn", 0.3f}};
  engine::AudioSource* source = manager->PlayClipByName("horn");
  ASSERT_NE(source, nullptr);
  EXPECT_FLOAT_EQ(source->volume(), 0.3f);
  EXPECT_EQ(manager->PlayClipByName("siren"), nullptr);
  // Without this stop the cooldown could refuse the next play too, and the null would say nothing
  // about the mute.
  manager->Stop(manager->AudioNameVolumeList[0].AudioClip);
  manager->MuteAll = true;
  EXPECT_EQ(manager->PlayClipByName("horn"), nullptr);
  EXPECT_NE(manager->Play(Clip("Other")), nullptr);  // Play itself is never muted
}

TEST_F(AudioManagerTest, QueuedPlaysWaitForTheirChannel) {
  manager->AudioNameVolumeList = {{Clip("Engine", 10), "engine", 1}};
  manager->PlayAmbienceByname("engine");  // channel 3
  // Blocked from the start, because the ambience on channel 3 counts as busy for a play that
  // accepts any channel.
  manager->AfterChannel(AudioManager::c_allChannels, Clip("Any"), 1, false, false);
  manager->AfterChannel(1, Clip("Narration", 0.5f), 0.7f, false, false);
  manager->AfterChannel(9, Clip("Nowhere"), 1, false, false);
  Step(0.1f);
  // The narrator channel was free; the channel that does not exist is dropped.
  EXPECT_TRUE(Ch(1).isPlaying());
  EXPECT_FLOAT_EQ(Ch(1).volume(), 0.7f);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no such channel"), 1);
  ASSERT_EQ(manager->QueuedPlays().size(), 1u);  // waits for channel 3's ambience
  // True selects the second ambience channel, 3, which is the one holding up the queued play.
  manager->StopAmbiance(true);
  manager->PlayAmbienceByname("engine");  // now on channel 2, which does not hold it up
  Step(0.5f);
  EXPECT_TRUE(manager->QueuedPlays().empty());
  EXPECT_EQ(Ch(4).clip()->Name(), "Any");
}

TEST_F(AudioManagerTest, TimedPlayTakesTheFirstIdleSourceAndStopsItLater) {
  auto hum = Clip("Hum", 0.5f);
  // The clip is shorter than the time asked for, so it must loop: at 1.0 s it would have ended
  // twice over, and at 1.3 s the 1.2 s limit has passed.
  manager->PlayForSeconds(hum, 1.2f, 0.5f);
  EXPECT_TRUE(Ch(0).isPlaying());  // all channels count, the dialog one first
  EXPECT_TRUE(Ch(0).loop());
  Step(1.0f);
  EXPECT_TRUE(Ch(0).isPlaying());
  Step(0.3f);
  EXPECT_FALSE(Ch(0).isPlaying());
  EXPECT_FLOAT_EQ(Ch(0).time(), 0.0f);
  manager->PlayForSeconds(nullptr, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "AudioClip is null"), 1);
}

}  // namespace
}  // namespace Core
