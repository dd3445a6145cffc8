#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// A valid, uncompressed RGB PNG of the given size (grey pixels), made without any image library.
std::vector<std::uint8_t> MakeTestPng(int width, int height);
// The header of a baseline JPEG of the given size: enough for anything that reads the size.
std::vector<std::uint8_t> MakeTestJpeg(int width, int height);

}  // namespace testsupport
