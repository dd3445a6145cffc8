/*
 * Runs the console as a user or a scene would and checks what it prints, records and sends. The
 * base fixture resets the GUI, installs settings with a known unlock code and collects each line
 * the console puts out, so a test executes a line and compares the result. The console starts
 * locked, and tests that need commands to run unlock it first. Bus messages are checked by pumping
 * the bus by hand, while the key tests inject events and advance frames to have them handled.
 */
#include "app/console.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/console_command_executor.h"
#include "app/console_settings.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "app/score_command.h"
#include "app/serialized_event_command.h"
#include "app/tag_command.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/gui/gui.h"
#include "scoring/score_modificator.h"
#include "tests/support/engine_fixture.h"

namespace Core::ConsoleSystem {
namespace {

using engine::KeyCode;
using engine::ui::Gui;
using engine::ui::GuiControlRecord;
using engine::ui::GuiEvent;
using MessageSystem::Message;

constexpr const char* kCode = "open-sesame-20-chars";

class ConsoleTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Gui::Reset();
    ConsoleSettings settings;
    settings.unlockCode = std::string("  ") + kCode + " ";  // blanks around do not count
    ConsoleSettings::SetCurrent(settings);
    Console::SetUnderTestSource(nullptr);
    console_ = &Console::Instance();
    console_->OnOutput().AddListener([this](std::string line) { output_.push_back(line); });
  }
  // Settings and the under-test source are reached through static functions, so they would carry
  // over into the next test if they were not put back here.
  void TearDown() override {
    ConsoleSettings::Reset();
    Console::SetUnderTestSource(nullptr);
    EngineTest::TearDown();
  }

  std::vector<std::string> Run(const std::string& line) {
    output_.clear();
    console_->Execute(line);
    return output_;
  }
  void Unlock() { console_->Execute(kCode); }

  // Bus messages of one kind delivered at the next pump.
  std::vector<std::any> Pumped(Message::Type type) {
    std::vector<std::any> seen;
    auto& bus = DataCarrier::Instance().MessageBus();
    auto listener = [&seen](const std::any& data) { seen.push_back(data); };
    // Sending only queues a message, so a listener registered just before the pump still receives
    // what the test sent earlier.
    bus.Register(type, listener);
    bus.Update();
    return seen;
  }

  Console* console_ = nullptr;
  std::vector<std::string> output_;
};

