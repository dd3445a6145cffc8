#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/preferences.h"
#include "engine/core/scene.h"
#include "main/app_options.h"

int main(int argc, char** argv) {
  AppOptions options = AppOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    std::cerr << "sim_app: " << options.error << "\n"
              << "usage: sim_app [--data-dir DIR] [--content DIR] [--script FILE] [--frames N] "
                 "[--fps N] [launch arguments...]\n";
    return 2;
  }
  if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
  if (!options.contentDir.empty()) engine::Application::SetContentPath(options.contentDir);
  engine::Application::SetLaunchArguments(options.launchArguments);
  engine::Application::SetTargetFrameRate(options.fps);

  std::string buildList = engine::Application::contentPath() + "/build.json";
  if (!engine::Scenes::LoadBuildList(buildList) || engine::Scenes::BuildList().empty()) {
    std::cerr << "sim_app: no scenes to run in " << buildList << "\n";
    return 1;
  }
  engine::Scenes::LoadScene(0);

  using Clock = std::chrono::steady_clock;
  const auto frameTime = std::chrono::duration<double>(1.0 / options.fps);
  auto last = Clock::now();
  for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    auto now = Clock::now();
    float delta = frame == 0 ? static_cast<float>(frameTime.count())
                             : static_cast<float>(std::chrono::duration<double>(now - last).count());
    last = now;
    engine::Engine::Step(delta);
    if (engine::Application::quitRequested()) break;
    std::this_thread::sleep_until(now + frameTime);
  }
  engine::Engine::SendApplicationQuit();
  engine::Application::quitting.Invoke();
  engine::Preferences::Save();
  engine::Engine::Reset();
  return engine::Application::exitCode();
}
