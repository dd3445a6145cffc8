/*
 * Runs typed lines against the registered commands and draws the field they are typed into. Update
 * handles F8, while OnGUI handles the other keys and passes an entered line to Execute, which
 * splits it at its colons and calls each matching command. The unlocked flag gates both paths: a
 * locked field accepts nothing but the unlock code, and Execute called from other code answers
 * with the locked text. History and its position are shared by Execute, which appends, and the
 * arrow keys, which walk back and forth.
 */
#include "app/console.h"

#include <utility>

#include "app/brisdal_sim.h"
#include "app/console_settings.h"
#include "app/score_command.h"
#include "app/tag_command.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/input.h"
#include "engine/core/type_registry.h"
#include "engine/gui/gui.h"

namespace Core::ConsoleSystem {
namespace {

// Initialised at program start for its side effect: it registers the type under its name.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<Console>("Core.ConsoleSystem.Console");
  return true;
}();

std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

// Passes only the base on, so the other members take their defaults. The "help" command captures
// its console's this pointer, so a copied list would print through the original.
Console::Console(const Console& other) : Highlander<Console>(other) {}

void Console::OnAwake() {
  history_.clear();
  historyIterator_ = 0;
  SetUnlockCode(ConsoleSettings::Current().unlockCode);
  AddCommand(std::make_shared<ConsoleCommand>("help", [this](const std::string&) {
    PrintHelp();
    return true;
  }));
  AddCommand(std::make_shared<TagCommand>());
  AddCommand(std::make_shared<ScoreCommand>());
}

void Console::AddCommand(std::shared_ptr<ConsoleCommand> command) {
  if (command) commands_.push_back(std::move(command));
}

void Console::SetUnlockCode(std::string code) { unlockCode_ = TrimBlanks(code); }

void Console::SetUnderTestSource(std::function<bool()> source) {
  s_underTestSource = std::move(source);
}

bool Console::RunsInEditor() { return engine::Application::isEditor(); }

// Inside the editor the console counts as unlocked whatever the flag says.
bool Console::IsUnlocked() const { return isUnlocked_ || RunsInEditor(); }

// An empty code would let an empty line unlock the console, so no code means no
// unlocking.
bool Console::IsUnlockCode(const std::string& text) const {
  return !unlockCode_.empty() && text == unlockCode_;
}

void Console::Execute(const std::string& line) {
  if (IsUnlockCode(line)) {
    // Never recorded, so the history cannot give the code away.
    if (!IsUnlocked()) isUnlocked_ = true;
    return;
  }
  history_.push_back(line);
  // One past the newest line, so the first Up lands on the line just run.
  historyIterator_ = static_cast<int>(history_.size());
  // Checked after recording, so a line refused here is still in the history.
  if (!IsUnlocked()) {
    ConsoleOutput(kLockedText);
    return;
  }
  const auto firstColon = line.find(':');
  const std::string opCode = line.substr(0, firstColon);
  std::string argument;
  if (firstColon != std::string::npos) {
    const auto secondColon = line.find(':', firstColon + 1);
    // Only the part between the first two colons is passed on: "tag:a:b" gives op code "tag" and
    // argument "a". Without a colon the whole line is the op code and the argument is empty.
    argument = line.substr(firstColon + 1, secondColon == std::string::npos
                                               ? std::string::npos
                                               : secondColon - firstColon - 1);
  }
  // A command may register further commands while it runs; those wait for the
  // next line.
  const auto commands = commands_;
  for (const auto& command : commands) {
    // No early exit after a match, since several commands may share an op code. A line that
    // matches none produces no output.
    if (command->OpCode() != opCode) continue;
    const bool succeeded = command->Evaluate(argument);
    ConsoleOutput((succeeded ? kExecutedPrefix : kFailedPrefix) + line);
  }
}

void Console::ConsoleOutput(const std::string& text) {
  engine::Debug::Log(text);
  onOutput_.Invoke(text);
}

void Console::PrintHelp() {
  const auto commands = commands_;
  for (const auto& command : commands) ConsoleOutput(command->Command());
}

void Console::Open() {
  isEnabled_ = true;
  // Asked only while locked, so a "no" from the source cannot lock a console that was unlocked
  // earlier. A source that was never installed counts as "no".
  if (!IsUnlocked() && BrisdalSim::Exists()) {
    isUnlocked_ = s_underTestSource && s_underTestSource();
  }
  shouldFocusInputField_ = true;
  historyIterator_ = static_cast<int>(history_.size());
}

void Console::Update() {
  if (!engine::Input::GetKeyUp(engine::KeyCode::F8)) return;
  if (isEnabled_) {
    isEnabled_ = false;
  } else {
    Open();
  }
}

void Console::OnGUI() {
  using engine::KeyCode;
  using engine::ui::Gui;
  using engine::ui::GuiEvent;
  using engine::ui::GuiEventType;
  if (!isEnabled_) return;
  Gui::SetDepth(kGuiDepth);
  const GuiEvent& event = GuiEvent::current();
  const bool released = event.type == GuiEventType::KeyUp;
  if (released && event.keyCode == KeyCode::Escape) {
    isEnabled_ = false;
    return;
  }
  const int count = static_cast<int>(history_.size());
  if (released && event.keyCode == KeyCode::UpArrow) {
    if (historyIterator_ > 0) --historyIterator_;
    if (count > 0 && historyIterator_ < count) stringToEdit_ = history_[historyIterator_];
  } else if (released && event.keyCode == KeyCode::DownArrow) {
    if (historyIterator_ + 1 < count) {
      ++historyIterator_;
      stringToEdit_ = history_[historyIterator_];
    } else {
      stringToEdit_.clear();
    }
  } else if (event.type == GuiEventType::KeyDown && event.keyCode == KeyCode::Return) {
    const std::string text = stringToEdit_;
    stringToEdit_.clear();
    // While locked, a wrong entry is dropped here without reaching Execute, so it enters neither
    // the history nor the log.
    if (IsUnlocked()) {
      Execute(text);
    } else if (IsUnlockCode(text)) {
      isUnlocked_ = true;
      engine::Debug::Log("CMD unlocked");
    }
    return;
  }
  Gui::SetNextControlName(C_consoleControlName);
  stringToEdit_ = IsUnlocked()
                      ? Gui::TextField(S_consoleRect, stringToEdit_, kMaxInputLength)
                      : Gui::PasswordField(S_consoleRect, stringToEdit_, '*', kMaxInputLength);
  // Done once per opening and after the field is drawn, because the focus request refers to the
  // control by the name given just above. Repeating it in each pass would keep pulling the focus
  // back.
  if (shouldFocusInputField_) {
    shouldFocusInputField_ = false;
    Gui::FocusControl(C_consoleControlName);
  }
}

}  // namespace Core::ConsoleSystem
