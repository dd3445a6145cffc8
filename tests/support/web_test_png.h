#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// A valid, uncompressed RGB PNG of the given size (grey pixels), made without any image library.
std::vector<std::uint8_t> MakeTestPng(int width, int height);

}  // namespace testsupport
