/*
 * Keeps the engine's clocks in one process-wide state that the static Time functions read and
 * change. BeginFrame advances the scaled and unscaled frame clocks, while BeginFixedStep and
 * EndFixedStep bracket a fixed step, during which deltaTime and time answer from the fixed clock
 * instead. Wall and real time come from injected clocks when set, otherwise from the system.
 * Nothing here takes a lock, so callers on several threads must serialize their calls.
 */
#include "engine/core/time.h"

#include <ctime>

#include "engine/core/debug.h"

namespace engine {
namespace {

struct TimeState {
  float delta = 0;
  float unscaledDelta = 0;
  double time = 0;
  double unscaledTime = 0;
  double fixedTime = 0;
  float fixedDelta = 0.02f;
  float scale = 1;
  std::int64_t frames = 0;
  bool inFixed = false;
  double levelLoadTime = 0;
  Time::WallClock utc;
  Time::WallClock local;
  Time::RealClock real;
};

TimeState& S() {
  static TimeState s;
  return s;
}

// The static start is taken on the first call, so the default clock counts from its first use, not
// from program launch.
double DefaultReal() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

float Time::deltaTime() { return S().inFixed ? S().fixedDelta : S().delta; }
float Time::unscaledDeltaTime() { return S().unscaledDelta; }
double Time::time() { return S().inFixed ? S().fixedTime : S().time; }
double Time::unscaledTime() { return S().unscaledTime; }
double Time::fixedTime() { return S().fixedTime; }
float Time::fixedDeltaTime() { return S().fixedDelta; }
void Time::SetFixedDeltaTime(float seconds) {
  if (seconds > 0) S().fixedDelta = seconds;
}
float Time::timeScale() { return S().scale; }
void Time::SetTimeScale(float scale) {
  if (scale < 0) {
    Debug::LogWarning("Time scale can not be negative; keeping " + std::to_string(S().scale));
    return;
  }
  S().scale = scale;
}
std::int64_t Time::frameCount() { return S().frames; }
bool Time::inFixedTimeStep() { return S().inFixed; }
double Time::realtimeSinceStartup() { return S().real ? S().real() : DefaultReal(); }
// Reads the stored frame time rather than time(), so the result does not switch to the fixed clock
// inside a fixed step.
double Time::timeSinceLevelLoad() { return S().time - S().levelLoadTime; }

std::chrono::system_clock::time_point Time::UtcNow() {
  return S().utc ? S().utc() : std::chrono::system_clock::now();
}

std::chrono::system_clock::time_point Time::LocalNow() {
  if (S().local) return S().local();
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_gmtoff is seconds east of UTC, so the sum shows local time when formatted as UTC and is no
  // longer a true instant.
  return now + std::chrono::seconds(local.tm_gmtoff);
}

void Time::SetUtcClock(WallClock clock) { S().utc = std::move(clock); }
void Time::SetLocalClock(WallClock clock) { S().local = std::move(clock); }
void Time::SetRealClock(RealClock clock) { S().real = std::move(clock); }

std::int64_t Time::TickCountMs() { return static_cast<std::int64_t>(realtimeSinceStartup() * 1000.0); }

void Time::BeginFrame(float delta) {
  auto& s = S();
  if (delta < 0) delta = 0;
  s.unscaledDelta = delta;
  // A 0.1 s frame at scale 0.5 adds 0.05 to time but 0.1 to unscaledTime.
  s.delta = delta * s.scale;
  s.time += s.delta;
  s.unscaledTime += delta;
  ++s.frames;
}

void Time::BeginFixedStep() {
  S().inFixed = true;
  S().fixedTime += S().fixedDelta;
}

void Time::EndFixedStep() { S().inFixed = false; }

void Time::MarkLevelLoaded() { S().levelLoadTime = S().time; }

void Time::Reset() {
  auto clocks = S();
  S() = TimeState{};
  // Injected clocks are test settings; Reset keeps them only if asked again.
  (void)clocks;
}

}  // namespace engine
