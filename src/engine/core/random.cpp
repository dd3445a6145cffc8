/*
 * Provides one process-wide generator behind the static functions and separate generators for
 * SeededRandom objects. The two meet in the global seed: setting it restarts the shared generator
 * and also fixes the seeds of SeededRandom objects created later without one. Equal seeds followed
 * by the same calls therefore repeat the same results.
 */
#include "engine/core/random.h"

#include <cmath>

#include "engine/core/time.h"

namespace engine {
namespace {
struct RandomState {
  std::mt19937 generator{5489u};
  bool hasGlobalSeed = false;
  std::uint32_t globalSeed = 0;
  std::uint32_t seededCount = 0;
};
RandomState& S() {
  static RandomState s;
  return s;
}
}  // namespace

void Random::InitState(std::uint32_t seed) { S().generator.seed(seed); }
void Random::SetGlobalSeed(std::uint32_t seed) {
  S().hasGlobalSeed = true;
  S().globalSeed = seed;
  // Restarting the count gives SeededRandom objects made after this the same seeds as in an
  // earlier run.
  S().seededCount = 0;
  InitState(seed);
}
bool Random::HasGlobalSeed() { return S().hasGlobalSeed; }
std::uint32_t Random::GlobalSeed() { return S().globalSeed; }
void Random::ClearGlobalSeed() { S().hasGlobalSeed = false; }

float Random::Range(float minInclusive, float maxInclusive) {
  if (minInclusive > maxInclusive) std::swap(minInclusive, maxInclusive);
  return minInclusive + (maxInclusive - minInclusive) * value();
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range yields the lower bound and draws nothing from the generator.
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both bounds, hence the minus one: Range(1, 4) gives 1, 2 or 3.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(S().generator);
}

float Random::value() {
  // Both ends reachable, as the engine's convention has it.
  std::uint32_t bits = S().generator() & 0xFFFFFFu;
  // A float holds every 24-bit integer exactly, so the largest draw, 16777215, divides to exactly
  // 1.
  return static_cast<float>(bits) / static_cast<float>(0xFFFFFFu);
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    // Points in the corners of the cube are thrown away and drawn again, which keeps the rest
    // evenly spread; the number of draws per call therefore varies.
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

Vector2 Random::insideUnitCircle() {
  for (;;) {
    Vector2 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

std::uint64_t Random::NextUInt64() {
  return (static_cast<std::uint64_t>(S().generator()) << 32) | S().generator();
}

// Each object takes the next seed, so with global seed 100 the first three get 100, 101 and 102
// and do not repeat one another.
SeededRandom::SeededRandom()
    : generator_(Random::HasGlobalSeed() ? Random::GlobalSeed() + S().seededCount++
                                         : static_cast<std::uint32_t>(Time::TickCountMs())) {}

int SeededRandom::Next(int maxExclusive) { return Next(0, maxExclusive); }

int SeededRandom::Next(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(generator_);
}

double SeededRandom::NextDouble() { return std::uniform_real_distribution<double>(0.0, 1.0)(generator_); }

}  // namespace engine
