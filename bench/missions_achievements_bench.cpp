// What the measures cost: one galley frame with 10 running missions of 5 objectives each and 20
// achievements (with their panels) against the same galley without them; and reading the
// module's achievements and quiz documents against a bare parse of the same bytes.
#include <benchmark/benchmark.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/resources/resources.h"
#include "galley_scene.h"
#include "player/player.h"
#include "scoring/achievement.h"
#include "scoring/achievement_loader.h"
#include "scoring/achievement_manager.h"
#include "scoring/minigames.h"
#include "scoring/mission.h"
#include "scoring/mission_objective.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kMissions = 10;
constexpr int kAchievements = 20;

bool LoadGalley() { return bench::LoadGalley(kFrame); }

// A mission of one phase whose five objectives stay in progress (with time limits) and listen to
// the bus: two trigger objectives, two pick-ups and a place.
std::shared_ptr<Core::Mission> RunningMission(int index) {
  // The index keeps the missions apart by name and, further down, by trigger name; the item names
  // are the same in every mission.
  auto mission = std::make_shared<Core::Mission>("Round " + std::to_string(index));
  Core::MissionPhase& phase = mission->AddPhase();
  auto add = [&phase](std::shared_ptr<Core::MissionObjective> objective) {
    objective->mission = phase.mission;
    // At 1/60 s a step, an hour is 216,000 steps, far more than a short measurement takes.
    objective->WithinSeconds = 3600;
    objective->DescriptionFromData = "Objective";
    phase.Objectives.push_back(std::move(objective));
  };
  // Each pass adds one trigger and one pick-up, so two passes and the place make 2 * 2 + 1 = 5
  // objectives. Mission 3 waits for "check_3_0" and "check_3_1".
  for (int i = 0; i < 2; ++i) {
    auto trigger = std::make_shared<Core::TriggerObjective>();
    trigger->TriggerName = "check_" + std::to_string(index) + "_" + std::to_string(i);
    trigger->Count = 3;
    add(trigger);
    auto pickup = std::make_shared<Core::PickupObjective>();
    pickup->Item = "Item" + std::to_string(i);
    add(pickup);
  }
  auto place = std::make_shared<Core::PlaceObjective>();
  place->Item = "FireBlanket";
  place->Target = "Hook";
  add(place);
  return mission;
}

// Achievements listening for a score and a tag, each with a per-frame update, added with panels.
void AddAchievements(Core::AchievementManager& manager) {
  for (int i = 0; i < kAchievements; ++i) {
    // The four lists run in parallel, one entry per level. Both handlers add 1 to the score value,
    // so from 0 it would take ten calls to reach the first target of 10. The update handler writes
    // into State on every call, so that write is part of the measured frame.
    auto achievement =
        Core::Achievement::Factory::New()
            .SetSystemName("Measure" + std::to_string(i))
            .SetTitles({"Aware", "Minded", "Officer"})
            .SetDescriptions({"one", "two", "three"})
            .SetTargetScores({10, 25, 50})
            .SetScores({5, 10, 15})
            .SetListenForScoreValue("safety")
            .SetScoreHandler([](Core::Achievement& a) { a.SetScoreValue(a.ScoreValue() + 1); })
            .SetListenForTagValues({"mood_up"})
            .SetTagHandlers({[](Core::Achievement& a) { a.SetScoreValue(a.ScoreValue() + 1); }})
            .SetUpdateHandler([](Core::Achievement& a) { a.State["last"] = a.ScoreValue(); })
            .Create();
    manager.AddAchievement(std::move(achievement), true, true);
  }
}

