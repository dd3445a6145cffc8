/*
 * Checks how a character talks, takes dialogs, shows icons, joins a storyline and follows its
 * voice. The fixture puts a Character on a new object, and the tests either call methods directly
 * or step the engine with Frames, which tells work done at once from work done on a later frame.
 * Results are read from the components' state and from the captured log. The dialog library is
 * static and outlives a test, so the fixture empties it on the way out.
 */
#include "characters/character.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/settings.h"
#include "characters/character_icons.h"
#include "characters/lipsync_manager.h"
#include "characters/npc_tags.h"
#include "characters/spawn_point.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/game_action.h"
#include "dialogs/game_action_container.h"
#include "dialogs/models/dialog.h"
#include "dialogs/storyline.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// A spawn action that only records the owner it is given.
class RecordedAction : public Dialogs::GameAction {
 public:
  std::string_view ElementName() const override { return "Recorded"; }
};

class CharacterTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    object = engine::SceneObject::Create("Cook");
    cook = object->AddComponent<Character>();
    // The archetype shows up in brackets in the log line that the CanTalk test expects, "Cook
    // [Chef]".
    cook->SetArchetype("Chef");
  }
  void TearDown() override {
    Dialogs::DialogCache::AllDialogs.clear();
    EngineTest::TearDown();
  }
  // A dialog in the library with one spawn action; the action is returned.
  RecordedAction* AddDialog(const std::string& name) {
    auto dialog = std::make_shared<Dialogs::Models::Dialog>();
    dialog->Name = name;
    auto action = std::make_unique<RecordedAction>();
    // The raw pointer is taken before the move empties the unique_ptr; it stays valid only as long
    // as the dialog that now owns the action.
    RecordedAction* raw = action.get();
    dialog->Meta.SpawnGameActions.push_back(std::move(action));
    Dialogs::DialogCache::AllDialogs.push_back(dialog);
    return raw;
  }
  // Counts the tags instead of looking for one, so that a duplicate would show as 2.
  int WantToTalkTags() const {
    return static_cast<int>(std::count(cook->Tags.begin(), cook->Tags.end(), "WantToTalk"));
  }
  engine::SceneObject* object = nullptr;
  Character* cook = nullptr;
};

TEST_F(CharacterTest, CanTalkFollowsTheFlagAndTheWantToTalkTag) {
  EXPECT_FALSE(cook->CanTalk());
  // The tag is pushed straight into the list while the flag is still off, so the SetCanTalk(false)
  // below has to remove a tag that SetCanTalk never added.
  cook->Tags.push_back(NPCTags::WANT_TO_TALK);
  EXPECT_TRUE(cook->CanTalk()) << "the tag alone lets the character talk";
  cook->SetCanTalk(false);
  EXPECT_FALSE(cook->CanTalk());
  EXPECT_EQ(WantToTalkTags(), 0);

  cook->SetCanTalk(true);
  EXPECT_TRUE(cook->CanTalk());
  EXPECT_EQ(WantToTalkTags(), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "SETTING CANTALK ON: Cook [Chef]"), 1);
  cook->SetCanTalk(true);
  EXPECT_EQ(WantToTalkTags(), 1) << "no second tag";
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "SETTING CANTALK ON"), 1) << "no second line";

  // Talking is switched off first so that the next call is a real change; a repeated call would
  // log nothing even with debug on.
  cook->SetCanTalk(false);
  cook->debug = false;
  cook->SetCanTalk(true);
  EXPECT_EQ(WantToTalkTags(), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "SETTING CANTALK ON"), 1) << "quiet without debug";
}

TEST_F(CharacterTest, EnableDialogForcesOnlyAKnownDialogAndDisableKeepsIt) {
  RecordedAction* spawn = AddDialog("Galley");
  struct Case {
    const char* name;
    bool forces;
  };
  // "Galley" has to come last: the spawn action's owner is not cleared between passes, and the
  // checks after the loop use the override this case leaves behind.
  for (const Case& c : {Case{"", false}, Case{"Nowhere", false}, Case{"Galley", true}}) {
    SCOPED_TRACE(c.name);
    cook->DialogForOverride.reset();
    cook->SetCanTalk(false);
    cook->EnableDialog(c.name);
    EXPECT_TRUE(cook->CanTalk());
    EXPECT_EQ(cook->DialogForOverride != nullptr, c.forces);
    EXPECT_EQ(spawn->Owner.Get() == object, c.forces) << "spawn actions run on the character";
  }
  EXPECT_TRUE(log.Contains("EnabledDialog")) << "an empty name is warned about";
  cook->DisableDialog();
  EXPECT_FALSE(cook->CanTalk());
  ASSERT_NE(cook->DialogForOverride, nullptr);
  EXPECT_EQ(cook->DialogForOverride->Name, "Galley");
}

TEST_F(CharacterTest, EnableDialogReadsTheLibraryWhenNothingHasReadItYet) {
  const std::filesystem::path previous = engine::Resources::ContentRoot();
  engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
  // An empty library is what makes EnableDialog read the content itself. The name it is asked for,
  // "114_GalleyCook", carries a prefix that the found dialog's Name does not have.
  Dialogs::DialogCache::AllDialogs.clear();
  cook->EnableDialog("114_GalleyCook");
  EXPECT_FALSE(Dialogs::DialogCache::AllDialogs.empty());
  ASSERT_NE(cook->DialogForOverride, nullptr);
  EXPECT_EQ(cook->DialogForOverride->Name, "GalleyCook");
  Dialogs::DialogCache::AllDialogs.clear();
  engine::Resources::SetContentRoot(previous);
}

