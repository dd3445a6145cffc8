/*
 * Drives the runtime log through the engine's own log calls and through direct calls of its
 * message handler, then checks the record, the filtered view, the copied and saved text, the rows
 * and the commands. The log is one shared instance with a static record, and the console settings
 * are shared too, so both fixtures empty and reset them around each test. The second fixture adds
 * a recycling list, which must be given its row template before it is initialized with the log as
 * its source.
 */
#include "app/runtime_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/console_settings.h"
#include "app/js_mediator.h"
#include "app/log_entry_view_model.h"
#include "engine/core/debug.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/resources/files.h"
#include "engine/text/text_encoding.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/scroll_rect.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_test_scene.h"

namespace Core::Utilities {
namespace {

using engine::LogLevel;

class RuntimeLogTest : public testsupport::EngineTest {
 protected:
  // Getting the instance is enough to have engine messages recorded: the first test logs a warning
  // without subscribing first. All three level switches are turned on here, so a test only changes
  // those it needs.
  void SetUp() override {
    EngineTest::SetUp();
    ConsoleSystem::ConsoleSettings::SetCurrent({});
    viewer_ = &RuntimeLog::Instance();
    for (bool on : {true}) {
      viewer_->SetAreLogCriticalsVisible(on);
      viewer_->SetAreLogWarningsVisible(on);
      viewer_->SetAreLogMessagesVisible(on);
    }
    // Cleared last, so that messages logged during set-up do not count and every test starts from
    // an empty record.
    RuntimeLog::ClearLog();
  }
  void TearDown() override {
    // Unsubscribing comes before the clear; otherwise a message logged later in the tear-down
    // would land in the record just emptied.
    RuntimeLog::UnsubscribeFromDebugLogs();
    RuntimeLog::ClearLog();
    ConsoleSystem::ConsoleSettings::Reset();
    EngineTest::TearDown();
  }

  // Copies the messages out of the filtered view, not the record, in view order, so that a whole
  // view can be compared in one step.
  std::vector<std::string> Visible() {
    std::vector<std::string> messages;
    for (const auto& entry : viewer_->VisibleLogEntries()) messages.push_back(entry->Message);
    return messages;
  }
  // Bypasses the engine log and calls the handler directly. The trace is fixed and not empty, so
  // no call stack is captured and the saved text can be predicted.
  void Add(LogLevel level, const std::string& message) {
    RuntimeLog::HandleLogMessageReceived(message, "at Test.cs:1", level);
  }

