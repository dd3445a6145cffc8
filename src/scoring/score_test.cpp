/*
 * Checks the score catalogue, the lookup by key, the text and delivery of a change, and the
 * particles and sounds a change sets off. The catalogue and text tests run without the engine
 * fixture; the lookup tests use its captured log, the message tests add a carrier with a bus, and
 * the effect tests add particle templates and an audio manager. Effects are observed from outside:
 * after CauseEffect the scene is searched for cloned particle systems and the audio manager's
 * sources for one that is playing.
 */
#include "scoring/score.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "app/string_extensions.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "foundation/effects/generator_particle_effect.h"
#include "scoring/score_modificator.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using MessageSystem::Message;
using MessageSystem::MessageData;

using Handler = void (*)(const ScoreModificator&);

// std::function::target gives a pointer when the stored callable has exactly the type asked for. A
// score without an effect therefore yields null, and so would one holding a capturing lambda.
Handler HandlerOf(const Score& score) {
  const Handler* target = score.Effect().target<Handler>();
  return target ? *target : nullptr;
}

TEST(ScoreCatalogueTest, HoldsEachKeyOnceWithItsHandlerAndEveryAccessorFindsItsOwnKey) {
  const std::vector<const Score*>& all = Score::All();
  ASSERT_EQ(all.size(), 132u);
  EXPECT_EQ(all.front()->Name(), "eye_contact");
  EXPECT_EQ(all.back()->Name(), "CadetRelation");
  std::set<std::string> keys;
  // insert reports false for a key already in the set, so a duplicate fails under its own name.
  for (const Score* score : all) EXPECT_TRUE(keys.insert(score->Name()).second) << score->Name();

// The catalogue macro expands this once per entry, so a new entry is checked without an edit here.
// The pointers are compared, not the names: accessor and lookup must give the same object.
#define CHECK_ACCESSOR(accessor, key, effect) \
  EXPECT_EQ(Score::accessor(), Score::GetScoreForName(key)) << #accessor;
  CORE_SCORE_CATALOGUE(CHECK_ACCESSOR)
#undef CHECK_ACCESSOR

  struct Group {
    Handler handler;
    int size;
  };
  // The sizes add up to the whole catalogue: 1 + 7 + 1 + 1 + 74 + 24 + 24 = 132. Moving a score to
  // another handler changes two of them; adding a score changes one of them and the total above.
  // The null group counts the scores without an effect.
  const std::vector<Group> groups = {
      {&Score::s_greetingEffect, 1},
      {&Score::s_moneyEffect, 7},
      {&Score::s_starBurstEffect, 1},
      {&Score::s_starEffect, 1},
      {&Score::s_smiliesEffect, 74},
      {&Score::s_satisfactionNoParticleEffect, 24},
      {nullptr, 24},
  };
  for (const Group& group : groups) {
    int size = 0;
    for (const Score* score : all) size += HandlerOf(*score) == group.handler ? 1 : 0;
    EXPECT_EQ(size, group.size) << "handler group of " << group.size;
  }
}

TEST(ScoreCatalogueTest, AccessorsThatAreNotTheKeyInUpperCase) {
  // Lookup matches the key text exactly, so the spellings here matter, unusual ones included:
  // INFORMATIVE has the key "infomative". The literal for HOFLIGHET is split because a hex escape
  // takes in every hex digit that follows it, and the f of "flighet" is one.
  const std::vector<std::pair<const Score*, std::string>> cases = {
      {Score::LOSS(), "losses"},
      {Score::OPEN_QUESTIONS(), "open_question"},
      {Score::UNPROFESSIONAL_RISKS(), "unprofessional_risk"},
      {Score::INFORMATIVE(), "infomative"},
      {Score::HOFLIGHET(),
       "h\xc3\xb8"
       "flighet"},
      {Score::FOREBYGGING_INFORMATIV(), "fallforebygging_informativ"},
      {Score::FOREBYGGING_PROSEDYRE(), "fallforebygging_prosedyre"},
      {Score::FOREBYGGING_TILTAK(), "fallforebygging_tiltak"},
      {Score::FALLFOREBYGGING(), "Fallforebygging"},
      {Score::TOLVANN_RELATION(), "Relation"},
      {Score::CAPTAIN_RELATION(), "CaptainRelation"},
      {Score::BOSUN_RELATION(), "BosunRelation"},
      {Score::CO_RELATION(), "CORelation"},
      {Score::CE_RELATION(), "CERelation"},
      {Score::LOOKOUT_RELATION(), "LookoutRelation"},
      {Score::COOK_RELATION(), "CookRelation"},
      {Score::CADET_RELATION(), "CadetRelation"},
      {Score::ToneOfVoice(), "toneofvoice"},
      {Score::Interest(), "interest"},
      {Score::OptimalOperation(), "optimalOperations"},
      {Score::Knowledge(), "knowledge"},
      {Score::RoundBonus(), "roundBonus"},
      {Score::KEEP_STORE_TIDY(), "keep_store_tidy"},
      {Score::SAFETY(), "safety"},
      {Score::INSPECTION(), "inspection"},
  };
  for (const auto& [score, key] : cases) {
    // Stops the test before a null score is dereferenced below.
    ASSERT_NE(score, nullptr) << key;
    EXPECT_EQ(score->Name(), key);
    EXPECT_EQ(score->ToString(), key);
  }
}

