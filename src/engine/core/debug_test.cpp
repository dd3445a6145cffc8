/*
 * Checks the log from a listener's side: what call stack a line carries, and who receives a line
 * when listeners change while it is being delivered. The stack tests look for function names in
 * the trace text, so they depend on the frames that `skip` leaves out and on symbol lookup
 * working. The listener tests change the list from inside a callback and from a second thread.
 */
#include "engine/core/debug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

class DebugTest : public testsupport::EngineTest {};

// Logs from its Update, so that the line's call stack runs through the frame loop.
class PumpMonitor : public Component {
 public:
  void Update() override { Debug::LogWarning("pump pressure low"); }
};

// The warning is logged inside Engine::Step, so that name has to appear below the component's own
// frame.
TEST_F(DebugTest, ALinesTraceNamesTheFramesOfTheCallOneALine) {
  SceneObject::Create("Pump")->AddComponent<PumpMonitor>();
  Frames(1);
  ASSERT_EQ(log.Count(LogLevel::Warning, "pump pressure low"), 1);
  const CallStack& trace = log.Lines().back().stackTrace;
  ASSERT_FALSE(trace.empty());
  const std::string& text = trace.Text();
  EXPECT_NE(text.find("engine::Engine::Step(float)"), std::string::npos) << text;
  EXPECT_EQ(text.find("engine::Debug::"), std::string::npos) << "the log's own frames stay out";
  EXPECT_EQ(text.find("engine::CallStack::Capture"), std::string::npos) << text;
  // Each frame ends in a newline, the last one too, so newlines and frames match exactly.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), trace.FrameCount());
  // Comparing addresses shows that a second read returns the stored string and not an equal new
  // one.
  EXPECT_EQ(&trace.Text(), &text) << "the text is made once";
  const CallStack copy = trace;
  EXPECT_EQ(copy.Text(), text);
}

TEST_F(DebugTest, ATraceGivenAsTextReachesTheListenersAsItIs) {
  Debug::Write(LogLevel::Error, "valve stuck", "at Valve.cs:12");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].stackTrace.Text(), "at Valve.cs:12");
  EXPECT_EQ(log.Lines()[0].stackTrace.FrameCount(), 0);
  Debug::Write(LogLevel::Message, "no trace");
  EXPECT_TRUE(log.Lines()[1].stackTrace.empty());
  EXPECT_EQ(log.Lines()[1].stackTrace.Text(), "");
}

TEST_F(DebugTest, TheCallStackAsTextLeavesOutTheSkippedFrames) {
  // Skip 1 drops Capture here and StackTrace below, so both traces begin in this test body and
  // have equally many frames.
  const CallStack stack = CallStack::Capture(1);
  const std::string text = Debug::StackTrace(1);
  EXPECT_EQ(stack.Text().find("CallStack::Capture"), std::string::npos) << stack.Text();
  EXPECT_EQ(text.find("Debug::StackTrace"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), stack.FrameCount())
      << "both start at the caller";
  // Skipping more frames than the stack has gives an empty trace, not an error.
  EXPECT_TRUE(CallStack::Capture(10'000).empty());
}

// A line goes to the listeners there were when it came; changes count from the next line.
TEST_F(DebugTest, ListenersMayComeAndGoWhileALineIsDelivered) {
  std::vector<std::string> seen;
  int late = -1;
  int second = -1;
  const int first = Debug::AddListener([&](const std::string& text, const CallStack&, LogLevel) {
    seen.push_back("first " + text);
    // Without this check the second line would register another late listener.
    if (late < 0) {
      late = Debug::AddListener([&](const std::string& line, const CallStack&, LogLevel) {
        seen.push_back("late " + line);
      });
    }
    // During "one" this removes `second`, which still gets that line. During "two" the id is
    // already gone and the call changes nothing.
    Debug::RemoveListener(second);
  });
  second = Debug::AddListener([&](const std::string& text, const CallStack&, LogLevel) {
    seen.push_back("second " + text);
  });
  Debug::Log("one");
  Debug::Log("two");
  Debug::RemoveListener(first);
  Debug::RemoveListener(late);
  Debug::Log("three");
  EXPECT_EQ(seen, (std::vector<std::string>{"first one", "second one", "first two", "late two"}));
}

TEST_F(DebugTest, LinesFromAnotherThreadArriveWhileListenersChange) {
  std::atomic<int> received{0};
  const int counter =
      Debug::AddListener([&received](const std::string&, const CallStack& trace, LogLevel) {
        if (!trace.Text().empty()) ++received;
      });
  std::thread worker([] {
    for (int i = 0; i < 200; ++i) Debug::Log("from the worker");
  });
  for (int i = 0; i < 200; ++i) {
    Debug::RemoveListener(
        Debug::AddListener([](const std::string&, const CallStack&, LogLevel) {}));
  }
  // All 200 Log calls have returned after the join, so the exact count can be expected.
  worker.join();
  Debug::RemoveListener(counter);
  EXPECT_EQ(received.load(), 200);
}

}  // namespace
