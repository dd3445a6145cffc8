#pragma once

#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/gui/gui_record.h"
#include "engine/ui/event_data.h"
#include "engine/web/html_page.h"

namespace engine {
class WebViewComponent;
}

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
//   hold <name> <s>  hold a key (or Mouse0..Mouse2, the mouse buttons) down for s seconds;
//                  the next command follows at once, so a wait or a mouse move can run meanwhile
//   mouse <x> <y>  move the pointer to the screen pixel (origin bottom left)
//   mouse by <dx> <dy>  move the pointer by that many pixels
//   click <name>   click the world object of that name where the main camera shows it (the
//                  mouse goes there, the left button goes down for one frame);
//   click <x> <y>  or at a screen pixel
//   tap <name>     the same with one finger (a touch that begins and ends a frame later; the
//                  pointer stays where it is)
//   tap <x> <y>
//   wait <s>       let s seconds of frames pass
//   show           print the screen again;  help;  quit
// The world objects that take a pointer press now (a collider whose object has an armed press
// handler, see engine/physics/collider_press.h) follow the other controls, numbered after them
// and named by their objects:
//   [pressable]
//     [9] Laptop
// Choosing one (its number, or press <name>) clicks it as `click <name>` does.
// Three more make a script robust where answers are shuffled and controls come and go:
//   press <label>  click the shown control with that label (a button's or toggle's text, a
//                  field's name, a web page's caption); a control without text goes by its
//                  object's name. The first enabled one in drawing order wins.
//   wait for <text>       wait until the text is shown (in the screen's lines or a notice),
//   wait <s> for <text>   for at most s seconds (20 without a number)
//   expect <text>  the text is shown now;  expect not <text>: it is not
// Quotes around a text keep its blanks: expect " 5 points". In a script (or any finite input)
// a press that finds no control, a wait that times out and a failed expectation end the app
// with exit status 1 and a line naming the script's line:
//   ! play.txt:12: "Welcome" was not shown within 20 s
// At the terminal they only say so.
// After a frame in which the learner moved or turned it prints one line: where the learner
// stands and faces, and the watched objects in view of the main camera, nearest first:
//   @ (1.00, 0.00, -2.00) facing 90 | in view: Cook 2.40 m, Door 5.10 m
// While the learner keeps moving, a line follows every quarter metre or ten degrees, and one
// when the learner comes to rest, so a walk reads as a few lines rather than one a frame.
// What the app shows outside the canvases (the software cursor's image, an info bubble) comes as
// notices: one line "<kind>: <text>" whenever the text of a kind changes, for example
//   cursor: talk_bubble
//   info: Wipe up the spill before someone slips
// Commands come from a script file (one a line, '#' starts a comment), from a
// stream, or from the terminal, polled without blocking.
//
// While a cursor drawn by the app stands in for the mouse (DrawnCursor), a line says where it is
// and which image it shows whenever either changes:
//   cursor (200, 300) arrow
// Two more commands play what the window does:
//   leave          the pointer leaves the window (the mouse is reported just outside it)
//   focus on|off   the application gains or loses the focus
//
// A web view that is shown prints as a person sees its page: a head line with the page's title
// and address (without its query, which carries tokens), then its texts, links, fields and
// buttons, the controls numbered with the others:
//   [web: Sign in | http://127.0.0.1:8080/]
//     Sign in
//     [3] E-mail or user name: [] <typing>
//     [4] Password: [****] password
//     [5] [ ] Remember me
//     [6] Sign in
//     [7] Forgot your password? (link)
// A click on a field puts the typing there; a click on a check box ticks or clears it; "<n> <k>"
// chooses option k of a list; a submit button (or key Return in a field) posts the form through
// the view, which follows the redirects and reports each page; a link loads its address.
//
// While the device's on-screen keyboard is up (DeviceKeyboard), it prints after the other lines
//   [device keyboard]
//     [test] <typing>
// and takes the typing: "type <text>" (or plain text) adds to it, "key Backspace" removes a
// character, "key Return" confirms it and "key Escape" dismisses it.
class TerminalPresenter {
 public:
  // Something worth naming when the main camera sees it.
  struct Sighting {
    std::string name;
    Vector3 position{0, 0, 0};
  };
  // One thing shown outside the canvases; an empty text means the kind shows nothing now.
  struct Notice {
    std::string kind;
    std::string text;
  };
  struct Options {
    std::string scriptPath;          // wins over `input` when set
    std::istream* input = nullptr;   // null and no script: the terminal (inputFd)
    std::ostream* output = nullptr;  // null: standard output
    bool echoCommands = true;        // print "> command" before running it
    int inputFd = 0;                 // the terminal, polled without blocking: standard input
    // The learner's body; unset: the top-most parent of the main camera's object.
    std::function<SceneObject*()> learner = nullptr;
    // What the learner's line names when in view (the app passes its characters and interactive
    // objects); unset: the line has the learner's place alone.
    std::function<std::vector<Sighting>()> sightings = nullptr;
    // Asked after every frame; unset: no notices.
    std::function<std::vector<Notice>()> notices = nullptr;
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
  // A script's press, wait or expectation failed; the app quits with status 1.
  bool failed() const { return failed_; }
  static constexpr double kDefaultWaitForSeconds = 20;

