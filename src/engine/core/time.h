#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

// Frame time, advanced only by Engine::Step so tests move time exactly.
class Time {
 public:
  using WallClock = std::function<std::chrono::system_clock::time_point()>;
  using RealClock = std::function<double()>;  // seconds, monotonic

  static float deltaTime();          // scaled delta of this frame
  static float unscaledDeltaTime();  // delta of this frame before scaling
  static double time();              // scaled seconds since start
  static double unscaledTime();
  static double fixedTime();
  static float fixedDeltaTime();  // 0.02 s unless changed
  static void SetFixedDeltaTime(float seconds);
  static float timeScale();
  static void SetTimeScale(float scale);  // 0 stops scaled time; negative is refused
  static std::int64_t frameCount();
  static bool inFixedTimeStep();
  static double realtimeSinceStartup();
  static double timeSinceLevelLoad();  // scaled, since the active scene loaded

  // Wall clocks, injectable; the defaults read the system clock.
  static std::chrono::system_clock::time_point UtcNow();
  static std::chrono::system_clock::time_point LocalNow();  // shifted by the local UTC offset
  static void SetUtcClock(WallClock clock);
  static void SetLocalClock(WallClock clock);
  static void SetRealClock(RealClock clock);
  // Milliseconds since an arbitrary start, for seeding and stopwatches.
  static std::int64_t TickCountMs();

  // Used by the engine's frame loop.
  static void BeginFrame(float delta);
  static void BeginFixedStep();
  static void EndFixedStep();
  static void MarkLevelLoaded();
  static void Reset();
};

}  // namespace engine
