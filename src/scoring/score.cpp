/*
 * Builds the fixed catalogue of score kinds and gives feedback when a score changes. The list
 * macro from the header is expanded three times here, into indices, entries and accessors, so the
 * three stay in the same order. The catalogue is built on first access, and lookups and accessors
 * both go through it. A change is either queued as a message or passed to CauseEffect, which runs
 * the kind's handler; the handlers share one routine that picks particles and sound by the sign of
 * the value.
 */
#include "scoring/score.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/core/debug.h"
#include "foundation/effects/generator_particle_effect.h"
#include "scoring/score_modificator.h"

namespace Core {
namespace {

using Effects::GeneratorParticleEffect;
using Particles = GeneratorParticleEffect::EFFECT;
using Sound = engine::AudioSource* (AudioManager::*)(float);

// Each entry's place in the catalogue, so an accessor needs no lookup.
enum Entry : std::size_t {
// Turns each catalogue row into an index counted from 0: kEYE_CONTACT is 0, kSALES is 1.
// kEntryCount follows the last row and so equals the number of rows.
#define CORE_SCORE_ENTRY(accessor, key, effect) k##accessor,
  CORE_SCORE_CATALOGUE(CORE_SCORE_ENTRY)
#undef CORE_SCORE_ENTRY
      kEntryCount
};

void PlaySound(Sound sound, float volume) {
  // Sounds belong to a running simulation; particles show without one.
  if (BrisdalSim::Exists()) (AudioManager::Instance().*sound)(volume);
}

// The shape every handler shares: a rise shows `particles` (when given) and plays `rise`, a fall
// plays the negative-score sound at full volume, no change shows nothing.
void Feedback(const ScoreModificator& sm, std::optional<Particles> particles, float scale,
              Sound rise, float riseVolume) {
  if (sm.Value() > 0) {
    if (particles) {
      GeneratorParticleEffect::Instance().GenerateEffect(sm.TargetPosition(), *particles, scale);
    }
    PlaySound(rise, riseVolume);
  } else if (sm.Value() < 0) {
    PlaySound(&AudioManager::PlayNegativeScore, 1.0f);
  }
}

// The common case of Feedback: the ordinary positive sound, at the reduced volume of 0.3.
void PositiveFeedback(const ScoreModificator& sm, std::optional<Particles> particles, float scale) {
  Feedback(sm, particles, scale, &AudioManager::PlayPositiveScore, 0.3f);
}

}  // namespace

// A plain pointer set to null needs no code at start-up, so the catalogue can be built from
// another static's initializer without this line resetting it later.
std::vector<const Score*>* Score::s_scores = nullptr;

Score::Score(std::string name, EffectHandler effect)
    : name_(std::move(name)), effect_(std::move(effect)) {}

// Does not check for duplicates, and the position in the vector is the entry's index, so entries
// must be enlisted in catalogue order.
const Score* Score::Enlist() {
  if (!s_scores) s_scores = new std::vector<const Score*>();
  s_scores->push_back(this);
  return this;
}

const std::vector<const Score*>& Score::Catalogue() {
  // Built on first use, before anything static is read; its kinds live until the process ends.
  static const bool kBuilt = [] {
// Expanded inside a member function, so the handler names resolve without a prefix and the private
// Enlist is reachable. A row with nullptr yields an empty handler.
#define CORE_SCORE_BUILD(accessor, key, effect) (new Score(key, effect))->Enlist();
    CORE_SCORE_CATALOGUE(CORE_SCORE_BUILD)
#undef CORE_SCORE_BUILD
    return true;
  }();
  // The flag exists for its initializer, which the language runs once even when several threads
  // arrive together; the cast marks the variable as used.
  static_cast<void>(kBuilt);
  return *s_scores;
}

const std::vector<const Score*>& Score::All() { return Catalogue(); }

// Walks the catalogue from the front; prefer the accessors for kinds known in advance, as they
// index directly.
const Score* Score::GetScoreForName(const std::string& name) {
  for (const Score* score : Catalogue()) {
    if (score->Name() == name) return score;
  }
  engine::Debug::LogWarning("Could not find score with name \"" + name + "\". Returning null!");
  return nullptr;
}

void Score::CauseEffect(const ScoreModificator& sm) const {
  // Calling an empty std::function throws, so kinds without a handler must be skipped here.
  if (effect_) effect_(sm);
}

// Without a position the change is placed at the world origin, which is where particles would
// appear.
void Score::SendModificatorMessage(int value) const {
  SendModificatorMessage(value, engine::Vector3(0, 0, 0));
}

// The message refers to this score by pointer and is delivered later; catalogue entries suit this
// because they are never destroyed.
void Score::SendModificatorMessage(int value, const engine::Vector3& position) const {
  DataCarrier::Instance().MessageBus().SendMessage(
      MessageSystem::Message::Type::SCORE,
      MessageSystem::MessageData(std::make_shared<ScoreModificator>(this, value, position)));
}

void Score::s_smiliesEffect(const ScoreModificator& sm) {
  PositiveFeedback(sm, Particles::SMILIES, 1.0f);
}

void Score::s_satisfactionNoParticleEffect(const ScoreModificator& sm) {
  PositiveFeedback(sm, std::nullopt, 1.0f);
}

// Differs from the smilies handler in its rising sound: the eye-contact sound at full volume.
void Score::s_greetingEffect(const ScoreModificator& sm) {
  Feedback(sm, Particles::SMILIES, 1.0f, &AudioManager::PlayEyeContact, 1.0f);
}

void Score::s_moneyEffect(const ScoreModificator& sm) {
  PositiveFeedback(sm, Particles::MONEY, 1.0f);
}

void Score::s_starEffect(const ScoreModificator& sm) {
  PositiveFeedback(sm, Particles::STARS, 1.0f);
}

void Score::s_starBurstEffect(const ScoreModificator& sm) {
  PositiveFeedback(sm, Particles::StarBurst, 1.2f);
}

// The index needs no range check because the enum and the build expand the same list.
#define CORE_SCORE_ACCESSOR(accessor, key, effect) \
  const Score* Score::accessor() { return Catalogue()[k##accessor]; }
CORE_SCORE_CATALOGUE(CORE_SCORE_ACCESSOR)
#undef CORE_SCORE_ACCESSOR

static_assert(kEntryCount == 132, "the catalogue holds 132 kinds");

}  // namespace Core
