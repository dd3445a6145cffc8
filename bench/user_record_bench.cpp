// Saving and loading a learner's user record of 20 savegames, four chapters each (tags, scores,
// relations), against a bare JSON dump and parse of the same document. Saving is timed as the
// user handler stores the current user in the server-synced preferences and as the JSON text
// alone; loading as the menu reads the record from those preferences and as the text alone.
// The "in turn" benchmarks time a record operation and its bare counterpart one after the other
// in each iteration, for their ratio: a busy machine slows both alike within an iteration, where
// runs of their own, seconds apart, drift. The ratios are printed at the end. Every operation is
// checked once to have written or read the whole record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "backend/prefs/online_player_prefs.h"
#include "engine/core/culture.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/shell/tolvan_savegame.h"
#include "game/shell/tolvan_user.h"
#include "game/shell/tolvan_user_handler.h"

namespace {

using Chapters = ScenarioMaster::Chapters;
using Lock = ScenarioMaster::ChapterLockStatus;
using Prefs = Core::Utilities::OnlinePlayerPrefs;

constexpr int kSavegames = 20;
constexpr std::int64_t kUserId = 4711;
const char* const kScoreNames[] = {"Safety", "Communication", "Leadership", "Procedures",
                                   "Awareness"};

// A savegame with `finished` chapters finished and the next one open (none after the fourth).
// Every chapter holds six game tags, the five behaviour scores and both relation changes, as the
// largest record a learner's replays leave.
std::shared_ptr<TolvanSavegame> PlayedSavegame(int index, int finished) {
  auto savegame = std::make_shared<TolvanSavegame>();
  for (int c = 0; c < 4; ++c) {
    auto& entry = savegame->ChapterData[static_cast<std::size_t>(c)];
    entry.LockStatus = c < finished ? Lock::Finished : c == finished ? Lock::Open : Lock::Closed;
    for (int t = 0; t < 6; ++t) {
      entry.tags.push_back("chapter" + std::to_string(c + 1) + "_choice" + std::to_string(t));
    }
    for (int s = 0; s < 5; ++s) entry.BehaviorScores.push_back({kScoreNames[s], index + c + s});
    entry.CaptainRelation = 20 - c - index % 7;
    entry.CORelation = index % 5 - c;
  }
  return savegame;
}

// The signed-in learner's record, made current in the user handler, with the last savegame
// current. The local clock moves a minute per savegame, so their ids and dates differ.
TolvanUser& Learner() {
  engine::Engine::Reset();
  Prefs::ResetStatics();
  engine::Debug::SetConsoleSinkEnabled(false);
  engine::Culture::SetCurrent("");
  Core::JSMediator::SetUserDataId(kUserId);
  auto user = std::make_unique<TolvanUser>();
  user->LocalUserID = "learner@ship.example";
  user->BrisdalUserId = kUserId;
  user->FirstName = "Kari";
  user->LastName = "Nordmann";
  user->EmailAddress = "learner@ship.example";
  user->NumberOfLogins = 42;
  const auto start = std::chrono::sys_days(std::chrono::year(2017) / 7 / 14);
  for (int i = 0; i < kSavegames; ++i) {
    const auto when = start + std::chrono::minutes(i);
    engine::Time::SetLocalClock([when] { return when; });
    user->Savegames.push_back(PlayedSavegame(i, i % 5));
  }
  engine::Time::SetLocalClock([start] { return start + std::chrono::hours(1); });
  user->SetCurrentSavegameToLastSaved();
  // As a saved record holds it, so every text written of it is the same.
  user->UpdateHighScore();
  auto& handler = TolvanUserHandler::Instance();
  handler.SetCurrentUser(std::move(user));
  return *handler.CurrentUser();
}

void TearDown() {
  engine::Engine::Reset();
  Prefs::ResetStatics();
  engine::Time::SetLocalClock({});
  Core::JSMediator::SetUserDataId(0);
}

const std::string& Key() {
  static const std::string key = std::to_string(kUserId);
  return key;
}

// Whether `text` is the whole record: every savegame read back, each equal to the one it came
// from, and the current savegame one of them.
bool HoldsRecord(benchmark::State& state, const TolvanUser& user, const std::string& text) {
  auto read = TolvanUser::FromJsonText(text, "bench");
  if (!read) {
    state.SkipWithError(read.Error().c_str());
    return false;
  }
  bool same = read->Savegames.size() == user.Savegames.size() && read->CurrentSavegame() &&
              read->CurrentSavegame() == read->Savegames.back().get();
  for (std::size_t i = 0; same && i < user.Savegames.size(); ++i) {
    same = *read->Savegames[i] == *user.Savegames[i];
  }
  if (!same) state.SkipWithError("the record read back differs from the one written");
  return same;
}

// What the stored record's bare counterpart works on: the same document, parsed once.
nlohmann::ordered_json Document(const TolvanUser& user) {
  return nlohmann::ordered_json::parse(user.ToJsonText());
}

void Finish(benchmark::State& state, const std::string& text) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["record_bytes"] = static_cast<double>(text.size());
}

