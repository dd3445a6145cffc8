#pragma once

#include <string>
#include <vector>

#include "engine/core/event.h"

namespace engine {

enum class RuntimePlatform {
  LinuxPlayer,
  WindowsPlayer,
  OSXPlayer,
  Android,
  IPhonePlayer,
  WebGLPlayer,
  LinuxEditor
};

// Process-wide application state.
class Application {
 public:
  // Always true in this runtime; engine code branches on it.
  static bool isPlaying() { return true; }
  static bool isEditor() { return false; }
  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform platform);
  static bool isMobilePlatform();
  // The desktop players; our headless Linux build counts as one.
  static bool isDesktopPlayer();

  // Where the app keeps its files: --data-dir, else $XDG_DATA_HOME/<app>,
  // else ~/.local/share/<app>. Created on first use.
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(const std::string& path);
  // The content folder (scenes, texts, dialogs, resources).
  static const std::string& contentPath();
  static void SetContentPath(const std::string& path);
  // A settings file given relative to the content folder ("config/session.json"):
  // the file of that name in the override folder (--config) when there is one,
  // else the content's own.
  static std::string ConfigFile(const std::string& relative);
  static void SetConfigOverrideDir(const std::string& dir);
  static std::string streamingAssetsPath() { return contentPath() + "/streaming"; }

  static const std::string& productName();
  static const std::string& version();
  static void SetVersion(const std::string& version);

  // Arguments given to the process that the platform did not take itself.
  static const std::vector<std::string>& launchArguments();
  static void SetLaunchArguments(std::vector<std::string> arguments);
  // A deep link the app was opened with; empty when none.
  static const std::string& absoluteURL();
  static void SetAbsoluteURL(const std::string& url);

  // Asks the app to end after the current frame.
  static void Quit(int exitCode = 0);
  static bool quitRequested();
  static int exitCode();
  static void ClearQuit();

  // Opening an address in the system browser; headless, the address is recorded.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedURLs();

  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool runInBackground;

  static Event<> quitting;
};

}  // namespace engine
