#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ratio>

namespace Core::MessageSystem {

// Message stamps count 100 ns ticks since the epoch of the clock that made them.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

// The time source of message stamps and of the bus's due test. It never runs backwards: when its
// source steps back (a wall clock set back for daylight saving or by hand), the step is absorbed
// into an offset, so stamps keep their order and nothing already queued is held back. After the
// step the clock advances again at the source's rate.
class MessageClock {
 public:
  using Source = std::function<Ticks()>;

  // Reads the process's monotonic clock.
  MessageClock();
  explicit MessageClock(Source source);

  Ticks Now();

  // Ticks of the process's monotonic clock; stamps messages made without an explicit time.
  static Ticks SteadyNow();

 private:
  Source source_;
  Ticks offset_{0};
  Ticks last_{Ticks::min()};
};

}  // namespace Core::MessageSystem
