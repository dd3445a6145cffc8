// The chapters' play scripts as CI plays them: each through src/main/play_on_platform.sh, the built
// app on fixed frame steps against a loopback platform started for the run (a later chapter from
// its seeded learner record) and the whole game from a first sign-in. Reports the game time the
// scripts covered against their wall time (aim: at least 100x, so CI plays every chapter in
// minutes); the app's closing line gives the game time. The wall time includes the platform's start
// and the sign-in's real-time answers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/text/regex.h"
#include "ratio_report.h"

namespace {

// One play: the script and the steps before it (a seeded record).
struct Play {
  const char* name;
  std::vector<std::string> before;
};

const Play kPlays[] = {
    {"signon_SafePassage", {}},
    {"audit_ToTheEnd", {"seed", "prefs?user_id=1", "record_JobPlanningDone.json"}},
    {"game_WholeVoyage", {}},
};

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What the run printed (stdout and stderr together); `ok` when it played to its end.
std::string Run(const Play& play, const std::filesystem::path& work, bool& ok) {
  const std::string content = SIM_CONTENT_DIR;
  std::string command = Quoted(std::string(SIM_SOURCE_DIR) + "/src/main/play_on_platform.sh") +
                        " " + Quoted(SIM_APP) + " " + Quoted(SIM_DEVPLATFORM) + " " +
                        Quoted(content) + " " + Quoted(work.string());
  for (const std::string& step : play.before) command += " " + Quoted(step);
  command += " run " + Quoted(content + "/play/" + play.name + ".txt") + " '' 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "cannot start " + command;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  ok = ::pclose(pipe) == 0;
  return output;
}

// The game seconds the closing line reports; negative when there is none.
double GameSeconds(const std::string& output) {
  static const auto line =
      engine::Regex::Compile(R"(script played \d+ frames, ([0-9]+(?:\.[0-9]+)?) s of game time)");
  if (!line) return -1;
  const auto match = line.Value().Search(output);
  if (!match || !match->groups[1]) return -1;
  return std::strtod(match->groups[1]->c_str(), nullptr);
}

void BM_ChapterScripts(benchmark::State& state) {
  const auto work = std::filesystem::temp_directory_path() / "whole_game_bench";
  double game = 0;
  double wall = 0;
  for (auto _ : state) {
    for (const Play& play : kPlays) {
      bool ok = false;
      std::string output;
      wall += bench::Seconds([&] { output = Run(play, work, ok); });
      const double seconds = GameSeconds(output);
      if (!ok || seconds < 0) {
        state.SkipWithError(
            (std::string(play.name) + " did not play to its end:\n" + output).c_str());
        return;
      }
      game += seconds;
    }
  }
  // The platform may still be closing its database as the run's shell ends.
  std::error_code error;
  std::filesystem::remove_all(work, error);
  const double runs = static_cast<double>(state.iterations());
  state.counters["game s"] = game / runs;
  state.counters["wall s"] = wall / runs;
  state.counters["game/wall"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_ChapterScripts)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              "The chapters' play scripts: game time against wall time");
}
