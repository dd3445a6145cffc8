#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

// Where the REST sign-in screen looks beyond the session's own roots, and the limits it puts on
// every wait. The values live in "config/restlogin.json" below the content folder; a missing file
// or member is logged and the built-in value used.
struct RestLoginSettings {
  static constexpr const char* kRelativePath = "config/restlogin.json";

  // A well-known public site whose HEAD answer tells whether the device is online.
  std::string connectionProbeUrl;
  // The REST root that answers the application record when the session names none.
  std::string productionApiRoot;
  // The older portal's web address, ending in "/" (the password change).
  std::string portalWebRoot;
  // Whole-request limit of every sign-in request, in seconds.
  int requestTimeoutSeconds = 20;
  // How long the versions list and each content text are waited for, in seconds.
  float contentWaitSeconds = 30.0f;
  // The connection probe: after this many seconds without an answer the device counts as offline.
  float probeLimitSeconds = 8.0f;
  // The debug data sender: off unless a test deployment switches it on, since it creates real
  // playthroughs on the platform.
  bool sendFakeData = false;
  std::vector<std::string> fakeDataTokens;
  // How long the sender waits for the platform to give each playthrough its id.
  float fakeDataIdWaitSeconds = 10.0f;
  // The playthrough the debug update and close entries modify.
  int testPlaythroughId = 24;

  static RestLoginSettings BuiltIn();
  static RestLoginSettings Load();
  static RestLoginSettings LoadFrom(const std::filesystem::path& path);
  // `source` names the document in log lines.
  static RestLoginSettings Parse(std::string_view json, std::string_view source);
};

}  // namespace Core
