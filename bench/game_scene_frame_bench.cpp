// One frame of the content's game scene "Tolvan_Rubex" in its menu state, against the frame
// budget of 60 frames a second (16.7 ms): the hub with the storyline, the scheduler, the dialog
// manager and its two views, the audio manager, the tracker, the cast of nine with their rigs,
// expressions and lip-sync, the chapter state manager with its four chapters, the learner and the
// cinematic camera, every panel, and the driver's scene "ScenarioMaster" with the menu scenario
// running and the chapter menu up. The signed-in learner's user store holds a new game, as the
// menu hands it over. A second run times a frame of the same scenes during the first chapter's
// storm on the bridge location: the six things that claim the learner, the countdown running and
// the dialog camera. The ratio of the median frame to the budget is printed at the end.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "game/scenarios/sc_bridge_storm.h"
#include "game/scenarios/scenario_master.h"
#include "game/scenarios/universal_timer.h"
#include "game_scene_menu.h"
#include "ratio_report.h"

namespace {

using bench::game_scene::ChapterMenuUp;
using bench::game_scene::kBudgetSeconds;
using bench::game_scene::kFrame;
using bench::game_scene::LoadGameSceneOnItsMenu;
using bench::game_scene::TearDown;

void BM_GameSceneFrameOnTheChapterMenu(benchmark::State& state) {
  if (!LoadGameSceneOnItsMenu()) {
    state.SkipWithError("the game scene did not come up on its chapter menu");
    TearDown();
    return;
  }
  std::vector<double> ratios;
  ratios.reserve(1 << 16);
  for (auto _ : state) {
    ratios.push_back(bench::Seconds([] { engine::Engine::Step(kFrame); }) / kBudgetSeconds);
  }
  state.counters["frame/budget"] = bench::Median(ratios);
  state.counters["components"] = static_cast<double>(engine::Engine::UpdatingComponentCount());
  if (!ChapterMenuUp()) state.SkipWithError("the chapter menu went away");
  TearDown();
}
BENCHMARK(BM_GameSceneFrameOnTheChapterMenu)->Unit(benchmark::kMicrosecond);

// The location scenes loadable by name, as the opened scenes bundle makes them.
bool RegisterLocationScenes() {
  namespace fs = std::filesystem;
  std::error_code error;
  bool any = false;
  for (const auto& entry : fs::directory_iterator(SIM_CONTENT_DIR "/scenes/locations", error)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream file(entry.path());
    auto document = nlohmann::json::parse(file, nullptr, false);
    if (document.is_discarded()) return false;
    const std::string source = entry.path().string();
    engine::Scenes::RegisterBuilder(entry.path().stem().string(),
                                    [document, source](engine::Scene& scene) {
                                      engine::SceneFile::Build(scene, document, source);
                                    });
    any = true;
  }
  return any && !error;
}

bool StormCountdownRunning() {
  auto* storm = engine::Scenes::FindObjectOfType<ScPartOneBridgeStress>();
  auto* timer = engine::Scenes::FindObjectOfType<UniversalTimer>();
  return storm && storm->IsRunning() && timer && timer->IsRunning();
}

void BM_GameSceneFrameDuringTheStorm(benchmark::State& state) {
  if (!LoadGameSceneOnItsMenu() || !RegisterLocationScenes()) {
    state.SkipWithError("the game scene or the location scenes did not come up");
    TearDown();
    return;
  }
  ScenarioMaster::Instance().StartScenarioByType(ScenarioMaster::ScenarioType::BridgeStress);
  // The storm breaks behind the blackout; its things claim the learner and the countdown starts
  // within about twelve seconds.
  for (int i = 0; i < 60 * 30 && !StormCountdownRunning(); ++i) engine::Engine::Step(kFrame);
  if (!StormCountdownRunning()) {
    state.SkipWithError("the storm's countdown did not start");
    TearDown();
    return;
  }
  std::vector<double> ratios;
  ratios.reserve(1 << 12);
  for (auto _ : state) {
    ratios.push_back(bench::Seconds([] { engine::Engine::Step(kFrame); }) / kBudgetSeconds);
  }
  state.counters["frame/budget"] = bench::Median(ratios);
  state.counters["components"] = static_cast<double>(engine::Engine::UpdatingComponentCount());
  if (!StormCountdownRunning()) state.SkipWithError("the countdown stopped while timed");
  TearDown();
}
// Ten seconds of frames: the thirty-second countdown is still running at the end.
BENCHMARK(BM_GameSceneFrameDuringTheStorm)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              "One frame of the game scene (on its chapter menu, and during the "
                              "storm) against the 16.7 ms budget");
}
