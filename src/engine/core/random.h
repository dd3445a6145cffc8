#pragma once

#include <cstdint>
#include <random>

#include "engine/core/math_types.h"

namespace engine {

// The engine-wide random source. Float ranges include both bounds, integer
// ranges exclude the upper one.
class Random {
 public:
  static void InitState(std::uint32_t seed);
  // A global seed also seeds every SeededRandom made without its own seed,
  // which makes tests deterministic.
  static void SetGlobalSeed(std::uint32_t seed);
  static bool HasGlobalSeed();
  static std::uint32_t GlobalSeed();
  static void ClearGlobalSeed();

  static float Range(float minInclusive, float maxInclusive);
  static int Range(int minInclusive, int maxExclusive);
  static float value();  // 0..1 inclusive
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static std::uint64_t NextUInt64();
};

// A separate integer generator, seeded from the tick count unless a seed or
// the global seed is given.
class SeededRandom {
 public:
  SeededRandom();
  explicit SeededRandom(std::uint32_t seed) : generator_(seed) {}
  int Next(int maxExclusive);
  int Next(int minInclusive, int maxExclusive);
  double NextDouble();

 private:
  std::mt19937 generator_;
};

}  // namespace engine
