#pragma once

#include <chrono>

#include "engine/core/culture.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace testsupport {

// An engine test in the invariant culture whose local clock reads `now_`, which starts at
// 14 July 2017, 13:45:05 and is moved on by the test.
class LocalClockTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Culture::SetCurrent("");
    engine::Time::SetLocalClock([this] { return now_; });
  }
  void TearDown() override {
    engine::Time::SetLocalClock({});
    engine::Culture::SetCurrent("en-US");
    EngineTest::TearDown();
  }

  const std::chrono::system_clock::time_point start_ =
      std::chrono::sys_days(std::chrono::year(2017) / 7 / 14) + std::chrono::hours(13) +
      std::chrono::minutes(45) + std::chrono::seconds(5);
  std::chrono::system_clock::time_point now_ = start_;
};

}  // namespace testsupport
