/*
 * Supplies two fixed lists of operator tokens, each built on first use and then shared by
 * reference for all later calls.
 */
#include "foundation/operators.h"

namespace Core::Utilities {

const std::vector<std::string>& Operators::CompareOperators() {
  static const std::vector<std::string> kOperators = {"<", "<=", "==", ">=", ">", "!="};
  return kOperators;
}

const std::vector<std::string>& Operators::ManipulateOperators() {
  static const std::vector<std::string> kOperators = {"+", "-", "*", "/"};
  return kOperators;
}

}  // namespace Core::Utilities
