#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Core::Backend {

// Deployment settings of the backend client that are not the session's: the content host, the
// analytics gateway and the local-data cipher's key. They live in "config/backend.json" below the
// content folder. A missing file or member falls back to the built-in value (logged); the
// built-in cipher key is the one earlier builds used, so offline files they wrote stay readable.
// No log line carries a key.
struct BackendSettings {
  static constexpr const char* kRelativePath = "config/backend.json";
  static constexpr std::size_t kLocalDataKeyLength = 32;
  static constexpr std::size_t kLocalDataIvLength = 16;

  // HTTPS root of the content host, without a trailing "/".
  std::string contentHostRoot;
  // HTTPS root of the analytics gateway, without a trailing "/".
  std::string analyticsGatewayRoot;
  std::string analyticsApiKey;
  // 32 and 16 ASCII characters.
  std::string localDataKey;
  std::string localDataIv;

  static BackendSettings BuiltIn();
  // Reads the file below engine::Application::contentPath().
  static BackendSettings Load();
  static BackendSettings LoadFrom(const std::filesystem::path& path);
  // `source` names the document in log lines.
  static BackendSettings Parse(std::string_view json, std::string_view source);

  // Loaded on first use; Reload() reads the file again (tests, a new content folder).
  static const BackendSettings& Current();
  static const BackendSettings& Reload();

  // Printable ASCII of exactly `length` characters: what the cipher can take as key or IV.
  static bool IsCipherText(std::string_view text, std::size_t length);
};

}  // namespace Core::Backend
