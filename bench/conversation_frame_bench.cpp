// Frames of the story session's scene (hub, storyline, dialog manager, console, player, NPC, score
// and mission managers, scheduler) with a conversation: the frame with nothing to do, a frame
// while a line waits, a frame in which the next line shows, and one whose line carries a tag and
// a score. The live log panel records every log line with its stack trace, as on a desktop build.
//
// Allocations are counted at malloc, which this program replaces, so those made from C code
// (parsers, curl) count as well as those of operator new.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/brisdal_sim.h"
#include "app/console_plus_live.h"
#include "app/data_carrier.h"
#include "characters/character.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/models/dialog_xml.h"
#include "dialogs/storyline.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "player/player.h"
#include "ui/widgets/i_dialog_panel.h"

// ---- Every heap allocation of the process passes through here.

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {
std::atomic<long> allocations{0};
void Count() { allocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

extern "C" {
void* malloc(std::size_t size) noexcept {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) noexcept {
  Count();
  return __libc_realloc(pointer, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  Count();
  void* pointer = __libc_memalign(alignment, size);
  if (!pointer) return 12;  // ENOMEM
  *out = pointer;
  return 0;
}
void free(void* pointer) noexcept { __libc_free(pointer); }
}

namespace {

using Core::Dialogs::DialogManager;
using Core::Dialogs::Models::DialogNode;

constexpr float kFrame = 1.0f / 60;
constexpr int kLines = 200;

// The view as the dialog engine drives it, counting what it is told to show.
class CountingPanel : public Core::Gui::IDialogPanel {
 public:
  int AddAlternativeSelected(std::function<void(int)> listener) override {
    selected_ = std::move(listener);
    return 1;
  }
  void RemoveAlternativeSelected(int) override { selected_ = nullptr; }
  void StartDialog(const std::string&) override { ++starts; }
  void SetText(const DialogNode&) override { ++lines; }
  void SetAlternatives(const std::vector<const DialogNode*>&) override { ++choices; }
  void ShowFeedback(const std::string&, float) override { ++feedbacks; }
  void HideFeedback(bool) override { ++feedbacks; }
  void PauseDialog() override { ++pauses; }
  void ResumeDialog(const std::string&) override { ++pauses; }
  void EndDialog() override { ++ends; }

  long starts = 0, lines = 0, choices = 0, feedbacks = 0, pauses = 0, ends = 0;

 private:
  std::function<void(int)> selected_;
};

// NPC lines one after the other, each shown for less than a frame. With `tagged`, every line
// carries a tag for the player and a score.
std::string Chain(int id, bool tagged) {
  std::string xml = "<Dialog id=\"" + std::to_string(id) + "\"><Name>Chain</Name><Roots>";
  for (int i = 1; i <= kLines; ++i) {
    xml += "<DialogNode id=\"" + std::to_string(i) +
           "\" player=\"false\"><NPC name=\"Captain\" gender=\"Male\"/>";
    if (tagged) {
      xml +=
          "<Scores><Score name=\"safety\" value=\"1\"/></Scores>"
          "<Tags><Tag name=\"addplayertag:heard_line\"/></Tags>";
    }
    xml += "<LanguageSpecifications><LanguageSpecification language=\"english\"><Phrase>Line " +
           std::to_string(i) +
           " of the round.</Phrase></LanguageSpecification></LanguageSpecifications>"
           "<Meta><OverrideTime>0.001</OverrideTime></Meta><Children>";
  }
  for (int i = 1; i <= kLines; ++i) xml += "</Children></DialogNode>";
  return xml + "</Roots></Dialog>";
}

// One line that waits far longer than any run.
constexpr const char* kWaiting =
    "<Dialog id=\"3\"><Name>Wait</Name><Roots><DialogNode id=\"1\" player=\"false\">"
    "<NPC name=\"Captain\" gender=\"Male\"/><LanguageSpecifications><LanguageSpecification "
    "language=\"english\"><Phrase>Hold on.</Phrase></LanguageSpecification>"
    "</LanguageSpecifications><Meta><OverrideTime>1000000</OverrideTime></Meta>"
    "<Children><DialogNode id=\"2\" player=\"false\"/></Children></DialogNode></Roots>"
    "</Dialog>";

// The story session's scene, running, with the dialogs above in the library.
struct Session {
  Session() {
    engine::Debug::SetConsoleSinkEnabled(false);
    engine::Engine::Reset();
    engine::Scenes::RegisterBuilder("StorySession", [](engine::Scene& scene) {
      engine::SceneFile::BuildFromFile(scene, SIM_CONTENT_DIR "/scenes/tests/StorySession.json");
    });
    engine::Scenes::LoadScene("StorySession");
    engine::SceneObject::Create("ConsolePlusLive")
        ->AddComponent<Core::Utilities::ConsolePlusLive>();
    engine::Engine::Step(kFrame);
    hub = Core::BrisdalSim::Instance();
    manager = &DialogManager::Instance();
    manager->SetDialogPanel(&panel);
    player = Core::Player::Instance();
    captain = engine::Scenes::Find("Captain")->GetComponent<Core::Character>();
    for (const std::string& xml : {Chain(1, false), Chain(2, true), std::string(kWaiting)}) {
      auto dialog = Core::Dialogs::Models::DialogXml::Parse(xml, "bench");
      if (dialog) Core::Dialogs::DialogCache::AllDialogs.push_back(*dialog);
    }
    Core::Dialogs::DialogCache::ResolveDialogs();
    if (hub) hub->SetIsRunning(true);
    // The clock runs, but never out within a run: the end of a game is no steady frame.
    if (Core::Storyline* story = hub ? hub->Storyline().Get() : nullptr)
      story->OverrideRunTime(10'000'000);
  }
  ~Session() {
    manager->SetDialogPanel(nullptr);
    Core::Dialogs::DialogCache::AllDialogs.clear();
    Core::Utilities::ConsolePlusLive::ClearLog();
    engine::Engine::Reset();
  }
  bool Ready(benchmark::State& state) const {
    if (hub && manager && player && captain && Core::Dialogs::DialogCache::AllDialogs.size() == 3)
      return true;
    state.SkipWithError("the session scene did not load");
    return false;
  }
  void Start(const std::string& name) {
    manager->StartDialog(name, player, captain);
    // Deliver the start messages, so that what is measured sees a quiet bus.
    for (int i = 0; i < 3; ++i) engine::Engine::Step(kFrame);
  }

  CountingPanel panel;
  Core::BrisdalSim* hub = nullptr;
  DialogManager* manager = nullptr;
  Core::Player* player = nullptr;
  Core::Character* captain = nullptr;
};

void Report(benchmark::State& state, long allocated, long frames) {
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocated) / static_cast<double>(frames));
}

// The scene with no conversation: what any frame costs.
void BM_EmptyFrame(benchmark::State& state) {
  Session session;
  if (!session.Ready(state)) return;
  for (int i = 0; i < 120; ++i) engine::Engine::Step(kFrame);
  const long before = allocations.load();
  for (auto _ : state) engine::Engine::Step(kFrame);
  Report(state, allocations.load() - before, state.iterations());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// A conversation whose line waits: a steady frame, which should not touch the heap.
void BM_FrameWhileALineWaits(benchmark::State& state) {
  Session session;
  if (!session.Ready(state)) return;
  session.Start("3_Wait");
  for (int i = 0; i < 120; ++i) engine::Engine::Step(kFrame);
  const long before = allocations.load();
  for (auto _ : state) engine::Engine::Step(kFrame);
  Report(state, allocations.load() - before, state.iterations());
  if (!session.manager->IsInDialog()) state.SkipWithError("the conversation ended");
}
BENCHMARK(BM_FrameWhileALineWaits)->Unit(benchmark::kMicrosecond);

// Frames in each of which the next NPC line shows (logged, sent over the bus, shown).
// With `tag`, the lines' tag must have reached the player.
void LineFrames(benchmark::State& state, const std::string& dialog, const char* tag = nullptr) {
  Session session;
  if (!session.Ready(state)) return;
  long allocated = 0;
  long shown = 0;
  for (auto _ : state) {
    if (!session.manager->IsInDialog()) {
      state.PauseTiming();
      session.Start(dialog);
      state.ResumeTiming();
    }
    const long lines = session.panel.lines;
    const long before = allocations.load(std::memory_order_relaxed);
    engine::Engine::Step(kFrame);
    allocated += allocations.load(std::memory_order_relaxed) - before;
    shown += session.panel.lines - lines;
  }
  Report(state, allocated, state.iterations());
  state.counters["lines/frame"] =
      benchmark::Counter(static_cast<double>(shown) / static_cast<double>(state.iterations()));
  state.counters["log records"] =
      static_cast<double>(Core::Utilities::ConsolePlusLive::Records().size());
  if (tag && !session.player->HasTag(tag)) state.SkipWithError("the tag did not reach the player");
}

void BM_FrameWhereALineAdvances(benchmark::State& state) { LineFrames(state, "1_Chain"); }
BENCHMARK(BM_FrameWhereALineAdvances)->Unit(benchmark::kMicrosecond);

void BM_FrameShowingALineWithATagAndAScore(benchmark::State& state) {
  LineFrames(state, "2_Chain", "heard_line");
}
BENCHMARK(BM_FrameShowingALineWithATagAndAScore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
