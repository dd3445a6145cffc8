// 1,000 panel transitions started and finished: 100 two-state panels under the panel supervisor,
// shown and hidden by name five times over (each transition 0.1 s of frames at 60 per second).
// Baselines in the same run: the same number of frames with the panels standing still, and the
// same 1,000 moves as bare tween sequences without panels or supervisor.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/panels/rect_transform_data.h"
#include "ui/panels/two_state_panel.h"

namespace {

using Core::Gui::Animation::RectTransformData;
using Core::Gui::PanelSupervision::PanelSupervisor;
using Core::Gui::PanelSupervision::TransitionState;
using Core::Gui::PanelSupervision::TwoStatePanel;

constexpr int kPanels = 100;
// 2 moves * 5 rounds * 100 panels give the 1,000 transitions of one iteration.
constexpr int kRounds = 5;  // a show and a hide of every panel per round
constexpr float kDuration = 0.1f;
constexpr float kFrame = 1.0f / 60.0f;
// Six frames make 0.1 s and the other two are slack for rounding. A longer kDuration needs more
// frames here, or a hide would begin while its show is still moving.
constexpr int kFramesPerTransition = 8;  // 0.133 s: every 0.1 s transition has ended

// Only the height differs between two layouts; anchors, pivot, size and the identity rotation (w
// comes first) are shared.
std::shared_ptr<RectTransformData> Layout(float y) {
  return RectTransformData::Create({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, y, 0},
                                   engine::Quaternion(1, 0, 0, 0));
}

// Builds a fresh scene for one benchmark. The returned pointers do not own the panels, which
// belong to the scene's objects, so they must not be used after the next Engine::Reset.
std::vector<TwoStatePanel*> BuildScene(bool supervised) {
  engine::Debug::SetConsoleSinkEnabled(false);
  engine::Engine::Reset();
  engine::Tweens::Reset();
  engine::Scenes::CreateScene("Bench");
  engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
  canvas->AddComponent<engine::ui::Canvas>();
  std::vector<TwoStatePanel*> panels;
  for (int i = 0; i < kPanels; ++i) {
    // The names run from "Panel0" to "Panel99"; the supervised benchmarks address the panels by
    // them.
    engine::ui::RectTransform* rect =
        engine::ui::RectTransform::Create("Panel" + std::to_string(i), canvas);
    rect->Owner().AddComponent<engine::ui::CanvasGroup>();
    auto* panel = rect->Owner().AddComponent<TwoStatePanel>();
    panel->startRectData = Layout(-300);
    panel->endRectData = Layout(0);
    panel->transitionDuration = kDuration;
    panel->debugLevel = Core::Gui::PanelSupervision::TraceLevel::Off;
    // The assignment runs right to left, so both flags get the same value: set on the 50 even
    // panels, clear on the 50 odd ones.
    panel->blockForWorld = panel->pauseSim = (i % 2) == 0;
    panels.push_back(panel);
  }
  if (supervised) {
    // The supervisor is created once all panels exist. Without one, the panels are initialised
    // directly in the other branch.
    auto* supervisor = engine::SceneObject::Create("Supervisor")->AddComponent<PanelSupervisor>();
    supervisor->debugLevel = Core::Gui::PanelSupervision::TraceLevel::Off;
  } else {
    for (TwoStatePanel* panel : panels) panel->Init();
  }
  // One frame passes here so that start-up work falls outside the measurement.
  engine::Engine::Step(kFrame);
  return panels;
}

void Frames(int count) {
  for (int i = 0; i < count; ++i) engine::Engine::Step(kFrame);
}

void BM_ThousandPanelTransitions(benchmark::State& state) {
  std::vector<TwoStatePanel*> panels = BuildScene(true);
  PanelSupervisor& supervisor = PanelSupervisor::Instance();
  std::vector<std::string> names;
  // Collected ahead of the loop so that copying the strings is not timed.
  for (TwoStatePanel* panel : panels) names.push_back(panel->Owner().Name());
  int finished = 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      for (const std::string& name : names) supervisor.ShowPanel(name);
      // All 100 panels move during the same eight frames, so a round takes 16 frames and an
      // iteration 80, however many panels there are.
      Frames(kFramesPerTransition);
      for (const std::string& name : names) supervisor.HidePanel(name);
      Frames(kFramesPerTransition);
    }
    for (TwoStatePanel* panel : panels) finished += panel->State() == TransitionState::Hidden;
  }
  state.counters["transitions_per_iteration"] = 2 * kRounds * kPanels;
  // The count is divided by the iterations, so 100 means every panel was hidden at the end of each
  // one: three iterations with 300 hidden panels give 100. A lower figure shows that some
  // transitions did not finish.
  state.counters["hidden_at_end"] =
      benchmark::Counter(finished, benchmark::Counter::kAvgIterations);
  engine::Engine::Reset();
}
BENCHMARK(BM_ThousandPanelTransitions)->Unit(benchmark::kMillisecond);

