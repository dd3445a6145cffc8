/*
 * Now adds the accumulated offset to each source reading and lifts the sum to the last returned
 * value when it falls short.
 */
#include "app/message_clock.h"

#include <utility>

namespace Core::MessageSystem {

MessageClock::MessageClock() : source_(&MessageClock::SteadyNow) {}

MessageClock::MessageClock(Source source) : source_(std::move(source)) {
  if (!source_) source_ = &MessageClock::SteadyNow;
}

Ticks MessageClock::Now() {
  Ticks reading = source_() + offset_;
  if (reading < last_) {
    // Readings of 1000 then 400 make offset_ 600.
    offset_ += last_ - reading;
    reading = last_;
  }
  last_ = reading;
  return reading;
}

Ticks MessageClock::SteadyNow() {
  return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace Core::MessageSystem
