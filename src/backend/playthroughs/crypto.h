#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Core::Utilities {

// Turns a text into opaque base64 and back, so data kept on the device is not readable in plain
// form: AES-256-CBC with PKCS#7 padding over the text's UTF-16LE bytes, with one key and one
// initialisation vector for all data (equal texts give equal outputs). Key and IV are deployment
// settings (Core::Backend::BackendSettings) read on first use; data written with one pair reads
// only with the same pair, so a build must keep them stable.
class Crypto {
 public:
  // Base64 text that does not decode.
  class FormatException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  // Cipher bytes that do not decrypt (wrong key, damaged data, a length off the block size).
  class CryptographicException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // Empty gives empty.
  static std::string Encrypt(std::string_view data);
  // Empty gives empty. Throws ArgumentException "Invalid input data" for fewer than 8 decoded
  // bytes, FormatException and CryptographicException as above.
  static std::string Decrypt(std::string_view data);

  static Crypto& Instance();

  // Replaces the key and IV texts (32 and 16 printable ASCII characters); false and no change
  // for anything else.
  static bool SetKeys(std::string_view keyText, std::string_view ivText);
  // Takes the key and IV from the current backend settings again.
  static void ResetToSettings();

 private:
  Crypto() = default;
};

}  // namespace Core::Utilities