void BM_ThousandSkippedPanelTransitions(benchmark::State& state) {
  std::vector<TwoStatePanel*> panels = BuildScene(true);
  PanelSupervisor& supervisor = PanelSupervisor::Instance();
  std::vector<std::string> names;
  for (TwoStatePanel* panel : panels) names.push_back(panel->Owner().Name());
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      // The last argument skips the animation and no frames are stepped in this loop, so the time
      // is that of the 1,000 calls alone.
      for (const std::string& name : names) supervisor.ShowPanel(name, nullptr, true);
      for (const std::string& name : names) supervisor.HidePanel(name, nullptr, true);
    }
  }
  engine::Engine::Reset();
}
BENCHMARK(BM_ThousandSkippedPanelTransitions)->Unit(benchmark::kMillisecond);

// Baseline: the same scene and the same number of frames, nothing moving.
void BM_BaselineSameFramesNoTransitions(benchmark::State& state) {
  BuildScene(true);
  // 2 * 5 * 8 = 80 frames, as many as the animated benchmark steps, so the difference between the
  // two is the cost of the transitions.
  for (auto _ : state) Frames(2 * kRounds * kFramesPerTransition);
  engine::Engine::Reset();
}
BENCHMARK(BM_BaselineSameFramesNoTransitions)->Unit(benchmark::kMillisecond);

// Baseline: the same 1,000 moves of the same rectangles as bare five-tween sequences.
void BM_BaselineThousandBareSequences(benchmark::State& state) {
  std::vector<TwoStatePanel*> panels = BuildScene(false);
  std::vector<engine::ui::RectTransform*> rects;
  for (TwoStatePanel* panel : panels) {
    // No supervisor shows the panels here, so their objects are switched on directly.
    panel->Owner().SetActive(true);
    rects.push_back(&panel->RectTransform());
  }
  // The getters and setters run in later frames, after this call has returned, so they capture the
  // rectangle pointer by value; a reference to the parameter would dangle.
  auto move = [](engine::ui::RectTransform* r, float y) {
    engine::SequenceHandle s = engine::Tweens::Sequence();
    s.SetTarget(r);
    // All five tweens start at 0 and run side by side, so the sequence lasts 0.1 s. Placed one
    // after another they would take 0.5 s and outlast the eight frames given to them.
    s.Insert(0, engine::Tweens::To<engine::Vector3>(
                    [r] { return r->anchoredPosition3D(); },
                    [r](engine::Vector3 v) { r->SetAnchoredPosition3D(v); }, {0, y, 0}, kDuration));
    // From here on the targets are the same in both directions, so once the first move is done
    // only the height changes, yet all five tweens still run and are paid for.
    s.Insert(0, engine::Tweens::To<engine::Vector2>([r] { return r->pivot(); },
                                                    [r](engine::Vector2 v) { r->SetPivot(v); },
                                                    {0.5f, 0.5f}, kDuration));
    s.Insert(0, engine::Tweens::To<engine::Vector2>([r] { return r->sizeDelta(); },
                                                    [r](engine::Vector2 v) { r->SetSizeDelta(v); },
                                                    {100, 50}, kDuration));
    s.Insert(0, engine::Tweens::To<engine::Vector3>(
                    [r] { return r->GetTransform().localEulerAngles(); },
                    [r](engine::Vector3 v) { r->GetTransform().SetLocalEulerAngles(v); }, {0, 0, 0},
                    kDuration));
    s.Insert(0, engine::Tweens::To<engine::Vector3>(
                    [r] { return r->GetTransform().localScale(); },
                    [r](engine::Vector3 v) { r->GetTransform().SetLocalScale(v); }, {1, 1, 1},
                    kDuration));
  };
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      for (engine::ui::RectTransform* r : rects) move(r, 0);
      Frames(kFramesPerTransition);
      // The upward sequences have ended by now, 0.133 s after their start, so no rectangle is
      // driven by two sequences at once.
      for (engine::ui::RectTransform* r : rects) move(r, -300);
      Frames(kFramesPerTransition);
    }
  }
  engine::Engine::Reset();
}
BENCHMARK(BM_BaselineThousandBareSequences)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
