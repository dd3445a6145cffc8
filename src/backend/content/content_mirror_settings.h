#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Core::Utilities {

// The FTP mirror of the content host, a deployment setting in "config/content_mirror.json"
// below the content folder: {"host": "...", "user": "content", "password": "..."}. Without a
// host no mirror is tried and everything comes from the content host. The password never
// reaches a log line.
struct ContentMirrorSettings {
  static constexpr const char* kRelativePath = "config/content_mirror.json";
  static constexpr const char* kDefaultUser = "content";
  static constexpr int kPort = 21;

  std::string host;
  std::string user = kDefaultUser;
  std::string password;

  // "ftp://user:password@host:21/"; empty without a host.
  std::string RootUrl() const;

  // A missing file or member keeps the defaults; a malformed file is logged and ignored.
  static ContentMirrorSettings Load();
  static ContentMirrorSettings Parse(std::string_view json, std::string_view source);
};

}  // namespace Core::Utilities
