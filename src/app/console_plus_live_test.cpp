/*
 * Exercises the log panel by feeding lines straight to HandleLog and reading back the controls
 * drawn in the last GUI frame. Other tests look at the shared record itself: its text forms, the
 * saved file, trimming and captured call stacks. The record, the settings and the culture are
 * global state, so the fixture sets or clears them around each test. A frame has to run before
 * drawn controls can be inspected. The event debugger and the colour tester are covered at the end
 * through the captured log.
 */
#include "app/console_plus_live.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/console_color_tester.h"
#include "app/console_settings.h"
#include "app/event_debugger.h"
#include "engine/core/culture.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/gui/gui.h"
#include "engine/resources/files.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

using engine::LogLevel;
using engine::ui::Gui;
using engine::ui::GuiControlRecord;
using Kind = GuiControlRecord::Kind;

class ConsolePlusLiveTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Gui::Reset();
    engine::Screen::SetSize(800, 600);
    // Default settings are put in place so that no settings file is read, and their limit of 5000
    // leaves the 250 lines of the first test untrimmed.
    ConsoleSystem::ConsoleSettings::SetCurrent({});
    panel_ = engine::SceneObject::Create("LivePanel")->AddComponent<ConsolePlusLive>();
    panel_->log = "log-icon";
    panel_->warning = "warning-icon";
    panel_->error = "error-icon";
    // The panel is listening from the moment it wakes, so anything logged during setup is removed
    // before the test counts records.
    ConsolePlusLive::ClearLog();
  }
  // The record and the settings are static and outlive the panel, and one test switches the
  // culture. Each is put back so that the order of tests does not matter.
  void TearDown() override {
    ConsolePlusLive::ClearLog();
    ConsoleSystem::ConsoleSettings::Reset();
    engine::Culture::SetCurrent("en-US");
    EngineTest::TearDown();
  }

  // The default trace contains a colon, which gives the line an expand button; tests pass another
  // trace to get a line without one.
  static void Add(LogLevel level, const std::string& message,
                  const std::string& trace = "at Ship.cs:12") {
    ConsolePlusLive::HandleLog(message, trace, level);
  }
  // The texts of the listed lines, in drawing order.
  std::vector<std::string> Listed() {
    // Runs a frame first so that the result reflects the records and filters as they are now.
    Frames(1);
    std::vector<std::string> lines;
    bool inList = false;
    for (const GuiControlRecord& r : Gui::LastFrame()) {
      if (r.owner != panel_->InstanceId()) continue;
      // Labels before the scroll view are the panel's own headings, such as "Settings", and must
      // not be taken for log lines.
      if (r.kind == Kind::ScrollView) inList = true;
      if (inList && r.kind == Kind::Label) lines.push_back(r.text);
    }
    return lines;
  }
  // Looks at the frame already drawn and runs none itself, so call Listed() or Frames()
  // beforehand.
  int Count(Kind kind, const std::string& text) {
    int n = 0;
    for (const GuiControlRecord& r : Gui::LastFrame())
      if (r.owner == panel_->InstanceId() && r.kind == kind && r.text == text) ++n;
    return n;
  }

  ConsolePlusLive* panel_ = nullptr;
};

TEST_F(ConsolePlusLiveTest, ListsTheLast200UnlessAllLinesAreAsked) {
  panel_->SetDrawPanel(true);
  for (int i = 0; i < 250; ++i) Add(LogLevel::Message, "m" + std::to_string(i));
  auto lines = Listed();
  ASSERT_EQ(lines.size(), 200u);
  // 250 records less the 200 shown leaves the first 50, m0 to m49, out of the list.
  EXPECT_EQ(lines.front(), "m50");
  EXPECT_EQ(lines.back(), "m249");
  panel_->viewAllLines = true;
  EXPECT_EQ(Listed().size(), 250u);
  ConsolePlusLive::ClearLog();
  Add(LogLevel::Message, "fresh");
  EXPECT_EQ(Listed(), std::vector<std::string>{"fresh"});
  // The screen is 800 wide and the panel 400, so its left edge is at 800 - 400 = 400.
  EXPECT_EQ(panel_->Window(), engine::Rect(400, 0, 400, 600));
}

