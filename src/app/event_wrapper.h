#pragma once

namespace Core {

// Holds a wireable event as a field of its own, so that a class can carry one
// without being an event itself.
template <class TEventType, class TArg>
class EventWrapper {
 public:
  TEventType& Event() { return event_; }
  const TEventType& Event() const { return event_; }

 private:
  TEventType event_;
};

}  // namespace Core
