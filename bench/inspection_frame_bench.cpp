// One frame of the galley inspection against the frame budget of 60 frames a second (16.7 ms), on
// the inspection's own small scene (the one the organizer's and the spots' tests use): the
// organizer with nine fault spots of two glowing materials each (three fire items, the fan, two
// audit points, two distractions and an injury hazard), the five drawn ones blinking and
// clickable, the 600 s countdown running, the action wheel, the driver and the learner with the
// cinematic camera. Each frame the scenario's own test of the inspection's end is made, as the
// inspection scenario makes it. The ratio of the median frame to the budget is printed at the end.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/scenarios/universal_timer.h"
#include "ratio_report.h"
#include "tests/support/inspection_world.h"

namespace {

constexpr double kBudgetSeconds = 1.0 / 60;
// 20 s of the inspection: the countdown does not run out while frames are measured.
constexpr int kFrames = 1200;

class GalleyInspection : public testsupport::InspectionWorld {
 public:
  GalleyInspection() {
    engine::Debug::SetConsoleSinkEnabled(false);
    SetUp();
  }
  ~GalleyInspection() override { TearDown(); }
  void TestBody() override {}

  // The drawn spots blinking and the clock running; false when the inspection did not get there.
  bool Inspecting() {
    organizer->isGalleyOrganizer = true;
    AddSpot("FireDoor", Kind::fire, FireItem::fireDoor);
    AddSpot("Extinguisher", Kind::fire, FireItem::fireExtinguisher);
    AddSpot("Detector", Kind::fire, FireItem::fireDetector);
    AddSpot("Fan", Kind::auditError, FireItem::none, Audit::auditCorrectTagDriven);
    AddSpot("Logbook", Kind::auditError);
    AddSpot("Permit", Kind::auditError);
    AddSpot("Radio", Kind::distraction);
    AddSpot("Cook", Kind::distraction);
    AddSpot("Cable", Kind::injury);
    for (Spot* spot : spots) {
      auto* renderer = spot->Owner().GetComponent<engine::MeshRenderer>();
      auto second = std::make_shared<engine::Material>(spot->Owner().Name() + "Trim", "Standard");
      second->SetEmissionColor(Glow());
      renderer->SetMaterials({renderer->materials().front(), second});
    }
    UseSpotDialogs();
    RunInspection();
    if (!Until([&] { return scenario->IsRunning(); })) return false;
    timer = engine::SceneObject::Create("TimerPanel", game)->AddComponent<UniversalTimer>();
    timer->SetTimer(600, [] {});
    timer->StartTimer();
    Draw(2, 0, 2, 1);
    Frames(1);
    int blinking = 0;
    for (Spot* spot : spots) blinking += spot->IsBlinking();
    return blinking == 5 && timer->IsRunning();
  }
  // The end test the inspection scenario makes every frame.
  bool Over() const { return organizer->AllAreFinished() || timer->GetTimeLeft() <= 0; }

  UniversalTimer* timer = nullptr;
};

void BM_GalleyInspectionFrame(benchmark::State& state) {
  GalleyInspection scene;
  if (!scene.Inspecting()) {
    state.SkipWithError("the inspection did not reach its blinking spots and running clock");
    return;
  }
  std::vector<double> ratios;
  ratios.reserve(kFrames);
  bool over = false;
  for (auto _ : state) {
    ratios.push_back(bench::Seconds([&] {
                       engine::Engine::Step(1.0f / 60);
                       over = over || scene.Over();
                     }) /
                     kBudgetSeconds);
  }
  state.counters["frame/budget"] = bench::Median(ratios);
  state.counters["components"] = static_cast<double>(engine::Engine::UpdatingComponentCount());
  if (over) state.SkipWithError("the inspection ended while frames were measured");
}
BENCHMARK(BM_GalleyInspectionFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              "One frame of the galley inspection against the 16.7 ms budget");
}
