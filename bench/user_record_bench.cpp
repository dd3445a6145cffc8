// Saving and loading a learner's user record of 20 savegames, four chapters each (tags, scores,
// relations), against a bare JSON dump and parse of the same document. Saving is timed as the
// user handler stores the current user in the server-synced preferences and as the JSON text
// alone; loading as the menu reads the record from those preferences and as the text alone.
// Each is timed on its own, and then the two ways of saving (loading) in turn with the bare dump
// (parse), for the ratios, which are printed at the end. The record is checked once to be written
// and read whole.
#include <benchmark/benchmark.h>

#include <chrono>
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
#include "ratio_report.h"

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

// The record of `Learner()` with what its timings work on: the stored text (as saved through
// the handler) and the same document parsed once, for the bare dump. Checked once: the text holds
// the whole record, every savegame read back equal to the one it came from and the current
// savegame one of them, and the text alone and the bare dump give the same bytes.
struct Record {
  TolvanUser& user;
  std::string text;
  nlohmann::ordered_json doc;
  bool whole = false;
};

std::string SaveToPrefs() {
  TolvanUserHandler::Instance().SaveCurrentUser();
  return Prefs::GetString(Key(), "");
}

Record CheckedRecord(benchmark::State& state) {
  Record record{Learner(), SaveToPrefs(), {}};
  auto read = TolvanUser::FromJsonText(record.text, "bench");
  if (!read) {
    state.SkipWithError(read.Error().c_str());
    return record;
  }
  const auto& written = record.user.Savegames;
  bool same = read->Savegames.size() == written.size() && read->CurrentSavegame() &&
              read->CurrentSavegame() == read->Savegames.back().get();
  for (std::size_t i = 0; same && i < written.size(); ++i) {
    same = *read->Savegames[i] == *written[i];
  }
  record.doc = nlohmann::ordered_json::parse(record.text);
  if (!same) {
    state.SkipWithError("the record read back differs from the one written");
  } else if (record.user.ToJsonText() != record.text || record.doc.dump() != record.text) {
    state.SkipWithError("the text alone or the bare dump differs from the stored text");
  } else {
    record.whole = true;
  }
  return record;
}

// The operations, each once, on the checked record.
using Operation = void (*)(const Record&);

void SaveThroughHandler(const Record&) { benchmark::DoNotOptimize(SaveToPrefs()); }
void WriteText(const Record& record) { benchmark::DoNotOptimize(record.user.ToJsonText()); }
void BareDump(const Record& record) { benchmark::DoNotOptimize(record.doc.dump()); }
void LoadFromPrefs(const Record&) {
  auto user = TolvanUser::FromJsonText(Prefs::GetString(Key(), ""), Key());
  benchmark::DoNotOptimize(user);
}
void ReadText(const Record& record) {
  auto user = TolvanUser::FromJsonText(record.text, "bench");
  benchmark::DoNotOptimize(user);
}
void BareParse(const Record& record) {
  benchmark::DoNotOptimize(nlohmann::json::parse(record.text));
}

void Finish(benchmark::State& state, const Record& record) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.text.size()));
  state.counters["record_bytes"] = static_cast<double>(record.text.size());
  TearDown();
}

void Alone(benchmark::State& state, Operation operation) {
  const Record record = CheckedRecord(state);
  if (record.whole) {
    for (auto _ : state) operation(record);
  }
  Finish(state, record);
}

// The bare operation and the record's two ways in turn, for the ratios of the two against the
// bare one; the time is the three together.
void InTurn(benchmark::State& state, Operation bare, Operation prefs, Operation text,
            const char* bareName) {
  const Record record = CheckedRecord(state);
  if (!record.whole) return Finish(state, record);
  std::vector<double> throughPrefs, textAlone;
  for (auto _ : state) {
    const double base = bench::Seconds([&] { bare(record); });
    const double viaPrefs = bench::Seconds([&] { prefs(record); });
    const double viaText = bench::Seconds([&] { text(record); });
    throughPrefs.push_back(viaPrefs / base);
    textAlone.push_back(viaText / base);
    state.SetIterationTime(base + viaPrefs + viaText);
  }
  state.counters[std::string("prefs/") + bareName] = bench::Median(throughPrefs);
  state.counters[std::string("text/") + bareName] = bench::Median(textAlone);
  Finish(state, record);
}

BENCHMARK_CAPTURE(Alone, SaveToPrefs, SaveThroughHandler)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Alone, WriteJsonText, WriteText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Alone, BareJsonDump, BareDump)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Alone, LoadFromPrefs, LoadFromPrefs)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Alone, ReadJsonText, ReadText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Alone, BareJsonParse, BareParse)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(InTurn, Save, BareDump, SaveThroughHandler, WriteText, "dump")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(InTurn, Load, BareParse, LoadFromPrefs, ReadText, "parse")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv, "The user record against the bare JSON library, measured in turn (aim: 2x)");
}
