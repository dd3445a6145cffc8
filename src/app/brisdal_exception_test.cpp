/*
 * Throws a wrapping exception through a std::exception handler and checks that its text and the
 * wrapped failure both come back out.
 */
#include "app/brisdal_exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Core {
namespace {

TEST(BrisdalExceptionTest, CarriesItsDescriptionAndTheFailureItWraps) {
  std::exception_ptr inner;
  try {
    throw std::out_of_range("index 3");
  } catch (...) {
    inner = std::current_exception();
  }
  try {
    throw BrisdalException("request failed", inner);
  } catch (const std::exception& e) {  // caught as any exception of the platform
    EXPECT_STREQ(e.what(), "request failed");
    // The cast is to a reference, so a wrong dynamic type throws std::bad_cast and fails the test.
    auto& framework = dynamic_cast<const BrisdalException&>(e);
    EXPECT_THROW(std::rethrow_exception(framework.InnerException()), std::out_of_range);
  }
  EXPECT_EQ(BrisdalException("plain").InnerException(), nullptr);
}

}  // namespace
}  // namespace Core
