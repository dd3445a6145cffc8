#include <chrono>
#include <iostream>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/preferences.h"
#include "engine/core/scene.h"
#include "engine/ui/terminal_presenter.h"
#include "main/app_options.h"

namespace {

// Without --verbose the console keeps to warnings and errors, so the printed
// screen stays readable.
void QuietConsole() {
  engine::Debug::SetConsoleSinkEnabled(false);
  engine::Debug::AddListener(
      [](const std::string& text, const engine::CallStack&, engine::LogLevel level) {
        if (engine::LogSeverity(level) >= engine::LogSeverity(engine::LogLevel::Warning)) {
          std::cerr << engine::LogLevelName(level) << ": " << text << '\n';
        }
      });
}

}  // namespace

int main(int argc, char** argv) {
  AppOptions options = AppOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    std::cerr << "sim_app: " << options.error << "\n"
              << "usage: sim_app [--data-dir DIR] [--content DIR] [--config DIR] [--script FILE] [--frames N] "
                 "[--fps N] [--verbose] [launch arguments...]\n";
    return 2;
  }
  if (!options.verbose) QuietConsole();
  if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
  if (!options.contentDir.empty()) engine::Application::SetContentPath(options.contentDir);
  if (!options.configDir.empty()) engine::Application::SetConfigOverrideDir(options.configDir);
  engine::Application::SetLaunchArguments(options.launchArguments);
  engine::Application::SetTargetFrameRate(options.fps);

  std::string buildList = engine::Application::contentPath() + "/build.json";
  if (!engine::Scenes::LoadBuildList(buildList) || engine::Scenes::BuildList().empty()) {
    std::cerr << "sim_app: no scenes to run in " << buildList << "\n";
    return 1;
  }

  engine::ui::TerminalPresenter::Options presenterOptions;
  presenterOptions.scriptPath = options.scriptFile;
  engine::ui::TerminalPresenter presenter(presenterOptions);
  if (!presenter.Install()) return 1;
  const bool scripted = !options.scriptFile.empty();

  engine::Scenes::LoadScene(0);

  // A script plays on fixed frame steps without waiting, so a run is the same
  // every time; the terminal runs in real time.
  using Clock = std::chrono::steady_clock;
  const auto frameTime = std::chrono::duration<double>(1.0 / options.fps);
  auto last = Clock::now();
  for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    auto now = Clock::now();
    float delta = static_cast<float>(frameTime.count());
    if (!scripted && frame > 0) delta = static_cast<float>(std::chrono::duration<double>(now - last).count());
    last = now;
    engine::Engine::Step(delta);
    if (engine::Application::quitRequested() || presenter.quitRequested()) break;
    if (scripted && presenter.scriptEnded()) break;
    if (!scripted) std::this_thread::sleep_until(now + frameTime);
  }
  engine::Engine::SendApplicationQuit();
  engine::Application::quitting.Invoke();
  engine::Preferences::Save();
  presenter.Uninstall();
  engine::Engine::Reset();
  return engine::Application::exitCode();
}