TEST_F(ConsoleTest, LinesGiveExactlyTheseOutputs) {
  Unlock();
  struct Case {
    std::string line;
    std::vector<std::string> output;
  };
  // Text a command prints comes before its result line, and the result line repeats the input
  // unchanged, blanks included. An op code without a command gives no output, unlike a known
  // command that fails. Names are case-sensitive on both levels: Help finds no command, and
  // score:Leadership finds the command but not the score. The value 99999999999 is a whole number
  // but lies outside the 32-bit range.
  const std::vector<Case> cases = {
      {"help", {"help", "tag:yourTag", "score:scoreName;value", "executed: help"}},
      {"help:ignored", {"help", "tag:yourTag", "score:scoreName;value", "executed: help:ignored"}},
      {"tag:yourTag", {"executed: tag:yourTag"}},
      {"tag", {"executed: tag"}},
      {"tag:a:b", {"executed: tag:a:b"}},
      {"score:leadership;5", {"executed: score:leadership;5"}},
      {"score:leadership; -12 ", {"executed: score:leadership; -12 "}},
      {"score:leadership;5;", {"executed: score:leadership;5;"}},
      {"score:leadership", {"failed to execute: score:leadership"}},
      {"score:;5", {"failed to execute: score:;5"}},
      {"score:leadership;five", {"failed to execute: score:leadership;five"}},
      {"score:leadership;5.5", {"failed to execute: score:leadership;5.5"}},
      {"score:leadership;99999999999", {"failed to execute: score:leadership;99999999999"}},
      {"score:Leadership;5", {"failed to execute: score:Leadership;5"}},
      {"score:noSuchScore;5", {"failed to execute: score:noSuchScore;5"}},
      {"Help", {}},
      {"unknown:op", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.output) << "line: " << c.line;
}

TEST_F(ConsoleTest, LockedConsoleRunsNothingUntilTheCodeAndNeverRecordsTheCode) {
  EXPECT_FALSE(console_->IsUnlocked());
  EXPECT_EQ(Run("help"), std::vector<std::string>{Console::kLockedText});
  EXPECT_EQ(Run("wrong-code"), std::vector<std::string>{Console::kLockedText});
  EXPECT_EQ(Run(std::string(" ") + kCode), std::vector<std::string>{Console::kLockedText})
      << "the typed line must equal the trimmed code exactly";
  EXPECT_TRUE(Run(kCode).empty());
  EXPECT_TRUE(console_->IsUnlocked());
  EXPECT_EQ(Run("tag:x"), std::vector<std::string>{"executed: tag:x"});
  Unlock();  // the code again: neither recorded nor run
  // Six lines were executed and four are listed: refused lines are recorded even while the console
  // is locked, but the exact code is left out both times.
  EXPECT_EQ(console_->History(),
            (std::vector<std::string>{"help", "wrong-code", std::string(" ") + kCode, "tag:x"}));
  EXPECT_FALSE(log.Contains(kCode)) << "the unlock code must not reach the log";
}

TEST_F(ConsoleTest, WithoutAConfiguredCodeNothingUnlocks) {
  // Blanks trim to nothing, and an empty line would equal that under a plain comparison; an empty
  // code has to count as no code.
  console_->SetUnlockCode("   ");
  EXPECT_EQ(Run(""), std::vector<std::string>{Console::kLockedText});
  EXPECT_FALSE(console_->IsUnlocked());
}

TEST_F(ConsoleTest, CommandsSharingAnOpCodeAllRunInRegistrationOrder) {
  Unlock();
  std::vector<std::string> calls;
  // The op code is the part before the colon, so this command and the next one, registered as
  // plain ge, both answer to ge.
  console_->AddCommand(std::make_shared<ConsoleCommand>("ge:event", [&](const std::string& a) {
    calls.push_back("first " + a);
    return true;
  }));
  console_->AddCommand(std::make_shared<ConsoleCommand>("ge", [&](const std::string& a) {
    calls.push_back("second " + a);
    return false;
  }));
  // Each matching command reports its own result, so one line gives two outputs, and success of
  // the first does not keep the second from running.
  EXPECT_EQ(Run("ge:Fire"),
            (std::vector<std::string>{"executed: ge:Fire", "failed to execute: ge:Fire"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"first Fire", "second Fire"}));
  EXPECT_EQ(console_->Commands().back()->OpCode(), "ge");
  EXPECT_EQ(console_->Commands().back()->Command(), "ge");
}

TEST_F(ConsoleTest, TagAndScoreGoOnTheBus) {
  Unlock();
  Run("tag:fire_alarm:ignored");
  // The argument ends at the second colon, so tag:fire_alarm:ignored sends only fire_alarm.
  auto tags = Pumped(Message::Type::DIALOG_TAG);
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(std::any_cast<std::string>(tags[0]), "fire_alarm");

  Run("score:leadership;-3");
  auto scores = Pumped(Message::Type::SCORE);
  ASSERT_EQ(scores.size(), 1u);
  // any_cast needs the exact stored type and throws for another, so this also pins the payload as
  // a shared_ptr to ScoreModificator.
  auto change = std::any_cast<std::shared_ptr<ScoreModificator>>(scores[0]);
  ASSERT_NE(change->Score(), nullptr);
  EXPECT_EQ(change->Score()->Name(), "leadership");
  EXPECT_EQ(change->Value(), -3);
  EXPECT_EQ(change->TargetPosition(), engine::Vector3(0, 0, 0));
}

TEST_F(ConsoleTest, ScoreValuesAreWholeNumbersWithSignAndBlanks) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  // Blanks around the number and a single sign are accepted. 2147483647 is the largest 32-bit
  // signed value, and the next number up must give no value rather than wrap or clamp.
  for (const Case& c : std::vector<Case>{{"5", 5},
                                         {" -7 ", -7},
                                         {"+8", 8},
                                         {"2147483647", 2147483647},
                                         {"2147483648", std::nullopt},
                                         {"+-1", std::nullopt},
                                         {"1e3", std::nullopt},
                                         {"0x10", std::nullopt},
                                         {" ", std::nullopt}}) {
    EXPECT_EQ(ScoreCommand::ParseValue(c.text), c.value) << c.text;
  }
  // Empty parts are dropped wherever they stand, so the trailing semicolon an executor appends
  // does not add an argument.
  EXPECT_EQ(ScoreCommand::SplitArgument(";a;;b;"), (std::vector<std::string>{"a", "b"}));
}

