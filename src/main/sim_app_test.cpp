// Runs the built app as the learner's machine would: its own process, its own build list.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

// An app that cannot be launched or does not exit normally leaves exitCode at -1, which matches
// none of the codes the tests expect.
struct AppRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// Makes one shell word of any text: single quotes keep spaces and $ literal, and an inner quote
// closes the word, adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A file that is missing or cannot be opened reads as an empty string, so callers see a failed
// expectation and not an exception.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SimAppTest : public ::testing::Test {
 protected:
  // The folders must exist before WriteFile runs, because an ofstream creates no directories and
  // its failure would go unnoticed.
  void SetUp() override {
    fs::create_directories(dir.path() / "content" / "scenes");
    // The content's own settings files; only the build list and its scenes are the test's.
    WriteFile("content/build.json", R"({"sceneDirectory": "scenes", "scenes": ["Deck"]})");
  }

  void WriteFile(const std::string& relative, const std::string& text) {
    std::ofstream(dir.path() / relative) << text;
  }

  // Stdin comes from /dev/null so the app cannot wait for typing. Stdout is redirected before
  // 2>&1, since the reverse order would leave stderr out of the file. Each run overwrites
  // output.txt, but runs within one test share the data directory.
  AppRun RunApp(const std::vector<std::string>& args) {
    std::string command = Quoted(SIM_APP_PATH);
    command += " --content " + Quoted((dir.path() / "content").string());
    command += " --config " + Quoted(std::string(SIM_CONTENT_DIR) + "/config");
    command += " --data-dir " + Quoted(DataDir().string());
    for (const std::string& arg : args) command += " " + Quoted(arg);
    const fs::path output = dir.path() / "output.txt";
    command += " </dev/null >" + Quoted(output.string()) + " 2>&1";
    AppRun run;
    const int status = std::system(command.c_str());
    // system returns a wait status, not the exit code itself, and WEXITSTATUS has meaning only
    // once WIFEXITED holds.
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.output = ReadFile(output);
    return run;
  }

  fs::path DataDir() const { return dir.path() / "data"; }

  testsupport::TempDir dir;
};

TEST_F(SimAppTest, TheFrameworksComponentsOfABuildListSceneAreMadeAndWake) {
  WriteFile("content/scenes/Deck.json", R"({"objects": [
    {"name": "BrisdalSim", "components": [
      {"type": "Core.BrisdalSim", "fields": {"debug": false}},
      {"type": "Core.Settings"},
      {"type": "Core.SceneLoader"}]},
    {"name": "Carrier", "components": [{"type": "Core.DataCarrier"}]},
    {"name": "Scheduler", "components": [{"type": "Core.Utilities.Execute"}]},
    {"name": "Quality", "components": [{"type": "Core.FPSMaintainer"}]}]})");

  // The quality message needs --verbose, as the quiet console passes only warnings and errors.
  // Without a script the loop runs in real time, so the high rate keeps three frames short.
  const AppRun run = RunApp({"--frames", "3", "--fps", "1000", "--verbose"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("unknown component type"), std::string::npos) << run.output;
  // The render quality's start step says so and remembers the level the learner gets.
  EXPECT_NE(run.output.find("Setting quality to medium..."), std::string::npos) << run.output;
  // With exceptions turned off, bad or empty JSON gives a discarded value, which the next
  // assertion reports along with the raw text.
  const auto preferences =
      nlohmann::json::parse(ReadFile(DataDir() / "preferences.json"), nullptr, false);
  ASSERT_TRUE(preferences.is_object()) << ReadFile(DataDir() / "preferences.json");
  bool remembered = false;
  // Only the key's ending is fixed here, so the entry is found by suffix and must equal the whole
  // typed value.
  for (const auto& [key, entry] : preferences.items()) {
    if (key.ends_with("-RenderQuality"))
      remembered = entry == nlohmann::json{{"t", "int"}, {"v", 1}};
  }
  EXPECT_TRUE(remembered) << preferences.dump();
}

TEST_F(SimAppTest, AFrameCountOutOfRangeIsRefusedAndNothingRuns) {
  WriteFile(
      "content/scenes/Deck.json",
      R"({"objects": [{"name": "Quality", "components": [{"type": "Core.FPSMaintainer"}]}]})");
  // Twenty nines exceed even the largest unsigned 64-bit number, 18446744073709551615, so the
  // value fits no built-in integer of that width.
  for (const std::string option : {"--frames", "--fps"}) {
    const AppRun run = RunApp({option, "99999999999999999999", "--verbose"});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(option + " 99999999999999999999 is out of range"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Setting quality"), std::string::npos) << "no frame ran";
    // Preferences are saved after the frame loop, so a missing file also shows that main returned
    // early.
    EXPECT_FALSE(fs::exists(DataDir() / "preferences.json"));
  }
}

TEST_F(SimAppTest, AScriptsFailedExpectationEndsTheAppNamingItsLine) {
  WriteFile("content/scenes/Deck.json", R"({"objects": [{"name": "Deck"}]})");
  WriteFile("play.txt",
            "# nothing is on the screen of an empty deck\nwait 0.1\nexpect Welcome\nquit\n");
  const std::string script = (dir.path() / "play.txt").string();
  const AppRun failed = RunApp({"--script", script});
  EXPECT_EQ(failed.exitCode, 1) << failed.output;
  EXPECT_NE(failed.output.find("! " + script + ":3: \"Welcome\" is not shown"), std::string::npos)
      << failed.output;
  EXPECT_EQ(failed.output.find("> quit"), std::string::npos) << "nothing after the failure runs";

  // This script has no quit: the run ends because the script runs out, and that still exits with
  // 0.
  WriteFile("play.txt", "wait 0.1\nexpect not Welcome\n");
  const AppRun passed = RunApp({"--script", script, "--seed", "7", "--verbose"});
  EXPECT_EQ(passed.exitCode, 0) << passed.output;
  EXPECT_NE(passed.output.find("Random seed 7"), std::string::npos) << passed.output;
}

}  // namespace
