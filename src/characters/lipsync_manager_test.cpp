#include "characters/lipsync_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogs/audio/audio_collection.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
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