// ---- Keys and drawing

class ConsoleKeysTest : public ConsoleTest {
 protected:
  // Goes to the GUI only, not through engine::Input as F8 does below; the caller must advance a
  // frame to have it handled.
  static void Release(KeyCode key) { Gui::InjectEvent(GuiEvent::KeyUp(key)); }
  static const GuiControlRecord* Field() { return Gui::FindControl(Console::C_consoleControlName); }
  // The same key closes an open console, so each call toggles the state the test is in.
  void OpenWithF8() {
    engine::Input::PressKey(KeyCode::F8);
    Frames(2);  // down in the first frame, released in the second
  }
  void Type(const std::string& text) {
    Gui::InjectEvent(GuiEvent::Typed(text));
    Frames(1);
  }
  void Return() {
    Gui::InjectEvent(GuiEvent::KeyDown(KeyCode::Return));
    Frames(1);
  }
};

TEST_F(ConsoleKeysTest, F8OpensAndClosesOnceEachAndEscapeCloses) {
  Frames(1);
  EXPECT_EQ(Field(), nullptr);
  OpenWithF8();
  EXPECT_TRUE(console_->IsEnabled()) << "opened by the release and not closed again by the GUI";
  Frames(1);
  const GuiControlRecord* field = Field();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->rect, engine::Rect(10, 10, 200, 25));
  EXPECT_EQ(field->depth, -100);
  EXPECT_TRUE(field->focused);
  OpenWithF8();
  EXPECT_FALSE(console_->IsEnabled());
  OpenWithF8();
  EXPECT_TRUE(console_->IsEnabled());
  Release(KeyCode::Escape);
  Frames(1);
  EXPECT_FALSE(console_->IsEnabled());
}

TEST_F(ConsoleKeysTest, LockedFieldMasksDropsWrongCodesAndUnlocksWithTheCode) {
  OpenWithF8();
  Type("abc");
  EXPECT_EQ(Field()->kind, GuiControlRecord::Kind::PasswordField);
  EXPECT_EQ(Field()->text, "***");
  output_.clear();
  // Return in the locked field differs from Execute: Execute answers a wrong code with the locked
  // text and records the line, while the field clears itself and leaves neither output nor
  // history.
  Return();
  EXPECT_TRUE(output_.empty()) << "a wrong code is dropped silently";
  EXPECT_TRUE(console_->StringToEdit().empty());
  EXPECT_TRUE(console_->History().empty());
  Type(kCode);
  Return();
  EXPECT_TRUE(console_->IsUnlocked());
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "CMD unlocked"), 1);
  EXPECT_TRUE(console_->History().empty());
  Frames(1);
  EXPECT_EQ(Field()->kind, GuiControlRecord::Kind::TextField);
  Type("help");
  Return();
  EXPECT_EQ(output_.back(), "executed: help");
}

TEST_F(ConsoleKeysTest, ArrowsWalkTheHistory) {
  Unlock();
  for (const char* line : {"a", "b", "c"}) console_->Execute(line);
  OpenWithF8();
  // Up shows c, then b; Down returns to c and then past the newest entry to an empty line. The
  // next Up gives b, not c, and Up on the oldest entry stays on a.
  const std::vector<std::pair<KeyCode, std::string>> steps = {
      {KeyCode::UpArrow, "c"},  {KeyCode::UpArrow, "b"}, {KeyCode::DownArrow, "c"},
      {KeyCode::DownArrow, ""}, {KeyCode::UpArrow, "b"}, {KeyCode::UpArrow, "a"},
      {KeyCode::UpArrow, "a"}};
  for (const auto& [key, shown] : steps) {
    Release(key);
    Frames(1);
    EXPECT_EQ(console_->StringToEdit(), shown);
    EXPECT_EQ(Field()->text, shown) << "the field is drawn in the same event";
  }
}