  RuntimeLog* viewer_ = nullptr;
};

TEST_F(RuntimeLogTest, RecordsTheEngineLogFromItsWakeOn) {
  engine::Debug::LogWarning("after wake");
  // Stops the test here on failure, because back() on an empty container is undefined.
  ASSERT_FALSE(RuntimeLog::LogEntries().empty());
  EXPECT_EQ(RuntimeLog::LogEntries().back()->Message, "after wake");
  EXPECT_EQ(RuntimeLog::LogEntries().back()->LogType, LogLevel::Warning);
  EXPECT_FALSE(RuntimeLog::LogEntries().back()->StackTrace.Text().empty());
  // Subscribing again does not record twice.
  RuntimeLog::SubscribeToDebugLogs();
  // Starts again from zero, so that a second subscription would show up as a size of 2 for the one
  // message below.
  RuntimeLog::ClearLog();
  engine::Debug::Log("once");
  EXPECT_EQ(RuntimeLog::LogEntries().size(), 1u);
}

TEST_F(RuntimeLogTest, AnEntryWithoutATraceGetsTheCurrentCallStack) {
  // The empty trace is replaced while the entry is constructed, so the text compared below differs
  // from run to run and is read back from the entry itself.
  RuntimeLog::LogEntry entry(LogLevel::Message, "m", "");
  EXPECT_FALSE(entry.StackTrace.Text().empty());
  EXPECT_EQ(entry.ToString(), "m\n" + entry.StackTrace.Text());
}

TEST_F(RuntimeLogTest, LevelSwitchesAndPatternsSelectTheView) {
  Add(LogLevel::Error, "error in pump");
  Add(LogLevel::Assertion, "assert failed");
  Add(LogLevel::Warning, "warning: slow frame");
  Add(LogLevel::Message, "hello Error");
  Add(LogLevel::Exception, "exception thrown");

  // Compares addresses, not contents: with every level on and no filter the view must be the same
  // object as the record, with no copy made.
  EXPECT_EQ(&viewer_->VisibleLogEntries(), &RuntimeLog::LogEntries())
      << "nothing filtered: the record itself";

  struct Case {
    // One switch covers three levels: errors, assertions and exceptions. The first two cases show
    // it, hiding and then showing exactly those entries.
    bool criticals, warnings, messages;
    // A pattern to search for, or "-r" and a pattern to drop what matches. Blanks around the
    // pattern are ignored.
    std::string filter;
    bool caseSensitive;
    std::vector<std::string> visible;
  };
  // Each row is checked against the five entries above. With "-r error" and case respected only
  // "error in pump" goes, leaving four; with case ignored "hello Error" goes too, leaving three. A
  // pattern that does not compile, such as "(", or a bare "-r" filters nothing, but the level
  // switches still apply: "-r (" with criticals off leaves the warning and the message.
  const std::vector<Case> cases = {
      {false, true, true, "", true, {"warning: slow frame", "hello Error"}},
      {true, false, false, "", true, {"error in pump", "assert failed", "exception thrown"}},
      {true, true, true, "error", true, {"error in pump"}},
      {true, true, true, "error", false, {"error in pump", "hello Error"}},
      {true, true, true, "Error", true, {"hello Error"}},
      {true,
       true,
       true,
       "-r error",
       true,
       {"assert failed", "warning: slow frame", "hello Error", "exception thrown"}},
      {true,
       true,
       true,
       "-r   error  ",
       false,
       {"assert failed", "warning: slow frame", "exception thrown"}},
      {true, true, true, "^(error|exception)", true, {"error in pump", "exception thrown"}},
      {true,
       true,
       true,
       "(",
       true,
       {"error in pump", "assert failed", "warning: slow frame", "hello Error",
        "exception thrown"}},
      {false, true, true, "-r (", true, {"warning: slow frame", "hello Error"}},
      {true,
       true,
       true,
       "-r",
       true,
       {"error in pump", "assert failed", "warning: slow frame", "hello Error",
        "exception thrown"}},
      // Hostile for backtracking matchers; linear here.
      {true, true, true, "(a+)+$", true, {}},
  };
  // The viewer keeps its settings from one case to the next, so all five are set each time.
  for (const Case& c : cases) {
    viewer_->SetAreLogCriticalsVisible(c.criticals);
    viewer_->SetAreLogWarningsVisible(c.warnings);
    viewer_->SetAreLogMessagesVisible(c.messages);
    viewer_->SetIsTextFilterCaseSensitive(c.caseSensitive);
    viewer_->SetLogFilterString(c.filter);
    EXPECT_EQ(Visible(), c.visible) << "filter '" << c.filter << "' case " << c.caseSensitive;
  }
}

TEST_F(RuntimeLogTest, TheViewFollowsNewEntriesAndLastEntryQueries) {
  // The warning added below is still recorded but stays out of the view, so record and view have
  // different lengths here.
  viewer_->SetAreLogWarningsVisible(false);
  Add(LogLevel::Message, "one");
  EXPECT_EQ(Visible(), std::vector<std::string>{"one"});
  Add(LogLevel::Warning, "hidden");
  Add(LogLevel::Message, "two");
  EXPECT_EQ(Visible(), (std::vector<std::string>{"one", "two"}));
  // Indices count within the view. It holds "one" and "two", so index 1 is the last, although the
  // record holds three entries.
  EXPECT_TRUE(viewer_->IsLastEntry(1));
  EXPECT_FALSE(viewer_->IsLastEntry(0));
  EXPECT_TRUE(viewer_->IsIndexWithinRangeOfLastEntry(0, 3));
  // Index 2 is past the end of the two visible entries and -1 is before the start; both are
  // refused, however wide the range.
  EXPECT_FALSE(viewer_->IsIndexWithinRangeOfLastEntry(2, 3));
  EXPECT_FALSE(viewer_->IsIndexWithinRangeOfLastEntry(-1, 3));
  EXPECT_TRUE(RuntimeLog::IsValidRegex("a.b"));
  // An empty pattern counts as invalid, which fits the view: an empty filter selects everything.
  EXPECT_FALSE(RuntimeLog::IsValidRegex(""));
  EXPECT_FALSE(RuntimeLog::IsValidRegex("("));
}

TEST_F(RuntimeLogTest, TheRecordKeepsTheNewestEntriesUpToTheSetting) {
  ConsoleSystem::ConsoleSettings settings;
  settings.maxLogRecords = 3;
  ConsoleSystem::ConsoleSettings::SetCurrent(settings);
  // Five entries go into a record limited to three, so the two oldest, m0 and m1, are dropped.
  for (int i = 0; i < 5; ++i) Add(LogLevel::Message, "m" + std::to_string(i));
  EXPECT_EQ(Visible(), (std::vector<std::string>{"m2", "m3", "m4"}));
  // The pattern would match m0 to m3, but only m2 and m3 are left: filtering works on the trimmed
  // record.
  viewer_->SetLogFilterString("m[0-3]");
  EXPECT_EQ(Visible(), (std::vector<std::string>{"m2", "m3"}));
}

TEST_F(RuntimeLogTest, CopyAndSaveWriteTheWholeRecordUnderAPlainFileName) {
  JSMediator::SetCompanyName(std::string("../Acme Ship/Co:"));
  JSMediator::SetModuleName("dovek_marlowgrove");
  // Longer than a row will show, so the checks below prove that copying and saving use the record
  // and not the cut row text.
  Add(LogLevel::Message, std::string(20000, 'x'));
  Add(LogLevel::Error, "second");
  // The leading dots are dropped, and the slashes, the blank and the colon each become an
  // underscore. The double underscore is the replaced colon followed by the one that joins company
  // and module.
  EXPECT_EQ(RuntimeLog::LogFileName(), "_Acme_Ship_Co__dovek_marlowgrove-Log");
  // Nothing is left once the dots are gone, so a fixed name takes the place of an empty one.
  EXPECT_EQ(RuntimeLog::ToPlainFileName("..."), "Log");
  EXPECT_EQ(RuntimeLog::ToPlainFileName("a/b\\c\nd"), "a_b_c_d");

  ASSERT_TRUE(RuntimeLog::WriteLogToFileOrClipboard(true));
  const std::string copied = engine::Clipboard::GetText();
  const std::string rule(81, '-');
  // Searching backwards from position 0 can only match at the very start, which makes this a test
  // for a prefix.
  EXPECT_EQ(copied.rfind("_Acme_Ship_Co__dovek_marlowgrove-Log(", 0), 0u);
  EXPECT_NE(copied.find(")\n" + rule + "\n" + std::string(20000, 'x') + "\nat Test.cs:1\n"),
            std::string::npos);
  EXPECT_NE(copied.find("second\nat Test.cs:1\n"), std::string::npos);

  const auto previous = std::filesystem::current_path();
  // The file is written under a bare name, so it lands in the current directory. The test moves
  // into its data directory for the save and moves back before the first assertion that could end
  // it early.
  std::filesystem::current_path(dataDir);
  const engine::Status saved = RuntimeLog::WriteLogToFileOrClipboard(false);
  std::filesystem::current_path(previous);
  ASSERT_TRUE(saved) << saved.Error();
  const auto file = dataDir / "_Acme_Ship_Co__dovek_marlowgrove-Log.txt";
  auto text = engine::Files::ReadAllText(file);
  ASSERT_TRUE(text) << text.Error();
  // The file's heading differs from the clipboard's: the name stands on a line of its own with a
  // date line below it, and a blank line comes before the rule.
  EXPECT_EQ(text->rfind("_Acme_Ship_Co__dovek_marlowgrove-Log\nDate: ", 0), 0u);
  EXPECT_NE(text->find("\n\n" + rule + "\n"), std::string::npos);
  EXPECT_NE(text->find("second\nat Test.cs:1\n\n"), std::string::npos);
  EXPECT_NE(text->find(std::string(20000, 'x')), std::string::npos);
  // The names were set through static calls and this fixture's tear-down does not restore them, so
  // they would carry over into later tests.
  JSMediator::ResetToDefaults();
}

TEST_F(RuntimeLogTest, RowsShowCutTextsAndReportOnlyUserExpansion) {
  Add(LogLevel::Message, std::string(20000, 'y'));
  Add(LogLevel::Message, "last");
  auto* row = engine::SceneObject::Create("Row")->AddComponent<LogEntryViewModel>();
  std::vector<bool> changes;
  viewer_->SetIsAutoExpandStackTraceEnabled(true);
  const auto& entries = viewer_->VisibleLogEntries();
  row->SetContent(*entries[0], [&](bool open) { changes.push_back(open); });
  // Only the row's text is cut. The entry keeps all 20000 characters, which copying and saving
  // depend on.
  EXPECT_EQ(row->Message().size(), LogEntryViewModel::kMaxTextLength);
  EXPECT_EQ(entries[0]->Message.size(), 20000u);
  // Characters, not bytes, are counted: a cut never splits one ("\xC3\xB8" is one).
  std::string wide = "x";
  // The single "x" in front shifts the two-byte characters to odd offsets, so a cut after an even
  // number of bytes would split one. A limit of N characters therefore ends at 1 + 2 * (N - 1)
  // bytes.
  for (int i = 0; i < 20000; ++i) wide += "\xC3\xB8";
  Add(LogLevel::Message, wide);
  auto* wideRow = engine::SceneObject::Create("WideRow")->AddComponent<LogEntryViewModel>();
  wideRow->SetContent(*viewer_->VisibleLogEntries()[2], nullptr);
  EXPECT_EQ(wideRow->Message(), wide.substr(0, 1 + 2 * (LogEntryViewModel::kMaxTextLength - 1)));
  EXPECT_TRUE(engine::TextEncoding::IsValidUtf8(wideRow->Message()));
  EXPECT_FALSE(row->IsExpanded());
  // Sets the flag on the entry by hand, as no list is present to do it. The row reads it when it
  // is filled.
  entries[1]->IsAutoExpanded = true;
  row->SetContent(*entries[1], [&](bool open) { changes.push_back(open); });
  EXPECT_TRUE(row->IsExpanded());
  EXPECT_TRUE(changes.empty()) << "filling a row reports nothing";
  // The row was open, so the toggle closes it and reports the new state, false, exactly once.
  row->ToggleStackTraceExpanded();
  EXPECT_EQ(changes, std::vector<bool>{false});
}

TEST_F(RuntimeLogTest, ThePanelsCommandsDriveTheSwitches) {
  const engine::TypeInfo* type = engine::TypeRegistry::Find(typeid(RuntimeLog));
  ASSERT_NE(type, nullptr);
  // Looks the command up by its registered name. The getter must hand out the very object the
  // accessor returns, or a caller going by name would drive a different command.
  const auto* property = [&]() -> const engine::PropertyInfo* {
    for (const auto& p : type->properties)
      if (p.name == "ToggleDisplayWarningsCommand") return &p;
    return nullptr;
  }();
  ASSERT_NE(property, nullptr);
  const engine::Value command = property->getter(viewer_);
  EXPECT_EQ(command.Get<engine::Ref<engine::Object>>().Get(),
            &viewer_->ToggleDisplayWarningsCommand());

  Add(LogLevel::Warning, "w");
  Add(LogLevel::Message, "m");
  // The initial state mirrors the switch, which the fixture turned on.
  EXPECT_TRUE(viewer_->ToggleDisplayWarningsCommand().InitialState());
  // The argument is the new state of the switch, so false hides warnings whatever it was before.
  viewer_->ToggleDisplayWarningsCommand().Execute(engine::Value(false));
  EXPECT_EQ(Visible(), std::vector<std::string>{"m"});

  int changes = 0;
  // Attached while the record holds two entries. The clear gives the first notice and the first
  // new entry the second, one for each change of CanExecute.
  viewer_->ClearLogCommand().AddCanExecuteChanged([&] { ++changes; });
  EXPECT_TRUE(viewer_->ClearLogCommand().CanExecute(engine::Value()));
  viewer_->ClearLogCommand().Execute(engine::Value());
  EXPECT_TRUE(RuntimeLog::LogEntries().empty());
  EXPECT_FALSE(viewer_->ClearLogCommand().CanExecute(engine::Value()));
  Add(LogLevel::Message, "again");
  EXPECT_EQ(changes, 2) << "told when the record empties and when it fills again";

  viewer_->ToggleIsVisibleCommand().Execute(engine::Value());
  EXPECT_TRUE(viewer_->IsVisible());
}

TEST_F(RuntimeLogTest, CtrlGTogglesVisibility) {
  Frames(1);
  engine::Input::SetKey(engine::KeyCode::LeftControl, true);
  engine::Input::PressKey(engine::KeyCode::G);
  Frames(1);
  EXPECT_TRUE(viewer_->IsVisible());
  EXPECT_TRUE(viewer_->IsBlockingRayCasts());
  // Control is released a frame before G is pressed again. If G alone toggled, this second press
  // would hide the panel, so a panel still visible proves that it does not.
  engine::Input::SetKey(engine::KeyCode::LeftControl, false);
  Frames(1);
  engine::Input::PressKey(engine::KeyCode::G);
  Frames(1);
  EXPECT_TRUE(viewer_->IsVisible()) << "G alone does nothing";
}

// ---- The list

class RuntimeLogListTest : public testing_support::UiTest {
 protected:
  // Builds a scrolling list by hand. The view is 300 high and a row prefers 30, so ten closed rows
  // fit and the few entries used here need no scrolling.
  void SetUp() override {
    UiTest::SetUp();
    using testing_support::UiBuilder;
    ConsoleSystem::ConsoleSettings::SetCurrent({});
    engine::ui::Canvas& canvas = UiBuilder::Canvas();
    engine::ui::RectTransform& view = UiBuilder::Rect("List", canvas.Owner(), {0, 0}, {300, 300});
    auto* scroll = view.Owner().AddComponent<engine::ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->content = &UiBuilder::Rect("Content", view.Owner(), {0, 0}, {0, 0});
    list_ = view.Owner().AddComponent<engine::ui::RecyclingListView>();
    engine::SceneObject& row =
        UiBuilder::Label("Row", canvas.Owner(), "", {0, 0}, {300, 30}).Owner();
    row.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(30);
    row.AddComponent<LogEntryViewModel>();
    // The row is only a template for the list's rows, so it is switched off and does not show up
    // itself.
    row.SetActive(false);
    viewer_ = &RuntimeLog::Instance();
    viewer_->listView = list_;
    viewer_->rowTemplate = &row;
    RuntimeLog::ClearLog();
  }
  void TearDown() override {
    RuntimeLog::UnsubscribeFromDebugLogs();
    RuntimeLog::ClearLog();
    ConsoleSystem::ConsoleSettings::Reset();
    UiTest::TearDown();
  }
  // Gives null when the list has no row for the index, so a test must check before it uses the
  // result.
  LogEntryViewModel* Row(int index) {
    engine::SceneObject* row = list_->RowFor(index);
    return row ? row->GetComponent<LogEntryViewModel>() : nullptr;
  }