// Both galley benchmarks run through here and differ only in withMeasures, so the difference
// between their times is the cost of the missions and achievements.
void GalleyFrame(benchmark::State& state, bool withMeasures) {
  if (!LoadGalley()) {
    state.SkipWithError("the galley does not load");
    return;
  }
  Core::Player* player = Core::Player::Instance();
  auto* manager = engine::Scenes::FindObjectOfType<Core::AchievementManager>();
  // Both are required for the plain galley too, so the two runs stand on a scene with the same
  // parts.
  if (!player || !manager) {
    state.SkipWithError("the galley has no player or no achievement manager");
    return;
  }
  // Added before the timed loop, so building missions and panels is not counted as frame time.
  if (withMeasures) {
    for (int i = 0; i < kMissions; ++i) player->AddMission(RunningMission(i));
    AddAchievements(*manager);
  }
  engine::Engine::Step(kFrame);
  engine::Engine::Step(kFrame);  // the missions' first phases begin
  for (auto _ : state) engine::Engine::Step(kFrame);
  // A mission that ended would make the later frames cheaper, so the result is rejected unless
  // exactly ten remain. The count covers the player's whole list, so a mission added by anything
  // else fails the test as well.
  if (withMeasures && player->Missions().size() != static_cast<std::size_t>(kMissions))
    state.SkipWithError("a mission ended while measured");
  engine::Engine::Reset();
}

void BM_GalleyFrame(benchmark::State& state) { GalleyFrame(state, false); }
BENCHMARK(BM_GalleyFrame)->Unit(benchmark::kMicrosecond);

void BM_GalleyFrameWith10MissionsAnd20Achievements(benchmark::State& state) {
  GalleyFrame(state, true);
}
BENCHMARK(BM_GalleyFrameWith10MissionsAnd20Achievements)->Unit(benchmark::kMicrosecond);

// Text that cannot be loaded comes back as an empty string; the callers turn that into a benchmark
// error after their loops.
std::string Document(const char* name) {
  engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
  return engine::Resources::LoadText(std::string(Core::JSMediator::kDefaultModuleName) + "/" + name)
      .value_or(std::string());
}

void BM_ReadAchievements(benchmark::State& state) {
  engine::Debug::SetConsoleSinkEnabled(false);
  // Loaded once ahead of the loop, so the times hold parsing and no file access.
  const std::string bytes = Document("Achievements");
  std::size_t read = 0;
  for (auto _ : state) {
    auto assets = Core::AchievementLoader::Parse(bytes, "bench", "english");
    // A failed parse leaves the earlier count in place, so 0 after the loop means that no pass
    // produced an achievement.
    if (assets) read = assets->size();
    benchmark::DoNotOptimize(read);
  }
  if (read == 0) state.SkipWithError("no achievements read");
}
BENCHMARK(BM_ReadAchievements)->Unit(benchmark::kMicrosecond);

void BM_ReadQuiz(benchmark::State& state) {
  engine::Debug::SetConsoleSinkEnabled(false);
  engine::Engine::Reset();
  const std::string bytes = Document("Minigames");
  // One component serves all iterations, so each Load after the first meets the content left by
  // the one before.
  auto* quiz = engine::SceneObject::Create("Quiz")->AddComponent<Core::Minigames>();
  bool read = true;
  // Load stands left of && so that it runs on every pass. With the operands swapped, the first
  // failure would short-circuit the rest and the loop would time nothing.
  for (auto _ : state) read = quiz->Load(bytes, "bench") && read;
  if (!read || bytes.empty()) state.SkipWithError("the quiz was not read");
  engine::Engine::Reset();
}
BENCHMARK(BM_ReadQuiz)->Unit(benchmark::kMicrosecond);

// The floor both readers stand on: pugixml building its document of the same bytes.
void BM_BareParse(benchmark::State& state, const char* name) {
  const std::string bytes = Document(name);
  for (auto _ : state) {
    pugi::xml_document document;
    // load_buffer works on its own copy and leaves the bytes unchanged for the next pass. The
    // document is declared inside the loop, so its construction and destruction are timed too.
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(parsed.status);
  }
  if (bytes.empty()) state.SkipWithError("no document");
}
BENCHMARK_CAPTURE(BM_BareParse, Achievements, "Achievements")->Unit(benchmark::kMicrosecond);
// The quiz is stored under the name "Minigames", the same bytes that BM_ReadQuiz loads.
BENCHMARK_CAPTURE(BM_BareParse, Quiz, "Minigames")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