TEST_F(ConsolePlusLiveTest, TypeFiltersIconsAndExpandButtons) {
  panel_->SetDrawPanel(true);
  Add(LogLevel::Error, "e");
  Add(LogLevel::Assertion, "a");
  Add(LogLevel::Warning, "w", "no position here");
  Add(LogLevel::Message, "m");
  Add(LogLevel::Exception, "x");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"e", "w", "m", "x"}))
      << "assert-level records are never listed";
  // Errors and exceptions share one icon and one filter, hence two textures for "e" and "x". The
  // same pairing makes both disappear when criticalFilter is switched off below.
  EXPECT_EQ(Count(Kind::Texture, "error-icon"), 2);
  EXPECT_EQ(Count(Kind::Texture, "warning-icon"), 1);
  EXPECT_EQ(Count(Kind::Texture, "log-icon"), 1);
  EXPECT_EQ(Count(Kind::Button, "+"), 3) << "the trace without ':' gets no button";

  panel_->criticalFilter = false;
  EXPECT_EQ(Listed(), (std::vector<std::string>{"w", "m"}));
  panel_->warningFilter = false;
  panel_->logFilter = false;
  EXPECT_TRUE(Listed().empty());
  Add(LogLevel::Message, "still recorded");
  // Filters affect drawing only: the five earlier records, the assertion among them, and this one
  // make six.
  EXPECT_EQ(ConsolePlusLive::Records().size(), 6u);
  EXPECT_NE(ConsolePlusLive::GetLogText().find(" - a\n\nat Ship.cs:12\n\n"), std::string::npos);
}

TEST_F(ConsolePlusLiveTest, TimeStampsHaveThreeDecimalsInTheCulture) {
  EXPECT_EQ(ConsolePlusLive::FormatTimeStamp(3), "3.000");
  EXPECT_EQ(ConsolePlusLive::FormatTimeStamp(3.5), "3.500");
  // Truncated, not rounded, which would give 12.346.
  EXPECT_EQ(ConsolePlusLive::FormatTimeStamp(12.3456), "12.345");
  engine::Culture::SetCurrent("nb-NO");
  EXPECT_EQ(ConsolePlusLive::FormatTimeStamp(3.5), "3,500");
}

TEST_F(ConsolePlusLiveTest, CopySaveAndTrimming) {
  ConsoleSystem::ConsoleSettings settings;
  // With room for two, the third line pushes out "old". The assertion still takes up a place
  // although the panel does not list it.
  settings.maxLogRecords = 2;
  ConsoleSystem::ConsoleSettings::SetCurrent(settings);
  Add(LogLevel::Message, "old");
  Add(LogLevel::Assertion, "kept assert");
  Add(LogLevel::Warning, "newest");
  ASSERT_EQ(ConsolePlusLive::Records().size(), 2u);
  EXPECT_EQ(ConsolePlusLive::Records().front().message, "kept assert");

  ASSERT_TRUE(ConsolePlusLive::SaveToFile(true));
  const std::string copied = engine::Clipboard::GetText();
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // text begins with the heading.
  EXPECT_EQ(copied.rfind("Brisdal Sim Log - ", 0), 0u);
  EXPECT_NE(copied.find(" - kept assert\nat Ship.cs:12\n\n"), std::string::npos);
  EXPECT_EQ(copied.find("old"), std::string::npos);

  // The log is written to the current folder, so the test moves into its data folder for the call.
  // It moves back before the assertion, because a failed ASSERT leaves the test at once and would
  // skip the restore.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dataDir);
  const engine::Status saved = ConsolePlusLive::SaveToFile(false);
  std::filesystem::current_path(previous);
  ASSERT_TRUE(saved) << saved.Error();
  auto text = engine::Files::ReadAllText(dataDir / "Log.txt");
  ASSERT_TRUE(text);
  EXPECT_NE(text->find(" - newest\nat Ship.cs:12\n\n"), std::string::npos);
}

// Logs from its Update, so that the line's call stack runs through the frame loop.
class ValveWatch : public engine::Component {
 public:
  void Update() override {
    // The flag limits this to one line however many frames run.
    if (!logged) engine::Debug::LogError("valve 3 stuck");
    logged = true;
  }
  bool logged = false;
};

TEST_F(ConsolePlusLiveTest, ALineOfTheEngineLogCarriesItsCallStackIntoTheRecord) {
  engine::SceneObject::Create("Valves")->AddComponent<ValveWatch>();
  Frames(1);
  const auto& records = ConsolePlusLive::Records();
  // Looked up by message, since the engine may have logged other lines into the same record.
  auto record = std::find_if(records.begin(), records.end(),
                             [](const auto& r) { return r.message == "valve 3 stuck"; });
  ASSERT_NE(record, records.end());
  const std::string& trace = record->stackTrace.Text();
  // The frame loop's own function has to appear in the trace, which shows that the stack was
  // captured where the line was logged.
  EXPECT_NE(trace.find("engine::Engine::Step(float)"), std::string::npos) << trace;
  EXPECT_TRUE(ConsolePlusLive::ValidateStackTrace(trace)) << "the panel offers to open it";
  EXPECT_NE(ConsolePlusLive::GetLogText().find(" - valve 3 stuck\n\n" + trace), std::string::npos);
}