class ScoreLookupTest : public testsupport::EngineTest {};

TEST_F(ScoreLookupTest, KeysAreExactAndAMissOnlyWarns) {
  // Two scores whose keys differ in the case of one letter. They must stay separate objects: one
  // has an effect, the other has none, so folding case in the lookup would mix them up.
  const Score* lower = Score::GetScoreForName("relation");
  const Score* upper = Score::GetScoreForName("Relation");
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_NE(lower, upper);
  EXPECT_EQ(lower, Score::RELATION());
  EXPECT_EQ(HandlerOf(*lower), &Score::s_satisfactionNoParticleEffect);
  EXPECT_EQ(upper, Score::TOLVANN_RELATION());
  EXPECT_FALSE(upper->Effect());
  EXPECT_EQ(Score::GetScoreForName("losses"), Score::LOSS());
  // A hit writes nothing to the log; checked here because the loop below clears it.
  EXPECT_TRUE(log.Lines().empty());

  // Near misses: "loss" and "open_questions" resemble the accessors LOSS and OPEN_QUESTIONS, not
  // their keys "losses" and "open_question", and "SAFETY" differs from its key in case.
  for (const std::string missing : {"loss", "open_questions", "SAFETY", ""}) {
    log.Clear();
    EXPECT_EQ(Score::GetScoreForName(missing), nullptr) << missing;
    // Has to be an ASSERT, since the next lines index the first log entry.
    ASSERT_EQ(log.Lines().size(), 1u) << missing;
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].text,
              "Could not find score with name \"" + missing + "\". Returning null!");
  }
}

TEST(ScoreModificatorTest, TextIsTheKeyAndTheValueColouredOnlyWhileRichTextIsOn) {
  struct Case {
    const Score* score;
    int value;
    bool richText;
    std::string text;
  };
  // A fall is orange red, a rise forest green, and 0 stays plain even with rich text on. Without a
  // score the key part is empty and the text starts at the colon.
  const std::vector<Case> cases = {
      {Score::POINTS(), -3, false, "points: -3"},
      {Score::POINTS(), -3, true, "points: <color=#FF4400>-3</color>"},
      {Score::SALES(), 4, false, "sales: 4"},
      {Score::SALES(), 4, true, "sales: <color=#218C21>4</color>"},
      {Score::SALES(), 0, true, "sales: 0"},
      {nullptr, 2, false, ": 2"},
  };
  // The named colours are kept to two decimals, so forest green prints as 218C21 and orange red as
  // FF4400.
  for (const Case& c : cases) {
    const ScoreModificator sm(c.score, c.value, engine::Vector3(0, 0, 0));
    // Rich text is on while FormatInBuilds runs its callback, so ToString has to be called inside
    // the lambda; the direct call gives the plain text.
    const std::string text = c.richText ? Extension::StringExtensions::FormatInBuilds(
                                              "", [&](const std::string&) { return sm.ToString(); })
                                        : sm.ToString();
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(ScoreLookupTest, AKindMadeByHandRunsItsOwnEffectAndStaysOutOfTheCatalogue) {
  std::vector<std::pair<int, engine::Vector3>> seen;
  // The lambda captures `seen`, so an effect may be any callable and not just a plain function
  // like the catalogue's handlers.
  const Score custom("custom_kind", [&](const ScoreModificator& sm) {
    seen.emplace_back(sm.Value(), sm.TargetPosition());
  });
  custom.CauseEffect(ScoreModificator(&custom, 6, engine::Vector3(1, 2, 3)));
  EXPECT_EQ(seen, (std::vector<std::pair<int, engine::Vector3>>{{6, {1, 2, 3}}}));

  // Calling an empty std::function throws bad_function_call, so CauseEffect has to test the effect
  // before calling it.
  const Score silent("silent_kind", nullptr);
  silent.CauseEffect(ScoreModificator(&silent, 6, engine::Vector3(0, 0, 0)));  // no call, no throw
  Score::INSPECTION()->CauseEffect(ScoreModificator(Score::INSPECTION(), 6, {0, 0, 0}));

  EXPECT_EQ(Score::GetScoreForName("custom_kind"), nullptr);
  EXPECT_EQ(Score::All().size(), 132u);
}

class ScoreMessageTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    DataCarrier::Instance().MessageBus().Register(
        Message::Type::SCORE, [this](const MessageData& data) {
          // any_cast needs exactly this shared_ptr type. The change itself is copied out, so the
          // test does not depend on how long the message's payload lives.
          received.push_back(*std::any_cast<std::shared_ptr<ScoreModificator>>(data));
        });
  }
  std::vector<ScoreModificator> received;
};