  engine::ui::RecyclingListView* list_ = nullptr;
  RuntimeLog* viewer_ = nullptr;
};

TEST_F(RuntimeLogListTest, OnlyTheLastRowOpensByItselfAndAUserOpenedRowStaysOpen) {
  for (int i = 0; i < 4; ++i)
    RuntimeLog::HandleLogMessageReceived("entry " + std::to_string(i), "at A.cs:1",
                                         LogLevel::Message);
  // This fixture's set-up leaves the level switches alone, so the test sets them before the list
  // first counts its entries.
  viewer_->SetAreLogCriticalsVisible(true);
  viewer_->SetAreLogWarningsVisible(true);
  viewer_->SetAreLogMessagesVisible(true);
  viewer_->SetIsAutoExpandStackTraceEnabled(true);
  list_->Initialize(viewer_);
  ASSERT_EQ(list_->itemCount(), 4);
  ASSERT_NE(Row(3), nullptr);
  EXPECT_EQ(Row(0)->Message(), "entry 0");
  EXPECT_FALSE(Row(0)->IsExpanded());
  EXPECT_FALSE(Row(2)->IsExpanded());
  EXPECT_TRUE(Row(3)->IsExpanded());

  // The toggle is written back to the entry, not just kept in the row, which is why it survives
  // the refresh below.
  Row(0)->ToggleStackTraceExpanded();
  EXPECT_TRUE(RuntimeLog::LogEntries()[0]->IsExpanded);
  RuntimeLog::HandleLogMessageReceived("entry 4", "at A.cs:1", LogLevel::Message);
  // Makes the list take in the fifth entry before its rows are read. Entry 3 was open only for
  // being last and closes; entry 0 was opened by hand and stays open.
  list_->Refresh();
  EXPECT_TRUE(Row(0)->IsExpanded()) << "kept open by the user";
  EXPECT_FALSE(Row(3)->IsExpanded()) << "no longer the last entry";
  EXPECT_TRUE(Row(4)->IsExpanded());
}

}  // namespace
}  // namespace Core::Utilities
