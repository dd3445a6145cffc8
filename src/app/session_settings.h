#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Core {

// Where the session's services are and the key the app presents to them. The values live in
// "config/session.json" below the content folder, so builds and test rigs point the app elsewhere
// without code changes. A missing or malformed file, or a missing value, is logged and the built-in
// value used instead, except for the API key: there is no built-in key, it stays empty.
struct SessionSettings {
  static constexpr const char* kRelativePath = "config/session.json";

  // The platform's root address (ends with "/") when no environment is chosen.
  std::string apiRoot;
  // Root address per environment name, names in lower case ("production", "staging", "rc").
  std::map<std::string, std::string> environments;
  std::string apiKey;
  // The remote application log's address.
  std::string logServiceUrl;
  // The older score service's root (ends with "/"). Empty unless a deployment names it: the menu
  // scene then keeps the address its scene gives.
  std::string scoreServiceRoot;
  // Who receives the bug reports (an e-mail address); empty, and no report is sent, until the
  // deployment names one.
  std::string bugReportRecipient;

  // The non-secret fallbacks; the API key is empty.
  static SessionSettings BuiltIn();
  // Reads the file below engine::Application::contentPath().
  static SessionSettings Load();
  static SessionSettings LoadFrom(const std::filesystem::path& path);
  // `source` names the document in log lines.
  static SessionSettings Parse(std::string_view json, std::string_view source);

  // The settings read once from the content folder and kept; Reload reads the file again.
  static const SessionSettings& Current();
  static const SessionSettings& Reload();

  // The root of an environment named without regard to case; nothing for an unknown name.
  std::optional<std::string> RootOf(std::string_view environment) const;
};

}  // namespace Core
