#include <iostream>
#include <optional>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/preferences.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/host/host_page.h"
#include "engine/ui/terminal_presenter.h"
#include "engine/web/web_request_pump.h"
#include "main/app_options.h"
#include "main/frame_loop.h"
#include "main/launch_argument.h"
#include "main/talk_mode.h"
#include "main/world_mode.h"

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
              << "usage: sim_app [--data-dir DIR] [--content DIR] [--config DIR] [--script FILE] "
                 "[--frames N] "
                 "[--fps N] [--seed N] [--verbose] [launch arguments...]\n";
    return 2;
  }
  if (!options.verbose) QuietConsole();
  if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
  if (!options.contentDir.empty()) engine::Application::SetContentPath(options.contentDir);
  if (!options.configDir.empty()) engine::Application::SetConfigOverrideDir(options.configDir);
  engine::Application::SetLaunchArguments(options.launchArguments);
  if (options.seed) {
    // Before any scene wakes, so every shuffle and draw of the run follows from it.
    engine::Random::SetGlobalSeed(*options.seed);
    engine::Debug::Log("Random seed " + std::to_string(*options.seed));
  }
  engine::Application::SetTargetFrameRate(options.fps);
  // "hostpage=<file>" stands a page read from that file in for the browser build's hosting page.
  if (auto page = LaunchArgumentValue(options.launchArguments, "hostpage=")) {
    auto loaded = engine::HostPageFile::Load(*page);
    if (!loaded) return 2;
    engine::HostPage::Install(std::move(loaded));
  }

  std::string buildList = engine::Application::contentPath() + "/build.json";
  if (!engine::Scenes::LoadBuildList(buildList) || engine::Scenes::BuildList().empty()) {
    std::cerr << "sim_app: no scenes to run in " << buildList << "\n";
    return 1;
  }

  engine::ui::TerminalPresenter::Options presenterOptions;
  presenterOptions.scriptPath = options.scriptFile;
  presenterOptions.learner = &WorldMode::Learner;
  presenterOptions.sightings = &WorldMode::Sightings;
  presenterOptions.notices = &WorldMode::Notices;
  engine::ui::TerminalPresenter presenter(presenterOptions);
  if (!presenter.Install()) return 1;
  const bool scripted = !options.scriptFile.empty();

  // "talk:<dialog>" plays that conversation, "scene:<name>" that scene, instead of the build
  // list's first scene.
  std::optional<TalkMode> talk;
  std::optional<WorldMode> world;
  if (auto dialog = TalkMode::Requested(options.launchArguments)) {
    talk.emplace(*dialog);
    if (!talk->Begin()) return 1;
  } else if (auto scene = WorldMode::Requested(options.launchArguments)) {
    world.emplace(*scene);
    if (!world->Begin()) return 1;
  } else {
    engine::Scenes::LoadScene(0);
  }

  // A script plays on fixed frame steps without waiting, so a run is the same every time; the
  // terminal runs in real time.
  FrameLoopOptions loop;
  loop.frames = options.frames;
  loop.fps = options.fps;
  loop.realTime = !scripted;
  // The platform answers in real time, however fast the script's frames go.
  loop.paceWhile = [] { return engine::WebRequestPump::InFlightCount() > 0; };
  SteadyFramePacer pacer;
  const long frames = RunFrameLoop(loop, pacer, [&](float delta) {
    engine::Engine::Step(delta);
    if (world) world->AfterFrame();
    if (talk) {
      talk->AfterFrame();
      if (talk->QuitRequested()) {
        if (!talk->Over()) engine::Application::Quit(1);
        return false;
      }
    }
    if (engine::Application::quitRequested() || presenter.quitRequested()) return false;
    return !(scripted && presenter.scriptEnded());
  });
  if (scripted) {
    // The game time a script covered, which the whole-game benchmark sets against its wall time.
    std::cout << "script played " << frames << " frames, "
              << static_cast<double>(frames) / options.fps << " s of game time\n";
  }
  engine::Engine::SendApplicationQuit();
  engine::Application::quitting.Invoke();
  engine::Preferences::Save();
  presenter.Uninstall();
  engine::Engine::Reset();
  return engine::Application::exitCode();
}
