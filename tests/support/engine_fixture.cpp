/*
 * Brings the process-wide engine to a known state around each test and collects its log lines.
 * SetUp resets the engine before setting paths, preferences and seed; TearDown resets it again.
 * The tests' data folders sit below one temporary folder that lasts as long as the process.
 */
#include "tests/support/engine_fixture.h"

#include <unistd.h>

#include <atomic>
#include <random>

#include "engine/core/application.h"
#include "engine/core/preferences.h"
#include "engine/core/random.h"
#include "engine/web/web_request_pump.h"

namespace testsupport {

LogCapture::LogCapture() : consoleWasOn_(engine::Debug::ConsoleSinkEnabled()) {
  engine::Debug::SetConsoleSinkEnabled(std::getenv("SIM_TEST_LOG") != nullptr);
  // The listener holds `this`, so the destructor has to remove it before `lines_` goes.
  id_ = engine::Debug::AddListener(
      [this](const std::string& text, const engine::CallStack& trace, engine::LogLevel level) {
        lines_.push_back({text, trace, level});
      });
}

LogCapture::~LogCapture() {
  engine::Debug::RemoveListener(id_);
  engine::Debug::SetConsoleSinkEnabled(consoleWasOn_);
}

int LogCapture::Count(engine::LogLevel atLeast, const std::string& fragment) const {
  int n = 0;
  for (auto& l : lines_)
    if (engine::LogSeverity(l.level) >= engine::LogSeverity(atLeast) &&
        (fragment.empty() || l.text.find(fragment) != std::string::npos))
      ++n;
  return n;
}

bool LogCapture::Contains(const std::string& fragment) const {
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id separates parallel test programs, the counter separates folders within one.
  path_ = std::filesystem::temp_directory_path() /
          ("simtest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(std::random_device{}()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code the removal reports failure instead of throwing, which in a destructor
  // would end the program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

namespace {
TempDir& SharedDataDir() {
  static TempDir dir;
  return dir;
}
}  // namespace

void EngineTest::SetUp() {
  engine::Engine::Reset();
  // Outside a test (a benchmark reusing a fixture's scene) there is no test to name the folder.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  dataDir = SharedDataDir().path() / (test ? test->name() : "outside_a_test");
  // The name lacks the suite, so a same-named test of another suite may have left files here.
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  engine::Application::SetPersistentDataPath(dataDir.string());
  engine::Preferences::SetFilePath("");
  engine::Preferences::Unload();
  engine::Random::SetGlobalSeed(12345);
  engine::Application::ClearQuit();
}

void EngineTest::TearDown() {
  engine::Engine::Reset();
  engine::Preferences::Unload();
}

void EngineTest::Frames(int frames, float dt) {
  for (int i = 0; i < frames; ++i) engine::Engine::Step(dt);
}

bool EngineTest::RunFrames(const std::function<bool()>& done, double seconds, float dt) {
  return engine::WebRequestPump::RunUntil(
      [&] {
        // The frame comes before the check, so `done` sees its effects; ten checks at a `dt` of
        // 0.1 step one second of game time.
        Frames(1, dt);
        return done();
      },
      seconds);
}

}  // namespace testsupport
