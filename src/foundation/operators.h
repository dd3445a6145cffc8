#pragma once

#include <string>
#include <vector>

namespace Core::Utilities {

// The operator tokens that behaviour conditions scan for.
class Operators {
 public:
  // "<", "<=", "==", ">=", ">", "!="
  static const std::vector<std::string>& CompareOperators();
  // "+", "-", "*", "/"
  static const std::vector<std::string>& ManipulateOperators();
};

}  // namespace Core::Utilities
