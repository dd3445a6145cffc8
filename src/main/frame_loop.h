#pragma once

#include <chrono>
#include <functional>

// The app's frame loop: steps frames, paced in real time or on fixed steps, until a frame count
// is reached or a step asks to stop. The clock and the sleep are the pacer's, so the pacing can
// be checked without waiting.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~FramePacer() = default;
  virtual Clock::time_point Now() = 0;
  virtual void SleepUntil(Clock::time_point when) = 0;
};

// The pacer of the running app: the steady clock and a real sleep.
class SteadyFramePacer : public FramePacer {
 public:
  Clock::time_point Now() override;
  void SleepUntil(Clock::time_point when) override;
};

struct FrameLoopOptions {
  long frames = -1;  // frames to run; negative: until a step asks to stop
  int fps = 60;
  // Real time: each frame's delta is the time since the last one, and the loop waits out the
  // rest of a frame before the next. Otherwise every frame is one fixed step and nobody waits.
  bool realTime = true;
  // Fixed steps wait out a frame's real time after a frame at whose end this holds (web requests
  // in flight): a scripted run still steps its clock exactly, and the platform gets as much real
  // time to answer as the script waits in frames.
  std::function<bool()> paceWhile = nullptr;
};

// Runs the frames; `step` gets the frame's delta in seconds and returns false to end the run.
// Nothing waits after the last frame. Returns the number of frames stepped.
long RunFrameLoop(const FrameLoopOptions& options, FramePacer& pacer,
                  const std::function<bool(float delta)>& step);
