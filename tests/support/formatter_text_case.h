#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace testsupport {

// One row of a table of text-building cases: the text is built when the test runs, so a failure
// shows up as a failing row instead of breaking the test program's start.
struct TextCase {
  const char* name;
  std::function<std::string()> build;
  std::string expected;
};

class TextCaseTest : public ::testing::TestWithParam<TextCase> {};

// Names each row after its case, for INSTANTIATE_TEST_SUITE_P.
inline std::string TextCaseName(const ::testing::TestParamInfo<TextCase>& info) {
  return info.param.name;
}

}  // namespace testsupport