template <class F>
double Seconds(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  if (n == 0) return 0;
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The operations, each once; every one hands back what it wrote or read for the checks.
std::string SaveToPrefs() {
  TolvanUserHandler::Instance().SaveCurrentUser();
  return Prefs::GetString(Key(), "");
}
std::string WriteText(const TolvanUser& user) { return user.ToJsonText(); }
std::string BareDump(const nlohmann::ordered_json& doc) { return doc.dump(); }
std::size_t LoadFromPrefs() {
  auto user = TolvanUser::FromJsonText(Prefs::GetString(Key(), ""), Key());
  return user ? user->Savegames.size() : 0;
}
std::size_t ReadText(const std::string& text) {
  auto user = TolvanUser::FromJsonText(text, "bench");
  return user ? user->Savegames.size() : 0;
}
std::size_t BareParse(const std::string& text) { return nlohmann::json::parse(text).size(); }

void BM_SaveToPrefs(benchmark::State& state) {
  TolvanUser& user = Learner();
  const std::string text = SaveToPrefs();
  if (HoldsRecord(state, user, text)) {
    for (auto _ : state) benchmark::DoNotOptimize(SaveToPrefs());
    Finish(state, text);
  }
  TearDown();
}
BENCHMARK(BM_SaveToPrefs)->Unit(benchmark::kMicrosecond);

void BM_WriteJsonText(benchmark::State& state) {
  TolvanUser& user = Learner();
  const std::string text = WriteText(user);
  if (HoldsRecord(state, user, text)) {
    for (auto _ : state) benchmark::DoNotOptimize(WriteText(user));
    Finish(state, text);
  }
  TearDown();
}
BENCHMARK(BM_WriteJsonText)->Unit(benchmark::kMicrosecond);

void BM_BareJsonDump(benchmark::State& state) {
  TolvanUser& user = Learner();
  const nlohmann::ordered_json doc = Document(user);
  const std::string text = BareDump(doc);
  if (text != WriteText(user)) {
    state.SkipWithError("the bare dump is not the stored text");
  } else {
    for (auto _ : state) benchmark::DoNotOptimize(BareDump(doc));
    Finish(state, text);
  }
  TearDown();
}
BENCHMARK(BM_BareJsonDump)->Unit(benchmark::kMicrosecond);

void BM_LoadFromPrefs(benchmark::State& state) {
  TolvanUser& user = Learner();
  const std::string text = SaveToPrefs();
  if (HoldsRecord(state, user, text)) {
    for (auto _ : state) benchmark::DoNotOptimize(LoadFromPrefs());
    Finish(state, text);
  }
  TearDown();
}
BENCHMARK(BM_LoadFromPrefs)->Unit(benchmark::kMicrosecond);

void BM_ReadJsonText(benchmark::State& state) {
  TolvanUser& user = Learner();
  const std::string text = WriteText(user);
  if (HoldsRecord(state, user, text)) {
    for (auto _ : state) benchmark::DoNotOptimize(ReadText(text));
    Finish(state, text);
  }
  TearDown();
}
BENCHMARK(BM_ReadJsonText)->Unit(benchmark::kMicrosecond);

void BM_BareJsonParse(benchmark::State& state) {
  TolvanUser& user = Learner();
  const std::string text = WriteText(user);
  for (auto _ : state) benchmark::DoNotOptimize(BareParse(text));
  Finish(state, text);
  TearDown();
}
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMicrosecond);

// Saving both ways and the bare dump in turn; the time is the three together.
void BM_SaveInTurn(benchmark::State& state) {
  TolvanUser& user = Learner();
  const nlohmann::ordered_json doc = Document(user);
  const std::string text = SaveToPrefs();
  if (!HoldsRecord(state, user, text) || WriteText(user) != text || BareDump(doc) != text) {
    if (!state.error_occurred()) state.SkipWithError("the three texts differ");
    TearDown();
    return;
  }
  std::vector<double> prefs, alone;
  for (auto _ : state) {
    const double bare = Seconds([&] { benchmark::DoNotOptimize(BareDump(doc)); });
    const double save = Seconds([] { benchmark::DoNotOptimize(SaveToPrefs()); });
    const double write = Seconds([&] { benchmark::DoNotOptimize(WriteText(user)); });
    prefs.push_back(save / bare);
    alone.push_back(write / bare);
    state.SetIterationTime(bare + save + write);
  }
  state.counters["prefs/dump"] = Median(prefs);
  state.counters["text/dump"] = Median(alone);
  Finish(state, text);
  TearDown();
}
BENCHMARK(BM_SaveInTurn)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Loading both ways and the bare parse in turn; the time is the three together.
void BM_LoadInTurn(benchmark::State& state) {
  TolvanUser& user = Learner();
  const std::string text = SaveToPrefs();
  if (!HoldsRecord(state, user, text)) {
    TearDown();
    return;
  }
  std::vector<double> prefs, alone;
  for (auto _ : state) {
    const double bare = Seconds([&] { benchmark::DoNotOptimize(BareParse(text)); });
    const double load = Seconds([] { benchmark::DoNotOptimize(LoadFromPrefs()); });
    const double read = Seconds([&] { benchmark::DoNotOptimize(ReadText(text)); });
    prefs.push_back(load / bare);
    alone.push_back(read / bare);
    state.SetIterationTime(bare + load + read);
  }
  state.counters["prefs/parse"] = Median(prefs);
  state.counters["text/parse"] = Median(alone);
  Finish(state, text);
  TearDown();
}
BENCHMARK(BM_LoadInTurn)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The console report, then the ratios measured in turn (the median over the repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With only the aggregates reported, their medians stand for the runs.
      const bool aggregate = run.run_type == Run::RT_Aggregate;
      if (aggregate && run.aggregate_name != "median") continue;
      for (const auto& [name, counter] : run.counters) {
        if (name.find('/') == std::string::npos) continue;
        (aggregate ? medians_ : ratios_)[name].push_back(counter.value);
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nThe user record against the bare JSON library, measured in turn (aim: 2x):\n");
    for (const auto& [name, values] : ratios_.empty() ? medians_ : ratios_) {
      std::printf("  %-12s %5.2fx\n", name.c_str(), Median(values));
    }
  }

 private:
  std::map<std::string, std::vector<double>> ratios_;
  std::map<std::string, std::vector<double>> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
