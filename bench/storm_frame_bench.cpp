// One frame of the bridge during the storm against the frame budget of 60 frames a second
// (16.7 ms), on the storm's own small scene (the one its integration test plays): the bosun, the
// lookout and the Captain walking on a baked floor, the six things with their buttons (three of
// them ringing), the countdown on its panel, the action wheel, the driver with its dialog camera
// and the learner with the cinematic camera. Once while the learner decides (every button
// offered, the countdown running) and once during the fisherman's call (the dialog runs, the
// dialog camera follows the speakers, the countdown waits). The ratio of the median frame to the
// budget is printed at the end.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "ratio_report.h"
#include "tests/support/storm_world.h"

namespace {

constexpr double kBudgetSeconds = 1.0 / 60;
// 20 s of the storm: the 30 s countdown does not run out while frames are measured.
constexpr int kFrames = 1200;

// The storm's test scene, built and played on outside a test.
class StormScene : public testsupport::StormWorld {
 public:
  StormScene() {
    engine::Debug::SetConsoleSinkEnabled(false);
    SetUp();
  }
  ~StormScene() override { TearDown(); }
  void TestBody() override {}

  // Every thing offered and the countdown running; false when the storm did not get there.
  bool Deciding() {
    ToTheStorm();
    return storm->CurrentStoryEvent() == Storm::kHandleStress && Actions().size() == 4 &&
           storm->universalTimer->IsRunning();
  }
  // The fisherman's call under way; false when it did not start.
  bool OnTheRadio() {
    if (!Deciding()) return false;
    Press(Storm::kDoVHF);
    Option("Answer");
    Until([&] { return dialogs->IsInDialog(); }, 60);
    Frames(1);  // the dialog's start reaches the storm through the bus
    return dialogs->IsInDialog() && !storm->universalTimer->IsRunning();
  }
  bool StillInTheStorm() const { return storm->IsRunning() && storm->Outcome().empty(); }
};

// Steps the storm's scene to the state `reach` brings it to, then measures frames there.
void MeasureFramesAfter(benchmark::State& state, bool (StormScene::*reach)(), const char* missed) {
  StormScene scene;
  if (!(scene.*reach)()) {
    state.SkipWithError(missed);
    return;
  }
  std::vector<double> ratios;
  ratios.reserve(kFrames);
  for (auto _ : state) {
    ratios.push_back(bench::Seconds([] { engine::Engine::Step(1.0f / 60); }) / kBudgetSeconds);
  }
  state.counters["frame/budget"] = bench::Median(ratios);
  state.counters["components"] = static_cast<double>(engine::Engine::UpdatingComponentCount());
  if (!scene.StillInTheStorm()) state.SkipWithError("the storm ended while frames were measured");
}

void BM_StormFrameWhileTheLearnerDecides(benchmark::State& state) {
  MeasureFramesAfter(state, &StormScene::Deciding, "the storm did not reach its offered buttons");
}
BENCHMARK(BM_StormFrameWhileTheLearnerDecides)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_StormFrameDuringTheFishermansCall(benchmark::State& state) {
  MeasureFramesAfter(state, &StormScene::OnTheRadio, "the fisherman's call did not start");
}
BENCHMARK(BM_StormFrameDuringTheFishermansCall)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              "One frame of the bridge in the storm against the 16.7 ms budget");
}