TEST_F(ConsolePlusLiveTest, TheExpandedLineStaysWithItsMessageWhenTheRecordIsTrimmed) {
  ConsoleSystem::ConsoleSettings settings;
  settings.maxLogRecords = 3;
  ConsoleSystem::ConsoleSettings::SetCurrent(settings);
  panel_->SetDrawPanel(true);
  Add(LogLevel::Message, "a");
  Add(LogLevel::Message, "b");
  // The buttons exist only after a frame has drawn them, and their rectangles are needed for the
  // click.
  Frames(1);
  // Press the second line's "+" button.
  std::vector<engine::Rect> buttons;
  for (const GuiControlRecord& r : Gui::LastFrame())
    if (r.kind == Kind::Button && r.text == "+") buttons.push_back(r.rect);
  ASSERT_EQ(buttons.size(), 2u);
  // Five units in from the corner lies well within the 30 by 20 button.
  const engine::Vector2 centre{buttons[1].x + 5, buttons[1].y + 5};
  // Press and release are both queued before the frame that handles them.
  Gui::InjectEvent(engine::ui::GuiEvent::MouseDown(centre));
  Gui::InjectEvent(engine::ui::GuiEvent::MouseUp(centre));
  Frames(1);
  EXPECT_EQ(panel_->ExpandedLine(), 1);
  Add(LogLevel::Message, "c");
  Add(LogLevel::Message, "d");  // drops "a"
  // "c" fills the record to its limit of three and "d" drops "a". One more dropped record turns
  // index 1 into 0, which is still "b".
  EXPECT_EQ(panel_->ExpandedLine(), 0);
  EXPECT_EQ(ConsolePlusLive::Records()[0].message, "b");
}

TEST_F(ConsolePlusLiveTest, TheShowHideKeyTogglesThePanel) {
  panel_->showHideKey = engine::KeyCode::F2;
  engine::Input::PressKey(engine::KeyCode::F2);
  // The key is polled in the panel's Update, so the toggle takes effect only once a frame has run.
  Frames(1);
  EXPECT_TRUE(panel_->DrawPanel());
  EXPECT_EQ(log.Count(LogLevel::Message, "Toogle in-game log panel."), 1);
  EXPECT_EQ(ConsolePlusLive::Instance(), panel_);
}

// ---- The event debugger and the colour tester

class EventDebuggerTest : public testsupport::EngineTest {};

TEST_F(EventDebuggerTest, LogsPayloadsByLevelWithTheObjectName) {
  auto* debugger = engine::SceneObject::Create("Door")->AddComponent<EventDebugger>();
  debugger->useStringFormat = true;
  debugger->stringFormat = "Value: {0}";
  debugger->OnEvent(std::string("5"));
  EXPECT_TRUE(log.Contains("Door: Value: 5"));

  // A single payload cannot fill "{1}". The warning quotes the format, and the payload is then
  // logged without it, as "Door: True".
  debugger->stringFormat = "{0} and {1}";
  debugger->OnEvent(true);
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      std::string(EventDebugger::kInvalidFormatWarning) + "{0} and {1}"),
            1);
  EXPECT_TRUE(log.Contains("Door: True"));

  debugger->useStringFormat = false;
  debugger->OnEvent(2.5f);
  EXPECT_TRUE(log.Contains("Door: 2.5"));
  debugger->_logType = LogLevel::Assertion;
  debugger->LogMessage("odd");
  // Assertion output arrives at warning level and is told apart by its "ASSERT: " prefix.
  EXPECT_EQ(log.Count(LogLevel::Warning, "ASSERT: Door: odd"), 1);
  debugger->_logType = LogLevel::Exception;
  debugger->LogMessage("bad");
  EXPECT_EQ(log.Count(LogLevel::Exception, "Door: bad"), 1);
  debugger->_logType = static_cast<LogLevel>(7);
  EXPECT_THROW(debugger->LogMessage("x"), std::out_of_range);
  // The level is still the invalid 7 here, so the silent call also shows that a disabled debugger
  // does not get as far as checking it.
  debugger->_isEnabled = false;
  log.Clear();
  debugger->LogMessage("silent");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EventDebuggerTest, ColourTesterJoinsItsPieces) {
  auto* tester = engine::SceneObject::Create("Tester")->AddComponent<ConsoleColorTester>();
  tester->className.text = "Ship";
  tester->dot.text = ".";
  tester->method.text = "Sail";
  tester->separator.text = " - ";
  tester->message.text = "ahoy";
  tester->TestLog();
  // The five texts are joined in order with nothing added: "Ship", ".", "Sail", " - " and "ahoy".
  EXPECT_EQ(log.Count(LogLevel::Message, "Ship.Sail - ahoy"), 1);
}

}  // namespace
}  // namespace Core::Utilities
