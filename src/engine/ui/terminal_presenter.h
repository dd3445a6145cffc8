#pragma once

#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/gui/gui_record.h"
#include "engine/ui/event_data.h"

namespace engine::ui {

class Selectable;

// Plays the app in a terminal. After every frame in which what the screen
// shows changed, it prints the visible canvases (texts and numbered controls,
// in drawing order) and the immediate-mode GUI's controls. Then it takes one
// command of the learner's:
//   <n>            click control n (pointer down, up and click on its centre)
//   <n> <value>    set slider n to the value
//   type <text>    type into the focused field (plain text works too while a field is focused)
//   key <name>     press a key: "key F8", "key Return"
//   wait <s>       let s seconds of frames pass
//   show           print the screen again;  help;  quit
// Commands come from a script file (one a line, '#' starts a comment), from a
// stream, or from the terminal, polled without blocking.
class TerminalPresenter {
 public:
  struct Options {
    std::string scriptPath;          // wins over `input` when set
    std::istream* input = nullptr;   // null and no script: the terminal (inputFd)
    std::ostream* output = nullptr;  // null: standard output
    bool echoCommands = true;        // print "> command" before running it
    int inputFd = 0;                 // the terminal, polled without blocking: standard input
  };

  explicit TerminalPresenter(Options options);
  ~TerminalPresenter();
  TerminalPresenter(const TerminalPresenter&) = delete;
  TerminalPresenter& operator=(const TerminalPresenter&) = delete;

  // Hooks into the end of every frame. False (with a log line) when the script can't be read.
  bool Install();
  void Uninstall();
  // A script or stream has run out and its last wait is over.
  bool scriptEnded() const;
  bool quitRequested() const { return quit_; }

  // What would be printed for the screen now; numbers the controls.
  std::string Snapshot();
  // Runs one command line now; false for a line it could not carry out.
  bool Execute(const std::string& line);
  // The end-of-frame step: print when changed, then at most one command.
  void OnEndOfFrame();

 private:
  struct Entry {
    Ref<Selectable> control;  // retained controls
    bool immediate = false;   // immediate-mode GUI controls
    engine::ui::GuiControlRecord record;
  };
  bool NextLine(std::string& line);
  void ClickEntry(const Entry& entry);
  void Print(const std::string& text);
  void Click(const Vector2& screenPoint);

  Options options_;
  std::ostream* out_;
  int hookId_ = -1;
  std::deque<std::string> script_;
  bool fromScript_ = false;
  bool inputClosed_ = false;
  std::string pending_;  // unfinished terminal line
  double waitUntil_ = -1;
  bool quit_ = false;
  std::string lastPrinted_;
  std::vector<Entry> entries_;
  PointerEventData pointer_;
};

}  // namespace engine::ui
