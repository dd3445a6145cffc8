#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/math_types.h"

namespace testsupport {

// Each axis of `actual` within `tolerance` of `expected`; `what` names the vector in a failure.
inline void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected,
                       float tolerance, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace testsupport
