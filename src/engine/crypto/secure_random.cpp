/*
 * Fills a buffer from OpenSSL's generator and returns a Failure for counts beyond int or a failed
 * draw; a count of zero gives an empty result.
 */
#include "engine/crypto/secure_random.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <climits>
#include <string>

namespace engine {

Result<Bytes> SecureRandom::GetBytes(std::size_t count) {
  if (count > static_cast<std::size_t>(INT_MAX)) return Failure{"too many random bytes asked for"};
  Bytes bytes(count);
  if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
    ERR_clear_error();
    return Failure{"the system's random generator failed"};
  }
  return bytes;
}

}  // namespace engine
