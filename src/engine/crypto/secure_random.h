#pragma once

#include <cstddef>

#include "engine/text/bytes.h"
#include "engine/text/result.h"

namespace engine {

// Random bytes from the operating system's generator, for keys, nonces and
// tokens (never for gameplay randomness, which must be seedable).
class SecureRandom {
 public:
  static Result<Bytes> GetBytes(std::size_t count);
};

}  // namespace engine
