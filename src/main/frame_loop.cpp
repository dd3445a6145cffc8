/*
 * Steps frames until the count is reached or a step returns false, timing each wait from the
 * frame's start so that the step's own work counts towards it.
 */
#include "main/frame_loop.h"

#include <thread>

FramePacer::Clock::time_point SteadyFramePacer::Now() { return Clock::now(); }

void SteadyFramePacer::SleepUntil(Clock::time_point when) { std::this_thread::sleep_until(when); }

long RunFrameLoop(const FrameLoopOptions& options, FramePacer& pacer,
                  const std::function<bool(float delta)>& step) {
  // `fps` must be above 0; 50 gives 20 ms.
  const auto frameTime = std::chrono::duration_cast<FramePacer::Clock::duration>(
      std::chrono::duration<double>(1.0 / options.fps));
  const float fixedDelta = static_cast<float>(1.0 / options.fps);
  long frame = 0;
  auto last = pacer.Now();
  while (options.frames < 0 || frame < options.frames) {
    const auto now = pacer.Now();
    float delta = fixedDelta;
    // The first frame has no predecessor to measure from, so it takes the fixed step.
    if (options.realTime && frame > 0) {
      delta = std::chrono::duration<float>(now - last).count();
    }
    last = now;
    // Counted before the step, so a frame that ends the run is included in the result.
    ++frame;
    if (!step(delta)) break;
    // The wait belongs between frames: after the last one the app ends at once.
    if (options.frames >= 0 && frame >= options.frames) break;
    if (options.realTime || (options.paceWhile && options.paceWhile())) {
      pacer.SleepUntil(now + frameTime);
    }
  }
  return frame;
}
