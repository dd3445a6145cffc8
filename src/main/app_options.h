#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Command line of the app. Options the platform takes itself are removed; every
// other argument is kept as a launch argument for the simulation.
struct AppOptions {
  std::string dataDir;
  std::string contentDir;
  std::string scriptFile;
  std::string configDir;  // settings files that replace the content's own
  long frames = -1;       // -1: until the app quits
  int fps = 60;           // 1 to kMaxFps
  static constexpr int kMaxFps = 1000;
  bool verbose = false;  // every log line on the console, not only warnings and errors
  // The global random seed, so shuffles and draws repeat from run to run; unset: the engine's.
  std::optional<std::uint32_t> seed;
  std::vector<std::string> launchArguments;
  std::string error;  // set when the command line is unusable; names the option at fault

  static AppOptions Parse(const std::vector<std::string>& args);
};