TEST_F(CharacterTest, ProcessTagWithoutMindsetsChangesNothing) {
  cook->Tags = {"Working"};
  cook->ProcessTag("mood_up");
  EXPECT_EQ(cook->Tags, std::vector<std::string>{"Working"});
  EXPECT_EQ(cook->Mindsets(), nullptr);
}

TEST_F(CharacterTest, IconsStartHiddenAndShowByName) {
  engine::SceneObject* iconsObject = engine::SceneObject::Create("Icons");
  engine::SceneObject* talk = engine::SceneObject::Create(CharacterIcons::TALK);
  engine::SceneObject* thumb = engine::SceneObject::Create(CharacterIcons::THUMB_UP);
  talk->SetParent(iconsObject);
  thumb->SetParent(iconsObject);
  iconsObject->SetParent(object);
  // The icon objects are already children when the component is added, and no frame runs before
  // the checks, so hiding them has to happen within AddComponent.
  auto* icons = iconsObject->AddComponent<CharacterIcons>();
  EXPECT_FALSE(talk->activeSelf());
  EXPECT_FALSE(thumb->activeSelf());

  auto* mate = engine::SceneObject::Create("Mate");
  // The icons move under the new object before its Character is added, so they are there for a
  // lookup made at that moment.
  iconsObject->SetParent(mate);
  EXPECT_EQ(mate->AddComponent<Character>()->Icons(), icons) << "found among the children";

  icons->ShowIcon("nothing", true);
  EXPECT_FALSE(talk->activeSelf());
  EXPECT_FALSE(thumb->activeSelf());
  icons->ShowIcon(CharacterIcons::TALK, true);
  EXPECT_TRUE(talk->activeSelf());
  EXPECT_FALSE(thumb->activeSelf());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Object not active"), 0);

  // The talk icon was left on above, so the call on the inactive parent has something to switch
  // off as well as a warning to log.
  iconsObject->SetActive(false);
  icons->ShowIcon(CharacterIcons::TALK, false);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Object not active"), 1);
  EXPECT_FALSE(talk->activeSelf()) << "changed after the warning";
}

TEST_F(CharacterTest, ASpawnPointIsHiddenInPlay) {
  engine::SceneObject* marker = engine::SceneObject::Create("Spawn");
  auto* renderer = marker->AddComponent<engine::Renderer>();
  marker->AddComponent<SpawnPoint>();
  EXPECT_TRUE(renderer->enabled());
  // The renderer is still enabled right after SpawnPoint is added; the first frame is what hides
  // it.
  Frames(1);
  EXPECT_FALSE(renderer->enabled());
}

TEST_F(CharacterTest, StartsWithoutAHubSayingThereIsNoStoryToJoin) {
  Frames(1);
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "Cook: no storyline to register with"), 1);
}

TEST_F(CharacterTest, JoinsTheHubsStorylineWhenItsSceneStarts) {
  engine::SceneObject* hubObject = engine::SceneObject::Create("BrisdalSim");
  hubObject->AddComponent<Settings>();
  hubObject->AddComponent<BrisdalSim>();
  engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
  auto* story = engine::SceneObject::Create("Story")->AddComponent<Storyline>();
  // The cook was created in SetUp, before the hub and the story, yet it joins because registration
  // waits for this first frame, when all of them exist. A size of 1 also rules out registering
  // twice.
  Frames(1);
  const Storyline::CharacterList& listed = story->AllVisitors();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].Get(), cook);
}

TEST_F(CharacterTest, TalksWhileTheVoiceHandedToItsLipsyncPlays) {
  EXPECT_FALSE(cook->IsTalking()) << "no lip-sync";
  auto* lips = object->AddComponent<LipsyncManager>();
  auto* voice = object->AddComponent<engine::AudioSource>();
  auto line = engine::AudioClip::Create("C1", 500, 1, 1000);  // half a second
  voice->SetClip(line);
  lips->StartLipsync(voice);
  Frames(1);
  EXPECT_FALSE(cook->IsTalking()) << "handed over but not playing";

  voice->Play();
  Frames(1);
  EXPECT_TRUE(cook->IsTalking());
  // The clip lasts 0.5 s, so 40 frames run past its end only while a frame is longer than 12.5 ms
  // (0.5 / 40).
  Frames(40);  // past the clip's end
  EXPECT_FALSE(cook->IsTalking());

  // Another clip on the same source is not the voice that was handed over.
  voice->SetClip(engine::AudioClip::Create("C2", 500, 1, 1000));
  voice->Play();
  Frames(1);
  EXPECT_FALSE(cook->IsTalking());
  // The source is the same as before; handing it over again is what makes the lip-sync accept the
  // clip it holds now.
  lips->StartLipsync(voice);
  Frames(1);
  EXPECT_TRUE(cook->IsTalking());
  engine::Destroy(voice);
  // Destruction is deferred, so the second frame is the first one to run entirely without the
  // source.
  Frames(2);  // gone at the end of the first
  EXPECT_FALSE(cook->IsTalking()) << "the source is gone";
}

}  // namespace
}  // namespace Core
