#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/console_command.h"
#include "app/non_serializable_event.h"
#include "engine/core/math_types.h"
#include "foundation/highlander.h"

namespace Core::ConsoleSystem {

// The debug console: a one-line command field over the running simulation, opened and closed by
// releasing F8 (Escape also closes it). A line runs every registered command whose op code equals
// its first part, and each run is reported as executed or failed. The console stays locked until
// the unlock code (a setting, see ConsoleSettings) is entered; while locked the field masks what is
// typed. Commands are open for registration: "help", "tag" and "score" are built in, the storyline
// and scene components add their own. Main thread only.
class Console : public Utilities::Highlander<Console> {
 public:
  static constexpr const char* C_consoleControlName = "Console";
  static constexpr int kMaxInputLength = 60;
  static constexpr int kGuiDepth = -100;
  static inline engine::Rect S_consoleRect{10, 10, 200, 25};

  static constexpr const char* kLockedText = "Cannot execute, Console has not been unlocked";
  static constexpr const char* kExecutedPrefix = "executed: ";
  static constexpr const char* kFailedPrefix = "failed to execute: ";

  Console() = default;
  // A copy is a console of its own: closed, locked, no history, no commands.
  Console(const Console& other);

  // Starts an empty history, takes the unlock code from the settings and registers the built-in
  // commands.
  void OnAwake() override;

  const std::vector<std::shared_ptr<ConsoleCommand>>& Commands() const { return commands_; }
  // Appends without a duplicate check: two commands may share an op code, and both run.
  void AddCommand(std::shared_ptr<ConsoleCommand> command);

  void Execute(const std::string& line);
  // Writes the text to the log and raises OnOutput with it.
  void ConsoleOutput(const std::string& text);
  void PrintHelp();

  bool IsUnlocked() const;
  void SetIsUnlocked(bool value) { isUnlocked_ = value; }
  bool IsEnabled() const { return isEnabled_; }
  NonSerializableEvent<std::string>& OnOutput() { return onOutput_; }
  const std::vector<std::string>& History() const { return history_; }
  void SetHistory(std::vector<std::string> value) { history_ = std::move(value); }
  int HistoryIterator() const { return historyIterator_; }
  void SetHistoryIterator(int value) { historyIterator_ = value; }
  const std::string& StringToEdit() const { return stringToEdit_; }

  // The unlock code; blanks at both ends do not count. Empty: no code unlocks the console.
  void SetUnlockCode(std::string code);

  // Answers whether the simulation runs under test, which unlocks the console when it opens. The
  // storyline installs it when it configures the console; without one the answer is no.
  static void SetUnderTestSource(std::function<bool()> source);

 protected:
  // Toggles on F8 released. The drawing pass leaves F8 alone: it runs after this step in the same
  // frame and would close a console just opened.
  void Update() override;
  void OnGUI() override;

 private:
  void Open();
  bool IsUnlockCode(const std::string& text) const;
  static bool RunsInEditor();

  static inline std::function<bool()> s_underTestSource;

  std::string unlockCode_;
  std::vector<std::string> history_;
  std::string stringToEdit_;
  bool isEnabled_ = false;
  bool isUnlocked_ = false;
  bool shouldFocusInputField_ = false;
  int historyIterator_ = 0;
  std::vector<std::shared_ptr<ConsoleCommand>> commands_;
  NonSerializableEvent<std::string> onOutput_;
};

}  // namespace Core::ConsoleSystem
