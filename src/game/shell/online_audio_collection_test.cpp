/*
 * Checks OnlineAudioCollection against a real HTTP exchange on a loopback server. The fixture
 * serves one generated WAV under the format folder and points the collection at the server. The
 * tests then request clips by name and step frames until loading has ended, or switch audio off
 * and on around a request.
 */
#include "game/shell/online_audio_collection.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

namespace Core::Audio {
namespace {

class OnlineAudioCollectionTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto wav = engine::AudioClip::Create("hello", 800, 1, 8000)->EncodeWav();
    ASSERT_TRUE(wav);
    // The handler captures this string by value, so it still has the bytes after SetUp has
    // returned.
    const std::string bytes(wav->begin(), wav->end());
    server.Server().Get("/voices/mp3/hello.mp3",
                        [bytes](const httplib::Request&, httplib::Response& res) {
                          res.set_content(bytes, "audio/mpeg");
                        });
    ASSERT_NE(server.Start(), 0);
    engine::Scenes::CreateScene("Voices");
    collection = engine::SceneObject::Create("Audio")->AddComponent<OnlineAudioCollection>();
    // The address can be built only once the server has started. The collection adds the rest:
    // "/voices", then "/mp3", then "/hello.mp3".
    collection->audioLocationURL = server.Url("/voices");
    Frames(1);
  }

  testsupport::LoopbackServer server;
  OnlineAudioCollection* collection = nullptr;
};

TEST_F(OnlineAudioCollectionTest, ClipsAreStreamedByNameBelowTheFormatFolder) {
  EXPECT_EQ(collection->format, "mp3");
  EXPECT_EQ(&AudioCollectionBase::Current(), collection);
  bool played = false;
  EXPECT_FALSE(collection->GetClip("hello", [&](engine::AudioClipPtr) { played = true; }))
      << "the named request with a play action keeps the base's answer";
  EXPECT_FALSE(played);

  auto clip = collection->GetClip("hello");
  ASSERT_NE(clip, nullptr);
  auto missing = collection->GetClip("absent");
  // An absent name also yields a clip object; its failure shows only in the load state, so both
  // clips must leave Loading before the checks.
  ASSERT_TRUE(RunFrames([&] {
    return clip->LoadState() != engine::AudioDataLoadState::Loading &&
           missing->LoadState() != engine::AudioDataLoadState::Loading;
  }));
  EXPECT_EQ(clip->LoadState(), engine::AudioDataLoadState::Loaded);
  EXPECT_EQ(missing->LoadState(), engine::AudioDataLoadState::Failed);
  EXPECT_TRUE(log.Contains(" / voices / mp3 / hello.mp3"));
}

TEST_F(OnlineAudioCollectionTest, NoClipWhileAudioIsOff) {
  collection->ToggleAudio();
  EXPECT_EQ(collection->GetClip("hello"), nullptr);
  collection->ToggleAudio();
  EXPECT_NE(collection->GetClip("hello"), nullptr);
}

}  // namespace
}  // namespace Core::Audio
