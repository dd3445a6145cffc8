/*
 * Encrypts texts to base64 and decrypts them again with one process-wide pair of key texts. Both
 * directions go through CurrentKeys, which fills the static pair on first use; SetKeys replaces
 * the pair and ResetToSettings empties it. Errors that the engine's base64 and AES functions
 * return as results become exceptions here.
 */
#include "backend/playthroughs/crypto.h"

#include <optional>

#include "backend/backend_settings.h"
#include "engine/crypto/aes_cbc.h"
#include "engine/crypto/base64.h"
#include "engine/text/text_encoding.h"
#include "foundation/argument_exception.h"

namespace Core::Utilities {
namespace {

// Shorter decoded input is refused before any decryption; longer input that is off the block size
// is left for AesCbc to reject.
constexpr std::size_t kMinimumCipherBytes = 8;

struct Keys {
  std::string k1;  // IV text
  std::string k2;  // key text
};

std::optional<Keys>& KeyState() {
  static std::optional<Keys> keys;
  return keys;
}

// A pair once taken stays in use even when the settings are reloaded; ResetToSettings has to
// follow for new values to count.
const Keys& CurrentKeys() {
  if (!KeyState()) {
    const auto& settings = Core::Backend::BackendSettings::Current();
    KeyState() = Keys{settings.localDataIv, settings.localDataKey};
  }
  return *KeyState();
}

// Only a view of the text, which must outlive the span; the key texts do, as they live in static
// state.
std::span<const std::uint8_t> AsciiBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string Crypto::Encrypt(std::string_view data) {
  if (data.empty()) return {};
  const Keys& keys = CurrentKeys();
  const engine::Bytes plain = engine::TextEncoding::ToUtf16Le(data);
  auto cipher = engine::AesCbc::Encrypt(plain, AsciiBytes(keys.k2), AsciiBytes(keys.k1));
  if (!cipher) throw CryptographicException(cipher.Error());
  return engine::Base64::Encode(*cipher);
}

std::string Crypto::Decrypt(std::string_view data) {
  if (data.empty()) return {};
  auto bytes = engine::Base64::Decode(data);
  if (!bytes) throw FormatException(bytes.Error());
  if (bytes->size() < kMinimumCipherBytes) throw ArgumentException("Invalid input data", "data");
  const Keys& keys = CurrentKeys();
  auto plain = engine::AesCbc::Decrypt(*bytes, AsciiBytes(keys.k2), AsciiBytes(keys.k1));
  if (!plain) throw CryptographicException(plain.Error());
  return engine::TextEncoding::FromUtf16Le(*plain);
}

Crypto& Crypto::Instance() {
  static Crypto instance;
  return instance;
}

bool Crypto::SetKeys(std::string_view keyText, std::string_view ivText) {
  using Core::Backend::BackendSettings;
  // Both texts are checked before either is stored, so a bad IV cannot leave half of a new pair
  // behind.
  if (!BackendSettings::IsCipherText(keyText, BackendSettings::kLocalDataKeyLength) ||
      !BackendSettings::IsCipherText(ivText, BackendSettings::kLocalDataIvLength)) {
    return false;
  }
  // Keys holds the IV first, the reverse of the parameter order.
  KeyState() = Keys{std::string(ivText), std::string(keyText)};
  return true;
}

void Crypto::ResetToSettings() { KeyState().reset(); }

}  // namespace Core::Utilities
