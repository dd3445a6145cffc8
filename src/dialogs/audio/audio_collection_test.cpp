/*
 * Checks name matching, the answers a provider gives, which provider is current, and the upkeep of
 * the clip list. Ask records a provider's return value together with its callbacks, so that a
 * declined request, a null clip and a found clip can be told apart. Collections are made without
 * running a frame; tests that need a registered provider run one themselves.
 */
#include "dialogs/audio/audio_collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/audio/dummy_audio_clip_provider.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

engine::AudioClipPtr Clip(const std::string& name) {
  return engine::AudioClip::Create(name, 100, 1, 1000);
}

// Turns a list into names, with empty slots marked, so a whole list can be compared in one
// expectation.
std::vector<std::string> Names(const std::vector<engine::AudioClipPtr>& clips) {
  std::vector<std::string> out;
  for (const auto& c : clips) out.push_back(c ? c->Name() : "(empty)");
  return out;
}

class AudioCollectionTest : public testsupport::EngineTest {
 protected:
  // The component has not started when this returns, so it is not yet the current provider.
  AudioCollection* Make(std::vector<engine::AudioClipPtr> clips,
                        const std::string& name = "Voices") {
    auto* collection = engine::SceneObject::Create(name)->AddComponent<AudioCollection>();
    collection->dialogAudio = std::move(clips);
    return collection;
  }
  // Asks a provider; the answer and what came back, if anything.
  struct Answer {
    bool accepted;
    // Counts the callbacks, since a null clip alone could mean either a callback with null or no
    // callback.
    int calls;
    engine::AudioClipPtr clip;
  };
  // The callback writes to a local by reference, so this suits only providers that call back
  // before GetClip returns.
  static Answer Ask(IAudioClipProvider& provider, const std::string& name) {
    Answer answer{false, 0, nullptr};
    answer.accepted = provider.GetClip(name, [&](engine::AudioClipPtr clip) {
      ++answer.calls;
      answer.clip = std::move(clip);
    });
    return answer;
  }
};

TEST(AudioCollectionNameTest, VoiceVariantLettersAreDroppedOnlyInUpperCase) {
  struct Case {
    const char* requested;
    const char* clip;
    bool match;
  };
  // The cases cover case differences, a variant letter on either side, lower-case letters that are
  // not variants, empty names, and two different variants of one name, which do not match.
  const std::vector<Case> cases = {
      {"D12F3", "D12F3", true},   {"d12f3", "D12F3", true},    {"D12F3", "D12F3M", true},
      {"D12F3", "D12F3K", true},  {"d12f3K", "D12F3", true},   {"D12F3M", "d12f3", true},
      {"D12F3", "D12F3m", false}, {"D12F3k", "D12F3", false},  {"D12F3", "D12F", false},
      {"", "D12F3", false},       {"D12F3", "", false},        {"", "", false},
      {"M", "", false},           {"D12F3M", "D12F3K", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AudioCollection::IsCorrectFile(c.requested, c.clip), c.match)
        << '"' << c.requested << "\" vs \"" << c.clip << '"';
  }
}

TEST_F(AudioCollectionTest, ServesTheFirstMatchingClipAndAcceptsUnknownNames) {
  // The empty first slot must be passed over, and "A" comes before "AM", so the exact name is
  // served.
  auto* collection = Make({nullptr, Clip("A"), Clip("AM"), Clip("B")});
  Answer a = Ask(*collection, "A");
  EXPECT_TRUE(a.accepted);
  EXPECT_EQ(a.calls, 1);
  ASSERT_TRUE(a.clip);
  EXPECT_EQ(a.clip->Name(), "A");

  auto* reversed = Make({Clip("AM"), Clip("A")});
  // With the order turned round the variant is found first: list order counts for more than an
  // exact match.
  EXPECT_EQ(Ask(*reversed, "A").clip->Name(), "AM");

  Answer missing = Ask(*collection, "Nobody");
  EXPECT_TRUE(missing.accepted);
  EXPECT_EQ(missing.calls, 1);
  EXPECT_EQ(missing.clip, nullptr);
  // Callers that only ask whether requests are served pass no callback.
  EXPECT_TRUE(collection->GetClip("A", nullptr));
}

TEST_F(AudioCollectionTest, DummyProviderDeclinesWithoutCallingBack) {
  DummyAudioClipProvider dummy;
  Answer a = Ask(dummy, "A");
  EXPECT_FALSE(a.accepted);
  EXPECT_EQ(a.calls, 0);
}

TEST_F(AudioCollectionTest, ProviderThatStartedLastIsCurrentWhileItLives) {
  // Nothing is registered yet, so the declining stand-by provider answers.
  EXPECT_FALSE(Ask(AudioCollectionBase::Current(), "A").accepted);
  auto* first = Make({Clip("A")}, "First");
  auto* second = Make({Clip("AM")}, "Second");
  EXPECT_FALSE(Ask(AudioCollectionBase::Current(), "A").accepted);  // none has started yet
  // The frame runs both start steps, and the second collection, which registers last, becomes
  // current.
  Frames(1);
  EXPECT_EQ(&AudioCollectionBase::Current(), static_cast<IAudioClipProvider*>(second));
  engine::Destroy(&second->Owner());
  // The frame after Destroy lets the removal take effect before the current provider is asked for
  // again.
  Frames(1);
  // The one that went is not replaced by the earlier one: no provider now.
  EXPECT_NE(&AudioCollectionBase::Current(), static_cast<IAudioClipProvider*>(first));
  EXPECT_FALSE(Ask(AudioCollectionBase::Current(), "A").accepted);
}

TEST_F(AudioCollectionTest, RemoveOldestDuplicateKeepsFirstPlacesWithTheLastClips) {
  auto x1 = Clip("X"), y1 = Clip("Y"), x2 = Clip("X"), y2 = Clip("Y");
  auto* collection = Make({x1, y1, x2, nullptr, y2});
  collection->RemoveOldestDuplicate();
  ASSERT_EQ(collection->dialogAudio.size(), 2u);
  // Clips are compared by identity, because the old and the new clip of a pair have the same name.
  EXPECT_EQ(collection->dialogAudio[0], x2);
  EXPECT_EQ(collection->dialogAudio[1], y2);
  // One report for X and one for Y; the empty entry is dropped without any.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, " has duplicates: "), 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "will be replaced by"), 2);
}

TEST_F(AudioCollectionTest, CheckDuplicatesReportsWithoutChangingAndRefreshDropsEmpties) {
  auto* collection = Make({Clip("X"), nullptr, Clip("Y"), Clip("X"), nullptr});
  collection->CheckDuplicates();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "X has duplicates: "), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "In use"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Will not played"), 1);
  // All five entries are still there, so the check only reports.
  EXPECT_EQ(collection->dialogAudio.size(), 5u);
  collection->RefreshList();
  // The second X stays, as RefreshList removes empty entries and leaves duplicates alone.
  EXPECT_EQ(Names(collection->dialogAudio), (std::vector<std::string>{"X", "Y", "X"}));
}

}  // namespace
}  // namespace Core
