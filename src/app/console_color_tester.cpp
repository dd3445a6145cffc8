/*
 * Joins five separately styled pieces into a single log line, each wrapped from the inside out so
 * that its colour covers that piece alone. Nothing is put between them, so a gap has to be part of
 * a piece's text.
 */
#include "app/console_color_tester.h"

#include "app/string_extensions.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"

namespace Core::Utilities {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ConsoleColorTester>("Core.Utilities.ConsoleColorTester")
      .Field("testLog", &ConsoleColorTester::testLog);
  return true;
}();

}  // namespace

std::string ConsoleColorTester::LogTestString::String() const {
  using SE = Extension::StringExtensions;
  std::string s = text;
  if (bold) s = SE::B(s);
  if (italic) s = SE::I(s);
  return SE::C(s, color);
}

void ConsoleColorTester::TestLog() {
  engine::Debug::Log(className.String() + dot.String() + method.String() + separator.String() +
                     message.String());
}

}  // namespace Core::Utilities
