/*
 * Holds the process-wide settings and requests behind Application in one AppState, which the
 * static methods reach through S(). Setters overwrite a value and getters mostly return a
 * reference into that state, so a later setter changes what an earlier caller's reference shows.
 * The data path is worked out on first use, while config files are looked up afresh on each call.
 * Nothing here takes a lock.
 */
#include "engine/core/application.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/debug.h"
#include "engine/web/web_utility.h"

namespace engine {
namespace {

struct AppState {
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  std::string dataPath;
  std::string contentPath = SIM_DEFAULT_CONTENT_DIR;
  std::string configOverride;
  std::string version = "1.0.0";
  std::vector<std::string> arguments;
  std::string url;
  bool quit = false;
  int exitCode = 0;
  std::vector<std::string> opened;
  int targetFps = 60;
};

// A local static is built on the first call, so the state exists even when another file's static
// initializer asks for it.
AppState& S() {
  static AppState s;
  return s;
}

const std::string kProductName = "ShipCrewSim";

}  // namespace

bool Application::runInBackground = true;
Event<> Application::quitting;

RuntimePlatform Application::platform() { return S().platform; }
void Application::SetPlatform(RuntimePlatform p) { S().platform = p; }
bool Application::isMobilePlatform() {
  return S().platform == RuntimePlatform::Android || S().platform == RuntimePlatform::IPhonePlayer;
}

bool Application::isDesktopPlayer() {
  switch (S().platform) {
    case RuntimePlatform::WindowsPlayer:
    case RuntimePlatform::OSXPlayer:
    case RuntimePlatform::LinuxPlayer:
      return true;
    default:
      return false;
  }
}

// An empty stored path means none was chosen yet. The first call derives one and keeps it, so
// later changes to the environment have no effect. With XDG_DATA_HOME unset and HOME=/home/crew
// the result is /home/crew/.local/share/ShipCrewSim.
const std::string& Application::persistentDataPath() {
  auto& s = S();
  if (s.dataPath.empty()) {
    std::filesystem::path base;
    // A variable that is set but empty counts as unset and falls to the next choice.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
      base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
      base = std::filesystem::path(home) / ".local" / "share";
    } else {
      base = std::filesystem::temp_directory_path();
    }
    s.dataPath = (base / kProductName).string();
  }
  // Runs on every call, so a folder given through SetPersistentDataPath is created too. The error
  // code keeps a failure from throwing: it is logged and the path is returned all the same.
  std::error_code ec;
  std::filesystem::create_directories(s.dataPath, ec);
  if (ec) Debug::LogError("Cannot create the data folder '" + s.dataPath + "': " + ec.message());
  return s.dataPath;
}

void Application::SetPersistentDataPath(const std::string& path) { S().dataPath = path; }
const std::string& Application::contentPath() { return S().contentPath; }

void Application::SetConfigOverrideDir(const std::string& dir) { S().configOverride = dir; }

// Only the file name is looked up in the override folder: "config/session.json" becomes
// "<override>/session.json". The content path returned otherwise is not checked for existence.
std::string Application::ConfigFile(const std::string& relative) {
  if (!S().configOverride.empty()) {
    auto candidate =
        std::filesystem::path(S().configOverride) / std::filesystem::path(relative).filename();
    std::error_code ec;
    if (std::filesystem::exists(candidate, ec)) return candidate.string();
  }
  return (std::filesystem::path(S().contentPath) / relative).string();
}
void Application::SetContentPath(const std::string& path) { S().contentPath = path; }
const std::string& Application::productName() { return kProductName; }
const std::string& Application::version() { return S().version; }
void Application::SetVersion(const std::string& v) { S().version = v; }
const std::vector<std::string>& Application::launchArguments() { return S().arguments; }
void Application::SetLaunchArguments(std::vector<std::string> a) { S().arguments = std::move(a); }
const std::string& Application::absoluteURL() { return S().url; }
void Application::SetAbsoluteURL(const std::string& url) { S().url = url; }

// Records the request only; a second call replaces the exit code of the first.
void Application::Quit(int code) {
  S().quit = true;
  S().exitCode = code;
}
bool Application::quitRequested() { return S().quit; }
int Application::exitCode() { return S().exitCode; }
void Application::ClearQuit() {
  S().quit = false;
  S().exitCode = 0;
}

void Application::OpenURL(const std::string& url) {
  S().opened.push_back(url);
  // Addresses can carry tokens in their query; the log gets the safe form.
  Debug::Log("Open URL: " + WebUtility::UrlForLog(url));
}
const std::vector<std::string>& Application::openedURLs() { return S().opened; }

int Application::targetFrameRate() { return S().targetFps; }
void Application::SetTargetFrameRate(int fps) { S().targetFps = fps; }

}  // namespace engine