TEST_F(ScoreMessageTest, AChangeIsQueuedAndDeliveredAtTheNextPump) {
  Score::CAPTAIN_RELATION()->SendModificatorMessage(-2);
  Score::KEEP_STORE_TIDY()->SendModificatorMessage(5, engine::Vector3(4, 0, -1));
  EXPECT_TRUE(received.empty());
  Frames(1);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].Score(), Score::CAPTAIN_RELATION());
  EXPECT_EQ(received[0].Value(), -2);
  // A change sent without a position arrives with the zero vector.
  EXPECT_EQ(received[0].TargetPosition(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(received[1].Score(), Score::KEEP_STORE_TIDY());
  EXPECT_EQ(received[1].Value(), 5);
  EXPECT_EQ(received[1].TargetPosition(), engine::Vector3(4, 0, -1));
}

// The particle templates and feedback sounds of a scene, and what a change made of them.
class ScoreEffectTest : public testsupport::EngineTest {
 protected:
  // What one change showed. A default-constructed value means no reaction at all, which is why the
  // cases can write {}. The defaulted comparison is exact, floats included.
  struct Shown {
    std::string particles;  // template name; empty for none
    float scale = 0;
    std::string sound;  // clip name; empty for none
    float volume = 0;
    bool operator==(const Shown&) const = default;
  };

  void SetUp() override {
    EngineTest::SetUp();
    auto& generator = Effects::GeneratorParticleEffect::Instance();
    generator.particleMoney = Template("Money");
    generator.particleSmiles = Template("Smiles");
    generator.particleStars = Template("Stars");
    generator.starBurstSystem = Template("StarBurst");

    engine::SceneObject* object = engine::SceneObject::Create("Audio");
    // Kept inactive until the clips are set, so whatever the manager does on activation finds them
    // in place.
    object->SetActive(false);
    audio_ = object->AddComponent<AudioManager>();
    audio_->positiveScore = Clip("positive");
    audio_->negativeScore = Clip("negative");
    audio_->soundEyeContact = Clip("eyeContact");
    object->SetActive(true);
  }

  // Makes an object that effects copy. It stays in the scene under its plain name, so a search for
  // particle systems finds it next to the copies.
  static engine::SceneObject* Template(const std::string& name) {
    auto* object = engine::SceneObject::Create(name);
    object->AddComponent<engine::ParticleSystem>();
    object->AddComponent<engine::Renderer>()->SetMaterials(
        {std::make_shared<engine::Material>("Particles", "Particles/Additive")});
    return object;
  }
  static engine::AudioClipPtr Clip(const std::string& name) {
    return engine::AudioClip::Create(name, 1000, 1, 1000);
  }

  // Runs the key's effect for one change and reports what it showed, then clears it away.
  Shown Effect(const std::string& key, int value) {
    // The key must be in the catalogue, as the result is dereferenced at once.
    const Score* score = Score::GetScoreForName(key);
    score->CauseEffect(ScoreModificator(score, value, engine::Vector3(1, 2, 3)));
    Shown shown;
    std::vector<engine::SceneObject*> copies;
    for (auto* system : engine::Scenes::FindObjectsOfType<engine::ParticleSystem>()) {
      const std::string& name = system->Owner().Name();
      // A copy is told from its template by "(Clone)" in its name; the text before that names the
      // template, so "Smiles(Clone)" is reported as "Smiles".
      const auto clone = name.find("(Clone)");
      if (clone == std::string::npos) continue;
      EXPECT_TRUE(shown.particles.empty()) << key << ": more than one effect";
      EXPECT_EQ(system->Owner().GetTransform().position(), engine::Vector3(1, 2, 3)) << key;
      shown.particles = name.substr(0, clone);
      shown.scale = system->startSizeMultiplier;
      copies.push_back(&system->Owner());
    }
    for (engine::AudioSource* source : audio_->Sources()) {
      if (!source->isPlaying()) continue;
      EXPECT_TRUE(shown.sound.empty()) << key << ": more than one sound";
      shown.sound = source->clip()->Name();
      shown.volume = source->volume();
      source->Stop();
    }
    // Destroyed after the search has ended, and at once, so the next case does not find this
    // case's copies.
    for (engine::SceneObject* copy : copies) engine::DestroyImmediate(copy);
    // Twenty frames of 0.025 s let half a second of game time pass.
    Frames(20, 0.025f);  // past the sounds' cooldown
    return shown;
  }

  AudioManager* audio_ = nullptr;
};

TEST_F(ScoreEffectTest, EachHandlerShowsItsParticlesAndSoundForARiseAndOnlyASoundForAFall) {
  // Sounds need a hub in the scene; the test below covers the case without one.
  engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
  struct Case {
    std::string key;
    int value;
    Shown shown;
  };
  // A rise plays the positive sound at 0.3, except for eye_contact, which has its own sound at
  // full volume; a fall plays the negative sound at full volume and shows no particles.
  // keep_store_tidy has a sound but no particles, and safety enlarges its burst to 1.2. A change
  // of 0 shows nothing, nor do the last two keys, which have no effect.
  const std::vector<Case> cases = {
      {"satisfaction", 2, {"Smiles", 1, "positive", 0.3f}},
      {"keep_store_tidy", 5, {"", 0, "positive", 0.3f}},
      {"eye_contact", 1, {"Smiles", 1, "eyeContact", 1}},
      {"sales", 4, {"Money", 1, "positive", 0.3f}},
      {"points", 1, {"Stars", 1, "positive", 0.3f}},
      {"safety", 3, {"StarBurst", 1.2f, "positive", 0.3f}},
      {"satisfaction", -1, {"", 0, "negative", 1}},
      {"relation", -1, {"", 0, "negative", 1}},
      {"eye_contact", -1, {"", 0, "negative", 1}},
      {"sales", -2, {"", 0, "negative", 1}},
      {"points", -3, {"", 0, "negative", 1}},
      {"safety", -1, {"", 0, "negative", 1}},
      {"satisfaction", 0, {}},
      {"relation", 0, {}},
      {"eye_contact", 0, {}},
      {"sales", 0, {}},
      {"points", 0, {}},
      {"safety", 0, {}},
      {"inspection", 5, {}},
      {"CaptainRelation", -5, {}},
  };
  for (const Case& c : cases) {
    const Shown shown = Effect(c.key, c.value);
    // Compared field by field, so a failure names the field and floats get a tolerance, which
    // Shown's own comparison does not give.
    EXPECT_EQ(shown.particles, c.shown.particles) << c.key << " " << c.value;
    EXPECT_FLOAT_EQ(shown.scale, c.shown.scale) << c.key << " " << c.value;
    EXPECT_EQ(shown.sound, c.shown.sound) << c.key << " " << c.value;
    EXPECT_FLOAT_EQ(shown.volume, c.shown.volume) << c.key << " " << c.value;
  }
}

TEST_F(ScoreEffectTest, WithoutAHubParticlesStillShowButNoSoundPlays) {
  // The hub flag stays set once any hub has woken in this process.
  if (BrisdalSim::Exists()) GTEST_SKIP() << "a hub has woken earlier in this process";
  EXPECT_EQ(Effect("safety", 2), (Shown{"StarBurst", 1.2f, "", 0}));
  // With a hub this fall would play the negative sound; without one nothing is left to show.
  EXPECT_EQ(Effect("points", -1), Shown{});
  // Running an effect must not bring a hub into being as a side effect.
  EXPECT_FALSE(BrisdalSim::Exists());
}

}  // namespace
}  // namespace Core
