#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The body a request uploads, with its content type (empty: "application/octet-stream").
struct UploadHandler {
  std::vector<std::uint8_t> data;
  std::string contentType;
};

}  // namespace engine
