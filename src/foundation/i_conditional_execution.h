#pragma once

namespace Core::Utilities {

// An entry of one of the scheduler's lists.
class IConditionalExecution {
 public:
  virtual ~IConditionalExecution() = default;
  // Tests the entry once, running its action when due; true when the entry is
  // finished and leaves its list.
  virtual bool CheckExecute() = 0;
};

}  // namespace Core::Utilities
