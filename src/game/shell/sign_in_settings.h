#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Where the web sign-in sends the learner and how it names the app there. The values live in
// "config/signin.json" below the content folder, beside the session settings, so a deployment or
// the loopback platform points the sign-in elsewhere without code changes. A missing file or
// member is logged and the built-in value used.
struct SignInSettings {
  static constexpr const char* kRelativePath = "config/signin.json";

  // The platform's login page, without a path; the query is appended directly.
  std::string loginPageRoot;
  // The platform API host (scheme and host, no trailing "/"); the redirect that ends the sign-in
  // is this host followed by "/api/redirect".
  std::string successHost;
  // The value of the login page's "platform" key, naming the product line.
  std::string platformTag;
  // Appended to the web view's user agent: "/" followed by a product tag.
  std::string userAgentTag;

  static SignInSettings BuiltIn();
  // Reads the file below engine::Application's config folder.
  static SignInSettings Load();
  static SignInSettings LoadFrom(const std::filesystem::path& path);
  // `source` names the document in log lines.
  static SignInSettings Parse(std::string_view json, std::string_view source);

  // Loaded on first use; Reload() reads the file again (tests, a new content folder).
  static const SignInSettings& Current();
  static const SignInSettings& Reload();
};
