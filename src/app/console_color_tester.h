#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace Core::Utilities {

// Writes one test line of five coloured pieces, to try out log colours. It does nothing by itself.
class ConsoleColorTester : public engine::Component {
 public:
  class LogTestString {
   public:
    engine::Color color{1, 1, 1, 1};
    std::string text;
    bool bold = false;
    bool italic = false;

    // The text, bold, then italic, then coloured; plain while rich-text formatting is off.
    std::string String() const;
    operator std::string() const { return String(); }  // NOLINT(google-explicit-constructor)
  };

  LogTestString className;
  LogTestString dot;
  LogTestString method;
  LogTestString separator;
  LogTestString message;
  bool testLog = false;

  // Logs the five pieces joined, at message level.
  void TestLog();
};

}  // namespace Core::Utilities