TEST_F(ConsoleKeysTest, UpWithAnEmptyHistoryChangesNothing) {
  OpenWithF8();
  Type("x");
  Release(KeyCode::UpArrow);
  Frames(1);
  EXPECT_EQ(console_->StringToEdit(), "x");
  EXPECT_EQ(console_->HistoryIterator(), 0);
}

TEST_F(ConsoleKeysTest, OpeningUnderTestUnlocksWhenAHubExists) {
  Console::SetUnderTestSource([] { return true; });
  if (!BrisdalSim::Exists()) {  // a hub once woken counts for the rest of the
                                // process
    OpenWithF8();
    EXPECT_FALSE(console_->IsUnlocked()) << "no hub: the storyline's flag is not consulted";
    // Closes the console again; otherwise the F8 below would close it instead of opening it, and
    // the unlocking is tied to opening.
    OpenWithF8();
  }
  engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
  OpenWithF8();
  EXPECT_TRUE(console_->IsUnlocked());
}

// ---- Scene components

TEST_F(ConsoleTest, ExecutorsBuildAndRunTheirStoredLines) {
  Unlock();
  // The colon is written even without arguments, and each argument is closed by a semicolon, the
  // last one included.
  EXPECT_EQ(ConsoleCommandExecutor::BuildCommand("n", {}), "n:");
  EXPECT_EQ(ConsoleCommandExecutor::BuildCommand("n", {"a", "b"}), "n:a;b;");

  auto* executor = engine::SceneObject::Create("help")->AddComponent<ConsoleCommandExecutor>();
  output_.clear();
  executor->ExecuteStoredCommand();
  EXPECT_EQ(output_.back(), "executed: help") << "the object's name is the line";
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "Trying to execute command -> help"), 1);

  executor->useObjectNameAsCommand = false;
  executor->commandName = "score";
  executor->arguments = {"leadership", "5"};
  output_.clear();
  executor->ExecuteStoredCommand();
  EXPECT_EQ(output_, std::vector<std::string>{"executed: score:leadership;5;"});
  EXPECT_EQ(executor->storedFullyDefinedCommand, "score:leadership;5;");
  output_.clear();
  // The given argument takes the place of the stored list, so the line is score:fire; with a
  // single part and no value, which the score command refuses.
  executor->ExecuteStoredCommandWithArg("fire");
  EXPECT_EQ(output_, std::vector<std::string>{"failed to execute: score:fire;"});

  auto* unnamed = engine::SceneObject::Create("x")->AddComponent<ConsoleCommandExecutor>();
  unnamed->useObjectNameAsCommand = false;
  output_.clear();
  unnamed->ExecuteStoredCommand();
  EXPECT_TRUE(output_.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, ConsoleCommandExecutor::kEmptyCommandError), 1);
}

TEST_F(ConsoleTest, SceneCommandsRaiseTheirEventWithTheArgument) {
  Unlock();
  auto* command = engine::SceneObject::Create("SpawnFire")->AddComponent<SerializedEventCommand>();
  EXPECT_TRUE(command->IsInitialized());
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "Command SpawnFire registered"), 1);
  std::vector<std::string> raised;
  command->commandEvent.AddListener([&](std::string argument) { raised.push_back(argument); });
  EXPECT_EQ(Run("SpawnFire:galley"), std::vector<std::string>{"executed: SpawnFire:galley"});
  EXPECT_EQ(raised, std::vector<std::string>{"galley"});
  // Destroys the object at once rather than at the end of the frame. The console keeps the command
  // registered, so the line still finds it and reports a failure instead of staying silent as for
  // an unknown op code.
  engine::DestroyImmediate(&command->Owner());
  EXPECT_EQ(Run("SpawnFire:again"), std::vector<std::string>{"failed to execute: SpawnFire:again"})
      << "a command whose component is gone does nothing";
}

}  // namespace
}  // namespace Core::ConsoleSystem