  // What would be printed for the screen now; numbers the controls.
  std::string Snapshot();
  // Runs one command line now; false for a line it could not carry out.
  bool Execute(const std::string& line);
  // The end-of-frame step: print when changed, then at most one command.
  void OnEndOfFrame();
  // The learner's line for now ("@ (x, y, z) facing d | in view: ..."); empty without a learner.
  std::string LearnerLine();
  // Where the main camera shows a world point, in screen pixels; none when the point is behind
  // the camera, outside the screen, or there is no main camera.
  static std::optional<Vector2> ScreenPointOf(const Vector3& world);
  // Where a click on an object aims: the middle of its collider, else its origin.
  static Vector3 AimPoint(const SceneObject& object);

 private:
  struct Entry {
    Ref<Selectable> control;  // retained controls
    bool immediate = false;   // immediate-mode GUI controls
    engine::ui::GuiControlRecord record;
    Ref<WebViewComponent> web;  // a web page's control: its view and element
    std::size_t element = 0;
    Ref<SceneObject> world;  // a world object that takes a press now
  };
  // What the presenter knows of a shown web view's page: read once per page, it holds what the
  // learner has filled in.
  struct WebPage {
    Ref<WebViewComponent> view;
    std::string url;
    std::string text;
    HtmlPage page;
    std::optional<std::size_t> focused;  // the field that takes the typing
  };
  // The world objects a press reaches now ("[pressable]"), numbered after every other control.
  void SnapshotPressables(std::ostream& s);
  // Clicks a listed world object where the main camera shows it, as `click <name>` does.
  void ClickWorldEntry(const Entry& entry);
  // The screen point of an object for a click or tap; none (with a line saying why) when it is
  // not in view.
  std::optional<Vector2> PointOnObject(const std::string& verb, SceneObject& object);
  // The shown web views' lines; numbers their controls after the canvases'.
  void SnapshotWebViews(std::ostream& s);
  WebPage* PageOf(const Ref<WebViewComponent>& view);
  void ClickWebEntry(const Entry& entry);
  // The focused web field, if any.
  WebPage* TypingPage();
  // Typing and the keys a web field takes; false when no web field has the typing.
  bool TypeIntoWebField(const std::string& text);
  bool WebFieldKey(KeyCode key);
  bool NextLine(std::string& line);
  // "press", "wait ... for" and "expect"; false when they fail.
  bool Press(const std::string& label);
  bool Wait(const std::string& rest);
  bool Expect(const std::string& rest);
  // The text is in the screen's lines or a notice now.
  bool Shows(const std::string& screen, const std::string& text) const;
  // A script's check failed: say where, and end the app (at the terminal only say so).
  void Fail(const std::string& message);
  // The label a press matches: the control's text (or object name), else with `byName` the
  // object's (or field's) name; empty for an entry that has gone.
  std::string EntryLabel(const Entry& entry, bool byName);
  bool EntryEnabled(const Entry& entry);
  void ClickEntry(const Entry& entry);
  void Print(const std::string& text);
  void Click(const Vector2& screenPoint);
  // The screen point that a click or tap command names ("<name>" or "<x> <y>"); none (with a
  // line saying why) when it names nothing on screen.
  std::optional<Vector2> PointerTarget(const std::string& verb, const std::string& what);
  bool Hold(const std::string& what);
  bool MoveMouse(const std::string& what);
  // Held keys that are due go up; a tap's finger lifts.
  void ReleaseDue();
  SceneObject* Learner() const;
  // Prints the learner's line after a frame in which the learner moved or turned.
  void ReportLearner();
  // Prints the notices whose text changed since the frame before.
  void ReportNotices();
  // Prints the cursor line after a frame in which the drawn cursor moved or changed its image.
  void ReportDrawnCursor();
  // "leave" and "focus on|off".
  bool WindowCommand(const std::string& verb, const std::string& rest);

  struct Held {
    KeyCode key = KeyCode::None;
    double until = 0;
  };

  Options options_;
  std::ostream* out_;
  int hookId_ = -1;
  std::deque<std::pair<int, std::string>> script_;  // line number and text
  int line_ = 0;                                    // the line of the command running
  struct WaitFor {
    std::string text;
    double until = 0;
    double seconds = 0;
    int line = 0;
  };
  std::optional<WaitFor> waitFor_;
  bool failed_ = false;
  bool fromScript_ = false;
  bool inputClosed_ = false;
  std::string pending_;  // unfinished terminal line
  double waitUntil_ = -1;
  bool quit_ = false;
  std::string lastPrinted_;
  std::vector<Entry> entries_;
  PointerEventData pointer_;
  std::vector<Held> held_;
  std::optional<Vector2> liftFinger_;  // where a tap's finger lifts at the next frame's end
  // The learner's pose at the last printed line and at the last frame.
  struct Pose {
    Vector3 position{0, 0, 0};
    float yaw = 0;
  };
  std::optional<Pose> printedPose_, lastPose_;
  // The last text of each notice kind.
  std::vector<Notice> notices_;
  std::string printedCursor_;  // the last cursor line
  std::vector<WebPage> webPages_;
};

}  // namespace engine::ui
