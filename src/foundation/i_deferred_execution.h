#pragma once

namespace Core::Utilities {

// The caller's handle of a scheduled action.
class IDeferredExecution {
 public:
  virtual ~IDeferredExecution() = default;
  // Runs a pending action now; does nothing once it ran or was cancelled.
  virtual void ForceExecute() = 0;
  // True once the action ran to its end.
  virtual bool HasExecuted() const = 0;
  // Drops a pending action without running it.
  virtual void Cancel() = 0;
};

}  // namespace Core::Utilities
