/*
 * Lets a scene be read and operated as text. At the end of a frame it prints the visible texts and
 * numbered controls if they changed, then reports on the learner, notices and cursor, and takes at
 * most one command from a script, stream or terminal. Snapshot fills entries_ while it writes the
 * lines, and a command's number indexes that list. Commands become engine input or clicks; held
 * keys and fingers are let go by ReleaseDue in a later frame. Pending waits hold back further
 * commands, and a failed check in finite input ends the run.
 */
#include "engine/ui/terminal_presenter.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/gui/gui.h"
#include "engine/math/smoothing.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_press.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/device_keyboard.h"
#include "engine/ui/drawn_cursor.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_input_module.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_runtime.h"
#include "engine/web/web_utility.h"
#include "engine/web/web_view_component.h"

namespace engine::ui {
namespace {

constexpr int kPointerId = -100;
constexpr int kFingerId = 0;
// The learner's line while the learner keeps moving: one every so far or so much turned.
constexpr float kLineEveryMetres = 0.25f;
constexpr float kLineEveryDegrees = 10.0f;
// Smaller changes are not movement (rounding of the transform).
constexpr float kStillMetres = 0.001f;
constexpr float kStillDegrees = 0.1f;

// Key names as the scene files write them; a person may type them in lower case.
KeyCode KeyNamed(const std::string& name) {
  // The name is tried as written first. Only the first letter is then raised, so "w" finds "W" and
  // "leftArrow" finds "LeftArrow"; a name unknown both ways stays None.
  KeyCode key = KeyCodeFromName(name);
  if (key == KeyCode::None && !name.empty()) {
    std::string capital = name;
    capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[0])));
    key = KeyCodeFromName(capital);
  }
  return key;
}

// Mouse0..Mouse2 are the mouse's buttons; every other code is a key.
void PressOrRelease(KeyCode key, bool down) {
  // Relies on the three mouse codes being consecutive. Codes below Mouse0 give a negative number
  // and go to the keyboard with the rest.
  const int button = static_cast<int>(key) - static_cast<int>(KeyCode::Mouse0);
  if (button >= 0 && button < 3)
    Input::SetMouseButton(button, down);
  else
    Input::SetKey(key, down);
}

// Two numbers "x y"; none when the text is anything else.
std::optional<Vector2> TwoNumbers(const std::string& text) {
  std::istringstream in(text);
  float x = 0, y = 0;
  std::string more;
  // A third word makes the text no pair, so "3 4 5" gives none, just as "Cook" does.
  if (!(in >> x >> y) || (in >> more)) return std::nullopt;
  return Vector2(x, y);
}

std::string Trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r\n");
  // Text of blanks alone has no first character to cut from, so it becomes empty.
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Sprites that only frame or decorate controls are not worth a line.
bool WorthShowing(const Image& image) {
  static const char* const kPlain[] = {
      "UISprite", "Background",    "Knob", "Checkmark", "InputFieldBackground",
      "UIMask",   "DropdownArrow", "white"};
  const SpritePtr& s = image.activeSprite();
  // An image without a sprite, or with an unnamed one, would have nothing to print.
  if (!s || s->name.empty()) return false;
  for (const char* p : kPlain)
    if (s->name == p) return false;
  return true;
}

// An element scaled to nothing (an entry tween about to grow it) can be neither seen nor hit.
bool ScaledToNothing(SceneObject& o) {
  // The world scale includes the parents, so a child of a collapsed panel counts too. Depth is
  // left out because a flat element needs only width and height.
  const Vector3 scale = o.GetTransform().lossyScale();
  return scale.x == 0 || scale.y == 0;
}

bool AnyVisibleGraphic(SceneObject& root) {
  for (Graphic* g : root.GetComponentsInChildren<Graphic>())
    if (g->IsVisible()) return true;
  return false;
}

std::string Number(float v) {
  std::ostringstream s;
  // Whole values print bare and others with two decimals: 3 gives "3", 0.5 gives "0.50". A change
  // from 0.501 to 0.502 therefore leaves the snapshot as it was.
  if (v == std::floor(v))
    s << static_cast<long long>(v);
  else
    s << std::fixed << std::setprecision(2) << v;
  return s.str();
}

// The label of a control: its first visible text that is not a field's own text, else its
// first visible text-mesh label.
std::string LabelOf(Selectable& control) {
  auto* field = dynamic_cast<InputField*>(&control);
  for (Text* t : control.Owner().GetComponentsInChildren<Text>()) {
    if (!t->IsVisible()) continue;
    // What is typed into a field, or its placeholder, would make a label that changes with the
    // content, so both are passed over.
    if (field && (t == field->textComponent.Get() || t == field->placeholder.Get())) continue;
    std::string text = Trim(t->displayText());
    if (!text.empty()) return text;
  }
  for (TextMesh* t : control.Owner().GetComponentsInChildren<TextMesh>()) {
    std::string text = t->IsVisible() ? Trim(t->text()) : std::string();
    if (!text.empty()) return text;
  }
  // With no readable text left, the object's name stands in, which lets an icon button still be
  // pressed by label.
  return control.Owner().Name();
}

// A shown text as lines of the snapshot, blank lines left out.
void AddTextLines(const std::string& text, std::vector<std::string>& lines) {
  std::istringstream body(text);
  for (std::string line; std::getline(body, line);)
    if (!Trim(line).empty()) lines.push_back(Trim(line));
}

// The kinds are tried in turn by dynamic_cast, and a control that is none of them shows its label
// alone. Sliders, dropdowns and fields lead with the object's name, since their line is mostly
// their value.
std::string Describe(Selectable& control) {
  std::string line;
  if (auto* toggle = dynamic_cast<Toggle*>(&control)) {
    line = std::string(toggle->isOn() ? "[x] " : "[ ] ") + LabelOf(control);
  } else if (auto* slider = dynamic_cast<Slider*>(&control)) {
    line = control.Owner().Name() + ": " + Number(slider->value()) + " (" +
           Number(slider->minValue()) + ".." + Number(slider->maxValue()) + ")";
  } else if (auto* dropdown = dynamic_cast<Dropdown*>(&control)) {
    line = control.Owner().Name() + ": <" + dropdown->shownText() + ">";
    // Options count from 1, as Execute expects them back: "options: 1 Red | 2 Blue".
    for (std::size_t i = 0; i < dropdown->options.size(); ++i)
      line += (i ? " | " : " options: ") + std::to_string(i + 1) + " " + dropdown->options[i].text;
  } else if (auto* field = dynamic_cast<InputField*>(&control)) {
    std::string hint;
    // The placeholder is a hint only while the field is empty.
    if (field->text().empty())
      if (auto* p = dynamic_cast<Text*>(field->placeholder.Get()))
        hint = " (" + Trim(p->displayText()) + ")";
    line = control.Owner().Name() + ": [" + field->displayText() + "]" + hint;
    if (field->inputType() == InputField::InputType::Password) line += " password";
    if (field->isFocused()) line += " <typing>";
  } else {
    line = LabelOf(control);
  }
  if (!control.IsInteractable()) line += " (disabled)";
  return line;
}

// A web page's element as its line shows it (without the number).
std::string DescribeWeb(const HtmlPage::Element& e, bool focused) {
  using F = HtmlPage::FieldType;
  std::string line;
  switch (e.kind) {
    case HtmlPage::Kind::Text:
      // Plain text returns at once, so it never gets the disabled mark added at the end.
      return e.text;
    case HtmlPage::Kind::Link:
      line = e.text + " (link)";
      break;
    case HtmlPage::Kind::Button:
      line = e.text;
      break;
    case HtmlPage::Kind::Field:
      if (e.fieldType == F::Checkbox) {
        line = std::string(e.checked ? "[x] " : "[ ] ") + e.text;
      } else if (e.fieldType == F::Radio) {
        line = std::string(e.checked ? "(o) " : "( ) ") + e.text;
      } else if (e.fieldType == F::Select) {
        // A select without options shows empty brackets; indexing the empty list would be out of
        // range.
        line = e.text + ": <" + (e.options.empty() ? std::string() : e.options[e.selected]) + ">";
        for (std::size_t i = 0; i < e.options.size(); ++i)
          line += (i ? " | " : " options: ") + std::to_string(i + 1) + " " + e.options[i];
      } else {
        const bool password = e.fieldType == F::Password;
        // A password shows one star a character, as the page itself would.
        std::size_t characters = 0;
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. "é" is the bytes C3
        // A9, of which only C3 counts, giving one star.
        for (unsigned char c : e.value) characters += (c & 0xC0) != 0x80;
        std::string shown = password ? std::string(characters, '*') : e.value;
        // A text area may hold several lines, but an element must stay on one line of the
        // snapshot.
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        line = e.text + ": [" + shown + "]";
        // A placeholder that equals the label would only say the same thing twice.
        if (e.value.empty() && !e.placeholder.empty() && e.placeholder != e.text)
          line += " (" + e.placeholder + ")";
        if (password) line += " password";
        if (focused) line += " <typing>";
      }
      break;
  }
  if (e.disabled) line += " (disabled)";
  return line;
}

// The keys the device keyboard takes while it is up; false for every other key.
bool DeviceKeyboardKey(DeviceKeyboard& keyboard, KeyCode key) {
  if (key == KeyCode::Return || key == KeyCode::KeypadEnter) {
    keyboard.Confirm();
  } else if (key == KeyCode::Escape) {
    keyboard.Cancel();
  } else if (key == KeyCode::Backspace) {
    keyboard.Backspace();
  } else {
    return false;
  }
  return true;
}

}  // namespace

// out_ reads options_ and not the parameter, which has been moved from by then. Members initialise
// in declaration order, so options_ must be declared before out_.
TerminalPresenter::TerminalPresenter(Options options)
    : options_(std::move(options)), out_(options_.output ? options_.output : &std::cout) {
  pointer_.pointerId = kPointerId;
}

// The hook captures this, so it has to be gone before the object is.
TerminalPresenter::~TerminalPresenter() { Uninstall(); }

// Returns false, with no hook added, when the script cannot be read. An empty path leaves the
// commands to the input stream or the terminal.
bool TerminalPresenter::Install() {
  if (!options_.scriptPath.empty()) {
    std::ifstream file(options_.scriptPath);
    if (!file) {
      Debug::LogError("Cannot read the script file '" + options_.scriptPath + "'");
      return false;
    }
    int number = 0;
    // Lines are stored with their number in the file, because blank lines and comments are dropped
    // later and a failure must still name the right line.
    for (std::string line; std::getline(file, line);) script_.emplace_back(++number, line);
    fromScript_ = true;
  }
  UiRuntime::EnsureInstalled();
  // A negative id means no hook is registered; the test keeps a second call from running
  // OnEndOfFrame twice a frame.
  if (hookId_ < 0) hookId_ = Engine::AddHook(FramePhase::EndOfFrame, [this] { OnEndOfFrame(); });
  return true;
}

void TerminalPresenter::Uninstall() {
  if (hookId_ >= 0) Engine::RemoveHook(hookId_);
  hookId_ = -1;
}

// Only a script or an input stream can end; a terminal session never reports it. inputClosed_ is
// set when a read finds nothing left, which is a frame after the last command, and a wait still
// running delays the end further.
bool TerminalPresenter::scriptEnded() const {
  bool finite = fromScript_ || options_.input;
  return finite && inputClosed_ && !waitFor_ && Time::unscaledTime() >= waitUntil_;
}

void TerminalPresenter::Print(const std::string& text) {
  *out_ << text;
  // Flushed at once so that a program reading through a pipe sees the output before it sends its
  // next command.
  out_->flush();
}

// Builds the screen text and renumbers the controls in one pass. An entry is added just before its
// line is written, so the list's size is the printed number. Any call replaces the earlier
// numbers.
std::string TerminalPresenter::Snapshot() {
  entries_.clear();
  std::ostringstream s;
  std::vector<Canvas*> roots = Canvas::RootCanvases();
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
    int ra = a->renderMode == RenderMode::ScreenSpaceOverlay,
        rb = b->renderMode == RenderMode::ScreenSpaceOverlay;
    // Overlay canvases come last because 0 sorts before 1, and within each group a lower sorting
    // order comes first, so the text runs from back to front. Ties keep their order.
    return ra != rb ? ra < rb : a->sortingOrder < b->sortingOrder;
  });
  for (Canvas* canvas : roots) {
    std::vector<std::string> lines;
    auto walk = [&](auto& self, SceneObject& o) -> void {
      // Leaving here skips the whole subtree, so nothing below a hidden object is listed.
      if (!o.activeInHierarchy() || CanvasGroup::EffectiveAlpha(o) <= 0 || ScaledToNothing(o))
        return;
      if (auto* nested = o.GetComponent<Canvas>(); nested && !nested->enabled()) return;
      for (Selectable* control : o.GetComponents<Selectable>()) {
        // An object may carry several controls; the first that is active wins, provided something
        // on it or below it is visible.
        if (!control->isActiveAndEnabled() || !AnyVisibleGraphic(o)) continue;
        entries_.push_back({control, false, {}, {}, 0, {}});
        lines.push_back("[" + std::to_string(entries_.size()) + "] " + Describe(*control));
        return;  // the control's own texts are in its line
      }
      if (auto* text = o.GetComponent<Text>(); text && text->IsVisible()) {
        AddTextLines(text->displayText(), lines);
      } else if (auto* label = o.GetComponent<TextMesh>(); label && label->IsVisible()) {
        AddTextLines(label->text(), lines);
      } else if (auto* image = o.GetComponent<Image>();
                 image && image->IsVisible() && WorthShowing(*image)) {
        lines.push_back("(image " + image->activeSprite()->name + ")");
      }
      for (std::size_t i = 0; i < o.Children().size(); ++i) self(self, *o.Children()[i]);
    };
    walk(walk, canvas->Owner());
    // A canvas with nothing to show gets no heading either.
    if (lines.empty()) continue;
    s << "[" << canvas->Owner().Name() << "]\n";
    for (auto& l : lines) s << "  " << l << "\n";
  }
  // Text-mesh labels drawn in the world, outside every canvas, read as one more panel.
  std::vector<std::string> world;
  for (TextMesh* label : Scenes::FindObjectsOfType<TextMesh>()) {
    // Labels inside a canvas were already read by the walk above and would otherwise appear twice.
    if (label->IsVisible() && !label->Owner().GetComponentInParent<Canvas>())
      AddTextLines(label->text(), world);
  }
  if (!world.empty()) {
    s << "[world]\n";
    for (auto& l : world) s << "  " << l << "\n";
  }
  SnapshotWebViews(s);
  if (auto keyboard = DeviceKeyboard::Current())
    s << "[device keyboard]\n  [" << keyboard->text() << "] <typing>\n";
  std::vector<std::string> gui;
  for (const GuiControlRecord& r : Gui::LastFrame()) {
    if (r.clipped) continue;
    using K = GuiControlRecord::Kind;
    auto numbered = [&](const std::string& text) {
      // The record is copied into the entry, because a later click needs its rectangle.
      entries_.push_back({nullptr, true, r, {}, 0, {}});
      gui.push_back("[" + std::to_string(entries_.size()) + "] " + text +
                    (r.enabled ? "" : " (disabled)"));
    };
    std::string label = r.name.empty() ? "field" : r.name;
    switch (r.kind) {
      case K::Label:
      case K::Box:
        if (!Trim(r.text).empty()) gui.push_back(Trim(r.text));
        break;
      case K::Button:
        numbered(r.text);
        break;
      case K::Toggle:
        numbered(std::string(r.on ? "[x] " : "[ ] ") + r.text);
        break;
      case K::TextField:
      case K::PasswordField:
        numbered(label + ": [" + r.text + "]" + (r.kind == K::PasswordField ? " password" : "") +
                 (r.focused ? " <typing>" : ""));
        break;
      case K::Texture:
      case K::ScrollView:
        break;
    }
  }
  if (!gui.empty()) {
    s << "[GUI]\n";
    for (auto& l : gui) s << "  " << l << "\n";
  }
  // Pressable objects are numbered last, so arming one does not shift the numbers of the other
  // controls.
  SnapshotPressables(s);
  return s.str();
}

void TerminalPresenter::SnapshotPressables(std::ostream& s) {
  const std::vector<SceneObject*> armed = ColliderPresses::Armed();
  if (armed.empty()) return;
  s << "[pressable]\n";
  for (SceneObject* object : armed) {
    Entry entry;
    entry.world = object;
    // The entry is moved into the list first, which makes the size on the next line its number.
    entries_.push_back(std::move(entry));
    s << "  [" << entries_.size() << "] " << object->Name() << "\n";
  }
}

void TerminalPresenter::ClickWorldEntry(const Entry& entry) {
  SceneObject* object = entry.world.Get();
  // The object may have been destroyed since the snapshot; the click is then dropped.
  if (!object) return;
  std::optional<Vector2> point = PointOnObject("click", *object);
  if (!point) return;
  // The pointer is placed before the button is clicked, so the click happens at the object.
  Input::SetMousePosition(*point);
  Input::ClickMouseButton(0);
}

namespace {

// A text as a command gives it; quotes around it keep its blanks.
std::string Unquoted(const std::string& text) {
  // The length test matters for a lone quote, which is both the first and the last character.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

// Web, world and immediate entries are told apart by which member is set, and what remains is a
// canvas control. An entry whose target has gone gives an empty string, which cannot match, since
// Press refuses empty labels.
std::string TerminalPresenter::EntryLabel(const Entry& entry, bool byName) {
  if (entry.web.Get() != nullptr) {
    WebPage* page = PageOf(entry.web);
    if (!page || entry.element >= page->page.Elements().size()) return {};
    const HtmlPage::Element& e = page->page.Elements()[entry.element];
    return byName ? e.name : e.text;
  }
  if (entry.world.Get() != nullptr) return entry.world->Name();
  if (entry.immediate) {
    if (byName) return entry.record.name;
    return Trim(entry.record.text).empty() ? entry.record.name : Trim(entry.record.text);
  }
  Selectable* control = entry.control.Get();
  if (!control) return {};
  return byName ? control->Owner().Name() : LabelOf(*control);
}

bool TerminalPresenter::EntryEnabled(const Entry& entry) {
  if (entry.web.Get() != nullptr) {
    WebPage* page = PageOf(entry.web);
    // The page may have been read anew with fewer elements, so the index is checked before use.
    return page && entry.element < page->page.Elements().size() &&
           !page->page.Elements()[entry.element].disabled;
  }
  if (entry.world.Get() != nullptr) return entry.world->activeInHierarchy();
  if (entry.immediate) return entry.record.enabled;
  Selectable* control = entry.control.Get();
  return control && control->IsInteractable();
}

// Finds the control by exact text and clicks it. An unmatched or disabled control goes to Fail,
// which ends a scripted run but only prints a message at the terminal.
bool TerminalPresenter::Press(const std::string& what) {
  const std::string label = Unquoted(what);
  if (label.empty()) {
    Print("? press needs a control's label: press Continue\n");
    return false;
  }
  // A fresh snapshot makes the search see the controls as they are now.
  Snapshot();
  // Labels first, names only when no label matches: a caption is what the learner reads.
  bool disabled = false;
  for (bool byName : {false, true}) {
    for (const Entry& entry : entries_) {
      if (EntryLabel(entry, byName) != label) continue;
      if (!EntryEnabled(entry)) {
        // The search goes on after a disabled match, so of two controls with the same label the
        // enabled one is pressed.
        disabled = true;
        continue;
      }
      const Entry chosen = entry;  // the click may renumber the entries
      ClickEntry(chosen);
      return true;
    }
    // A disabled label match also rules out the names, so the message says disabled and no other
    // control is pressed by accident.
    if (disabled) break;
  }
  Fail(disabled ? "the control \"" + label + "\" is disabled"
                : "there is no control \"" + label + "\" on the screen");
  return false;
}

// Accepts a time, a text or both. "5 for Welcome" reads 5, leaves "for Welcome" and waits up to 5
// seconds for that text; "for Welcome" alone uses the default time. The wait is only recorded
// here, and OnEndOfFrame carries it out.
bool TerminalPresenter::Wait(const std::string& rest) {
  double seconds = kDefaultWaitForSeconds;
  std::string after = rest;
  bool timed = false;
  if (after.rfind("for ", 0) != 0) {
    char* end = nullptr;
    seconds = std::strtod(rest.c_str(), &end);
    // No characters consumed means there was no number. The negated comparison turns away NaN
    // along with negative times.
    if (end == rest.c_str() || !(seconds >= 0)) {
      Print("? wait needs seconds or a text: wait 2, wait for Welcome, wait 5 for Welcome\n");
      return false;
    }
    after = Trim(end);
    timed = true;
  }
  if (after.empty() && timed) {
    waitUntil_ = Time::unscaledTime() + seconds;
    return true;
  }
  // Anything after the number that does not begin with "for " leaves the text empty and is refused
  // below.
  const std::string text = after.rfind("for ", 0) == 0 ? Unquoted(Trim(after.substr(4))) : "";
  if (text.empty()) {
    Print("? wait needs seconds or a text: wait 2, wait for Welcome, wait 5 for Welcome\n");
    return false;
  }
  waitFor_ = WaitFor{text, Time::unscaledTime() + seconds, seconds, line_};
  return true;
}

bool TerminalPresenter::Expect(const std::string& rest) {
  // Quotes keep a leading "not" as part of the text: expect "not ready" begins with a quote and so
  // looks for the words themselves.
  const bool negative = rest.rfind("not ", 0) == 0;
  const std::string text = Unquoted(negative ? Trim(rest.substr(4)) : rest);
  if (text.empty()) {
    Print("? expect needs a text: expect Welcome, expect not Error\n");
    return false;
  }
  const bool shown = Shows(Snapshot(), text);
  // Passes when the text is shown and wanted, or absent and unwanted.
  if (shown == !negative) return true;
  Fail(negative ? "\"" + text + "\" is shown" : "\"" + text + "\" is not shown");
  return false;
}

// Notices are printed outside the snapshot, so their current texts are searched as well.
bool TerminalPresenter::Shows(const std::string& screen, const std::string& text) const {
  if (screen.find(text) != std::string::npos) return true;
  return std::any_of(notices_.begin(), notices_.end(),
                     [&](const Notice& n) { return n.text.find(text) != std::string::npos; });
}

void TerminalPresenter::Fail(const std::string& message) {
  // A person at a terminal can try again, so only a message is printed there. A script or stream
  // stops with exit code 1, and quit_ keeps later lines from running.
  const bool finite = fromScript_ || options_.input;
  if (!finite) {
    Print("? " + message + "\n");
    return;
  }
  const std::string source = fromScript_ ? options_.scriptPath : std::string("input");
  const std::string where = source + ":" + std::to_string(line_) + ": ";
  Print("! " + where + message + "\n");
  Debug::LogError("Script failed at " + where + message);
  failed_ = true;
  quit_ = true;
  Application::Quit(1);
}

// The pointer leads into webPages_, which a snapshot may shrink or extend, so it should not be
// kept across one.
TerminalPresenter::WebPage* TerminalPresenter::PageOf(const Ref<WebViewComponent>& view) {
  for (WebPage& page : webPages_)
    if (page.view.Get() == view.Get()) return &page;
  return nullptr;
}

void TerminalPresenter::SnapshotWebViews(std::ostream& s) {
  // Pages of destroyed views go first, before the live views are matched to theirs.
  std::erase_if(webPages_, [](const WebPage& page) { return page.view.Get() == nullptr; });
  for (WebViewComponent* component : Scenes::FindObjectsOfType<WebViewComponent>()) {
    WebView& view = component->View();
    if (!component->isActiveAndEnabled() || !view.IsVisible() || view.IsDestroyed()) continue;
    Ref<WebViewComponent> ref(component);
    WebPage* page = PageOf(ref);
    if (!page) page = &webPages_.emplace_back(WebPage{ref, {}, {}, {}, {}});
    // A new page is read once; what the learner filled in lives until the page changes.
    if (page->page.Url().empty() || page->url != view.Url() || page->text != view.PageText()) {
      // An unchanged address and text keep the parsed page with its filled-in fields. When either
      // differs, the focus is cleared as well, since it is an index into the old elements.
      page->url = view.Url();
      page->text = view.PageText();
      page->page = HtmlPage::Parse(page->text, page->url);
      page->focused.reset();
    }
    const std::string& title = page->page.Title();
    s << "[web: " << (title.empty() ? std::string("(untitled)") : title) << " | "
      << WebUtility::UrlForLog(page->url) << "]\n";
    if (view.IsLoading()) s << "  (loading)\n";
    const auto& elements = page->page.Elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const HtmlPage::Element& e = elements[i];
      if (!HtmlPage::Visible(e)) continue;
      const std::string line = DescribeWeb(e, page->focused == i);
      if (e.kind == HtmlPage::Kind::Text) {
        s << "  " << line << "\n";
        continue;
      }
      Entry entry;
      entry.web = ref;
      // The index into the page's elements is stored, not the printed number: texts and invisible
      // elements take up an index but get no number.
      entry.element = i;
      entries_.push_back(std::move(entry));
      s << "  [" << entries_.size() << "] " << line << "\n";
    }
  }
}

void TerminalPresenter::ClickWebEntry(const Entry& entry) {
  WebPage* page = PageOf(entry.web);
  WebViewComponent* component = entry.web.Get();
  if (!page || !component || entry.element >= page->page.Elements().size()) {
    Print("(the page has gone)\n");
    return;
  }
  // The focus is cleared on all pages before the control is looked at, so even a click on a
  // disabled one ends typing.
  for (WebPage& other : webPages_) other.focused.reset();
  const HtmlPage::Element& e = page->page.Elements()[entry.element];
  if (e.disabled) {
    Print("(the control is disabled)\n");
    return;
  }
  using F = HtmlPage::FieldType;
  switch (e.kind) {
    case HtmlPage::Kind::Text:
      break;
    case HtmlPage::Kind::Link: {
      std::optional<std::string> target = page->page.LinkTarget(entry.element);
      if (!target) {
        Print("(the link leads nowhere)\n");
      } else if (WebUtility::UrlScheme(*target) == "javascript") {
        Print("(the link runs a script of the page, which is not run here)\n");
      } else {
        component->View().Load(*target);
      }
      break;
    }
    case HtmlPage::Kind::Button:
      // A reset button is dealt with before Submit is tried, so it never sends the form. A button
      // that yields no submission has nothing to do here.
      if (e.resets) {
        page->page.ResetForm(e.form);
      } else if (auto submission = page->page.Submit(entry.element)) {
        HtmlPage::Send(component->View(), *submission);
      } else {
        Print("(the button does nothing without the page's scripts)\n");
      }
      break;
    case HtmlPage::Kind::Field:
      if (e.fieldType == F::Checkbox || e.fieldType == F::Radio) {
        page->page.Toggle(entry.element);
      } else if (e.fieldType == F::Select) {
        Print("? choose an option by its number: <control> <option>\n");
      } else {
        // A click only marks the field; the text arrives later through TypeIntoWebField and
        // WebFieldKey.
        page->focused = entry.element;
      }
      break;
  }
}

// A page keeps its focus while its view is hidden, but it gets no typing until the view is visible
// again.
TerminalPresenter::WebPage* TerminalPresenter::TypingPage() {
  for (WebPage& page : webPages_) {
    WebViewComponent* view = page.view.Get();
    if (page.focused && view && view->View().IsVisible() && !view->View().IsDestroyed())
      return &page;
  }
  return nullptr;
}

// Text is added at the end of the value, as there is no caret. False tells the caller to send the
// text elsewhere.
bool TerminalPresenter::TypeIntoWebField(const std::string& text) {
  WebPage* page = TypingPage();
  if (!page) return false;
  const std::size_t i = *page->focused;
  page->page.SetValue(i, page->page.Elements()[i].value + text);
  return true;
}

bool TerminalPresenter::WebFieldKey(KeyCode key) {
  WebPage* page = TypingPage();
  if (!page) return false;
  // TypingPage returns only pages with a focus, so the optional holds a value.
  const std::size_t i = *page->focused;
  const HtmlPage::Element& field = page->page.Elements()[i];
  if (key == KeyCode::Backspace) {
    std::string value = field.value;
    // One character, not one byte, of UTF-8.
    while (!value.empty() && (static_cast<unsigned char>(value.back()) & 0xC0) == 0x80)
      value.pop_back();
    // The loop above has removed the continuation bytes; this takes the lead byte. For "é" that is
    // A9 first, then C3.
    if (!value.empty()) value.pop_back();
    page->page.SetValue(i, value);
    return true;
  }
  if (key == KeyCode::Return && field.fieldType != HtmlPage::FieldType::TextArea) {
    WebViewComponent* view = page->view.Get();
    if (auto submission = page->page.Submit(i)) {
      // The submission is already built, so the focus can end before the view starts on its new
      // page.
      page->focused.reset();
      HtmlPage::Send(view->View(), *submission);
    } else {
      Print("(Return sends nothing: the field is in no form)\n");
    }
    return true;
  }
  // Only a text area gets this far with Return, where it means a new line.
  if (key == KeyCode::Return) return TypeIntoWebField("\n");
  return false;
}

// Runs a press and a release at one point within a single call. Both go through pointer_, so the
// release finds what the press recorded.
void TerminalPresenter::Click(const Vector2& screenPoint) {
  EventSystem* system = EventSystem::current();
  if (!system) {
    // Without an event system nothing deselects: a press elsewhere still ends typing.
    auto hits = EventSystem::RaycastAll(screenPoint);
    SceneObject* hit = hits.empty() ? nullptr : hits.front().gameObject.Get();
    for (InputField* f : Scenes::FindObjectsOfType<InputField>())
      if (f->isFocused() && (!hit || !hit->IsChildOf(f->Owner())) && hit != &f->Owner())
        f->DeactivateInputField();
  }
  PointerInputModule::PointerFrame press{screenPoint, true, false, {0, 0}};
  PointerInputModule::ProcessPointer(pointer_, press, system);
  PointerInputModule::PointerFrame release{screenPoint, false, true, {0, 0}};
  PointerInputModule::ProcessPointer(pointer_, release, system);
}

// Sends the click the way its target needs it: to the web page, through the engine's mouse, as
// immediate GUI events or through the UI pointer. Canvas controls are hit at the centre of their
// screen rectangle.
void TerminalPresenter::ClickEntry(const Entry& entry) {
  if (entry.web.Get() != nullptr) return ClickWebEntry(entry);
  if (entry.world.Get() != nullptr) return ClickWorldEntry(entry);
  // A press anywhere else takes the typing from a web page's field.
  for (WebPage& page : webPages_) page.focused.reset();
  if (entry.immediate) {
    Vector2 c = entry.record.rect.center();
    Gui::InjectEvent(GuiEvent::MouseDown(c));
    Gui::InjectEvent(GuiEvent::MouseUp(c));
    return;
  }
  Selectable* control = entry.control.Get();
  if (!control) return;
  RectTransform& rect = RectTransform::Of(control->Owner());
  Canvas* canvas = Canvas::FindFor(control->Owner());
  const CanvasCamera* camera = canvas ? canvas->eventCamera() : nullptr;
  Vector2 centre = RectTransformUtility::ScreenRect(rect, camera).center();
  // A real click lands on whatever is on top; say so when that is not the control.
  auto hits = EventSystem::RaycastAll(centre);
  SceneObject* top = hits.empty() ? nullptr : hits.front().gameObject.Get();
  // Hitting a child, such as a button's caption, counts as hitting the control. The note does not
  // stop the click, which goes to whatever is on top.
  if (!top || (top != &control->Owner() && !top->IsChildOf(control->Owner())))
    Print("(the click landed on " + (top ? "'" + top->Name() + "'" : std::string("nothing")) +
          ")\n");
  Click(centre);
}

// Runs one command and returns false when it was not understood or could not be carried out.
// Numbers are tried first, then the verbs; a line that is neither is typed into whatever holds the
// focus, and is an error if nothing does.
bool TerminalPresenter::Execute(const std::string& rawLine) {
  std::string line = Trim(rawLine);
  if (line.empty() || line[0] == '#') return true;
  if (options_.echoCommands) Print("> " + line + "\n");
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  std::string rest;
  std::getline(words, rest);
  rest = Trim(rest);

  // While the device keyboard is up it takes the typing, as a focused field does.
  const std::shared_ptr<DeviceKeyboard> keyboard = DeviceKeyboard::Current();
  bool fieldFocused = !Gui::GetNameOfFocusedControl().empty() || TypingPage() != nullptr;
  for (InputField* f : Scenes::FindObjectsOfType<InputField>())
    fieldFocused = fieldFocused || f->isFocused();

  if (!verb.empty() &&
      std::all_of(verb.begin(), verb.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
    // An existing list is kept, so the number means what it meant when last printed.
    if (entries_.empty()) Snapshot();
    // Seven digits or more become 0, which the range test refuses; std::stoul would throw on a
    // number too large for it.
    std::size_t n = verb.size() > 6 ? 0 : std::stoul(verb);  // long numbers name no control
    if (n < 1 || n > entries_.size()) {
      Print("? there is no control [" + verb + "]\n");
      return false;
    }
    const Entry& entry = entries_[n - 1];
    if (!rest.empty() && entry.web.Get() != nullptr) {
      WebPage* page = PageOf(entry.web);
      char* end = nullptr;
      const long option = std::strtol(rest.c_str(), &end, 10);
      // The whole text must be a number, and options are printed from 1 but chosen from 0, so "2"
      // chooses index 1.
      if (page && *end == '\0' && option >= 1 &&
          page->page.Choose(entry.element, static_cast<std::size_t>(option - 1)))
        return true;
      Print("? [" + verb + "] takes no value \"" + rest + "\"\n");
      return false;
    }
    if (!rest.empty()) {
      auto* slider = dynamic_cast<Slider*>(entry.control.Get());
      auto* dropdown = dynamic_cast<Dropdown*>(entry.control.Get());
      char* end = nullptr;
      float value = std::strtof(rest.c_str(), &end);
      bool number = end != rest.c_str() && *end == '\0';
      if (number && slider) {
        // A control that refuses input ignores the value, yet the command still counts as
        // understood.
        if (slider->IsInteractable()) slider->SetValue(value);
        return true;
      }
      // Dropdown options are numbered from 1 as printed.
      if (number && dropdown && value >= 1 &&
          value <= static_cast<float>(dropdown->options.size())) {
        if (dropdown->IsInteractable()) dropdown->SetValue(static_cast<int>(value) - 1);
        return true;
      }
      Print("? [" + verb + "] takes no value \"" + rest + "\"\n");
      return false;
    }
    ClickEntry(entry);
    return true;
  }
  if (verb == "type") {
    // The device keyboard comes before a web field, and a web field before the engine's own input,
    // so the text reaches just one of them.
    if (keyboard) {
      keyboard->Type(rest);
    } else if (!TypeIntoWebField(rest)) {
      Input::TypeText(rest);
    }
    return true;
  }
  if (verb == "key") {
    KeyCode key = KeyCodeFromName(rest);
    if (key == KeyCode::None) {
      Print("? unknown key \"" + rest + "\"\n");
      return false;
    }
    // Keys follow the same order as text. Each receiver returns false for a key it does not
    // handle, which passes it on.
    if (keyboard && DeviceKeyboardKey(*keyboard, key)) return true;
    if (WebFieldKey(key)) return true;
    Input::PressKey(key);
    return true;
  }
  if (verb == "hold") return Hold(rest);
  if (verb == "mouse") return MoveMouse(rest);
  if (verb == "leave" || verb == "focus") return WindowCommand(verb, rest);
  if (verb == "click" || verb == "tap") {
    std::optional<Vector2> point = PointerTarget(verb, rest);
    if (!point) return false;
    if (verb == "click") {
      Input::SetMousePosition(*point);
      Input::ClickMouseButton(0);
    } else {  // a finger leaves the pointer where it is
      Touch finger;
      finger.fingerId = kFingerId;
      finger.position = *point;
      finger.phase = TouchPhase::Began;
      Input::SetTouches({finger});
      // Only the touch's beginning is sent here. ReleaseDue ends it at the close of the next
      // frame, so the scene has a frame in which the finger is down.
      liftFinger_ = *point;
    }
    return true;
  }
  if (verb == "wait") return Wait(rest);
  if (verb == "press") return Press(rest);
  if (verb == "expect") return Expect(rest);
  if (verb == "quit") {
    quit_ = true;
    Application::Quit(0);
    return true;
  }
  if (verb == "show") {
    // Remembering the text keeps OnEndOfFrame from printing the same screen again.
    lastPrinted_ = Snapshot();
    Print("--- screen ---\n" + lastPrinted_);
    return true;
  }
  if (verb == "help") {
    Print(
        "commands: <n> click control n | <n> <value> set slider n | type <text> | key <name> | "
        "hold <key> <seconds> | mouse <x> <y> | mouse by <dx> <dy> | click <object> | "
        "click <x> <y> | tap <object> | tap <x> <y> | wait <seconds> | press <label> | "
        "wait [<seconds>] for <text> | expect [not] <text> | show | quit\n");
    return true;
  }
  // With a keyboard or a field waiting, an unknown line is taken as text, so typing needs no verb.
  // Text that begins with a verb or a number needs "type" in front.
  if (keyboard) {
    keyboard->Type(line);
    return true;
  }
  if (fieldFocused) {
    if (!TypeIntoWebField(line)) Input::TypeText(line);
    return true;
  }
  Print("? unknown command \"" + line + "\" (help lists the commands)\n");
  return false;
}

// Gives the next line of whichever source is in use and updates line_ for failure messages. False
// means nothing is ready; inputClosed_ tells an ended source from a terminal that is merely quiet.
bool TerminalPresenter::NextLine(std::string& line) {
  if (fromScript_) {
    if (script_.empty()) {
      inputClosed_ = true;
      return false;
    }
    line_ = script_.front().first;
    line = std::move(script_.front().second);
    script_.pop_front();
    return true;
  }
  if (options_.input) {
    if (!std::getline(*options_.input, line)) {
      inputClosed_ = true;
      return false;
    }
    ++line_;
    return true;
  }
  // The terminal: take what has arrived, never wait for it.
  auto newline = pending_.find('\n');
  while (newline == std::string::npos && !inputClosed_) {
    pollfd fd{options_.inputFd, POLLIN, 0};
    // A timeout of 0 makes poll return at once, so frames keep running while nobody types.
    if (::poll(&fd, 1, 0) <= 0 || !(fd.revents & (POLLIN | POLLHUP))) break;
    char buffer[512];
    ssize_t n = ::read(options_.inputFd, buffer, sizeof buffer);
    if (n <= 0) {
      inputClosed_ = true;
      // A last line without a line break gets one, so it is still carried out.
      if (!pending_.empty()) pending_ += '\n';
      break;
    }
    pending_.append(buffer, static_cast<std::size_t>(n));
    newline = pending_.find('\n');
  }
  // Searched again because the end of input may have just added the line break.
  newline = pending_.find('\n');
  if (newline == std::string::npos) return false;
  line = pending_.substr(0, newline);
  // Only the line taken is removed; others that arrived in the same read wait for later frames.
  pending_.erase(0, newline + 1);
  ++line_;
  return true;
}

Vector3 TerminalPresenter::AimPoint(const SceneObject& object) {
  // The middle of the collider's bounds is used where there is one, since an object's origin may
  // lie at its edge, where a click could miss.
  if (auto* collider = object.GetComponent<Collider>()) {
    Vector3 min, max;
    collider->WorldBounds(min, max);
    return (min + max) * 0.5f;
  }
  return object.GetTransform().position();
}

std::optional<Vector2> TerminalPresenter::ScreenPointOf(const Vector3& world) {
  Camera* camera = Camera::main();
  if (!camera) return std::nullopt;
  Vector3 screen = camera->WorldToScreenPoint(world);
  // Points behind the camera or beyond its far plane are not drawn, though they may still project
  // onto the screen.
  if (!(screen.z > 0) || screen.z > camera->farClipPlane()) return std::nullopt;
  if (screen.x < 0 || screen.y < 0 || screen.x > static_cast<float>(Screen::width()) ||
      screen.y > static_cast<float>(Screen::height()))
    return std::nullopt;
  return Vector2(screen.x, screen.y);
}

std::optional<Vector2> TerminalPresenter::PointerTarget(const std::string& verb,
                                                        const std::string& what) {
  if (what.empty()) {
    Print("? " + verb + " needs an object's name or a screen point: " + verb + " Cook\n");
    return std::nullopt;
  }
  // Numbers are tried first, so "540 200" is always a point, even if an object has that name.
  if (std::optional<Vector2> pixel = TwoNumbers(what)) return pixel;
  SceneObject* object = Scenes::Find(what);
  if (!object || !object->activeInHierarchy()) {
    Print("? there is no object \"" + what + "\" in the world\n");
    return std::nullopt;
  }
  return PointOnObject(verb, *object);
}

std::optional<Vector2> TerminalPresenter::PointOnObject(const std::string& verb,
                                                        SceneObject& object) {
  const std::string what = object.Name();
  std::optional<Vector2> point = ScreenPointOf(AimPoint(object));
  if (!point) {
    Print("? " + what + " is not in view\n");
    return std::nullopt;
  }
  // Like a real click it lands on whatever is in front; say so when that is something else.
  Vector3 origin, direction;
  // The main camera exists here, since ScreenPointOf gives no point without one.
  Camera::main()->ScreenPointToRay(*point, origin, direction);
  RaycastHit hit;
  if (Physics::Raycast(origin, direction, hit)) {
    SceneObject* top = hit.gameObject();
    // A child in front still belongs to the object and needs no note.
    if (top && top != &object && !top->IsChildOf(object))
      Print("(the " + verb + " lands on '" + top->Name() + "', in front of " + what + ")\n");
  }
  return point;
}

bool TerminalPresenter::Hold(const std::string& what) {
  std::istringstream in(what);
  std::string name;
  double seconds = 0;
  std::string more;
  // Refuses missing parts, extra words, negative times and NaN.
  if (!(in >> name >> seconds) || (in >> more) || !(seconds >= 0)) {
    Print("? hold needs a key and seconds: hold W 2\n");
    return false;
  }
  const KeyCode key = KeyNamed(name);
  if (key == KeyCode::None) {
    Print("? unknown key \"" + name + "\"\n");
    return false;
  }
  PressOrRelease(key, true);
  // Holding a key again replaces its earlier end: "hold W 5" followed by "hold W 1" lets go after
  // the second command's one second.
  std::erase_if(held_, [key](const Held& h) { return h.key == key; });
  held_.push_back({key, Time::unscaledTime() + seconds});
  return true;
}

bool TerminalPresenter::MoveMouse(const std::string& what) {
  bool relative = what.rfind("by ", 0) == 0;
  std::optional<Vector2> numbers = TwoNumbers(relative ? what.substr(3) : what);
  if (!numbers) {
    Print("? mouse needs a screen point or a move: mouse 960 540, mouse by 40 0\n");
    return false;
  }
  Vector3 now = Input::mousePosition();
  // A relative move is added to the present position: from 100, 50 the command "mouse by 40 0"
  // leads to 140, 50.
  Input::SetMousePosition(relative ? Vector2(now.x, now.y) + *numbers : *numbers);
  return true;
}

// Runs before the frame's new command, so whatever a command presses stays down until at least the
// end of the next frame, even with "hold W 0".
void TerminalPresenter::ReleaseDue() {
  if (liftFinger_) {
    Touch finger;
    finger.fingerId = kFingerId;
    finger.position = *liftFinger_;
    finger.phase = TouchPhase::Ended;
    Input::SetTouches({finger});
    liftFinger_.reset();
  }
  const double now = Time::unscaledTime();
  std::erase_if(held_, [now](const Held& h) {
    if (h.until > now) return false;
    PressOrRelease(h.key, false);
    return true;
  });
}

SceneObject* TerminalPresenter::Learner() const {
  // A supplied function decides alone; without one the learner is the topmost parent of the main
  // camera.
  if (options_.learner) return options_.learner();
  Camera* camera = Camera::main();
  if (!camera) return nullptr;
  SceneObject* body = &camera->Owner();
  while (body->Parent()) body = body->Parent();
  return body;
}

std::string TerminalPresenter::LearnerLine() {
  SceneObject* body = Learner();
  if (!body) return {};
  const Transform& t = body->GetTransform();
  const Vector3 at = t.position();
  std::ostringstream line;
  // The remainder is taken after rounding, so 359.7 becomes 360 and prints as 0.
  line << "@ " << ToText(at) << " facing "
       << static_cast<int>(std::lround(t.eulerAngles().y)) % 360;
  if (!options_.sightings) return line.str();
  std::vector<std::pair<float, std::string>> seen;
  for (const Sighting& s : options_.sightings())
    if (ScreenPointOf(s.position)) seen.emplace_back(GroundDistance(at, s.position), s.name);
  // Nearest first; things equally far away keep the order in which they were supplied.
  std::stable_sort(seen.begin(), seen.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  line << " | in view: ";
  if (seen.empty()) line << "nothing";
  for (std::size_t i = 0; i < seen.size(); ++i)
    line << (i ? ", " : "") << seen[i].second << " " << std::fixed << std::setprecision(2)
         << seen[i].first << " m";
  return line.str();
}

void TerminalPresenter::ReportLearner() {
  SceneObject* body = Learner();
  if (!body) {
    // Without a previous pose the next one found does not count as movement.
    lastPose_.reset();
    return;
  }
  const Pose now{body->GetTransform().position(), body->GetTransform().eulerAngles().y};
  auto differs = [](const Pose& a, const Pose& b, float metres, float degrees) {
    // DeltaAngle takes the short way round, so a turn from 359 to 1 is 2 degrees and not 358.
    return glm::length(a.position - b.position) >= metres ||
           std::abs(DeltaAngle(a.yaw, b.yaw)) >= degrees;
  };
  // Movement is judged against the last frame, printing against the last printed pose. At 0.1 m a
  // frame a line comes at 0.3 m, the first distance past 0.25. Stopping at 0.4 m prints once more,
  // because the 0.1 m since then exceeds the smaller limit used at rest.
  const bool moved = lastPose_ && differs(now, *lastPose_, kStillMetres, kStillDegrees);
  bool print = !printedPose_;
  if (printedPose_) {
    if (moved)
      print = differs(now, *printedPose_, kLineEveryMetres, kLineEveryDegrees);
    else  // come to rest: where it ended
      print = differs(now, *printedPose_, kStillMetres, kStillDegrees);
  }
  // Updated even when nothing is printed, or a slow walk would be measured over several frames.
  lastPose_ = now;
  if (!print) return;
  printedPose_ = now;
  Print(LearnerLine() + "\n");
}

void TerminalPresenter::ReportNotices() {
  if (!options_.notices) return;
  for (Notice& notice : options_.notices()) {
    auto last = std::find_if(notices_.begin(), notices_.end(),
                             [&](const Notice& n) { return n.kind == notice.kind; });
    if (last == notices_.end()) {
      // A kind seen for the first time with nothing to show says nothing.
      if (notice.text.empty()) {
        // The kind is remembered with its empty text, so its first real text counts as a change.
        notices_.push_back(std::move(notice));
        continue;
      }
      // Inserted with an empty text, so the comparison below finds a difference and the notice is
      // printed.
      last = notices_.insert(notices_.end(), {notice.kind, {}});
    }
    if (last->text == notice.text) continue;
    last->text = std::move(notice.text);
    // A text that goes away is not a line: the learner reads the next one when it comes.
    if (!last->text.empty()) Print(last->kind + ": " + last->text + "\n");
  }
}

// Prints what the frame brought before anything new is done, so the output shows the effect of the
// last command ahead of the next. Releases come before the quit test and therefore still happen in
// a run that is ending.
void TerminalPresenter::OnEndOfFrame() {
  std::string now = Snapshot();
  if (now != lastPrinted_) {
    lastPrinted_ = now;
    Print("--- screen ---\n" + (now.empty() ? std::string("  (nothing shown)\n") : now));
  }
  ReportLearner();
  ReportNotices();
  ReportDrawnCursor();
  ReleaseDue();
  if (quit_) return;
  if (waitFor_) {
    if (Shows(now, waitFor_->text)) {
      waitFor_.reset();
    } else {
      // The screen is searched before the clock is read, so a text that appears in the very frame
      // of the deadline still counts.
      if (Time::unscaledTime() < waitFor_->until) return;
      // Copied because the wait is cleared before its text and line go into the message.
      const WaitFor timedOut = *waitFor_;
      waitFor_.reset();
      line_ = timedOut.line;
      Fail("\"" + timedOut.text + "\" was not shown within " +
           Number(static_cast<float>(timedOut.seconds)) + " s");
      return;
    }
  }
  if (Time::unscaledTime() < waitUntil_) return;
  std::string line;
  // Comments and blank lines don't use up a frame.
  while (NextLine(line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    // One command a frame lets the scene react before the next one looks at it.
    Execute(t);
    break;
  }
}

void TerminalPresenter::ReportDrawnCursor() {
  const std::optional<DrawnCursor::State>& cursor = DrawnCursor::Current();
  if (!cursor) {
    // Forgetting the line makes the cursor print again when it returns, even at the same place.
    printedCursor_.clear();
    return;
  }
  // Rounding to whole pixels keeps tiny movements from printing a line each.
  const std::string line = "cursor (" + std::to_string(std::lround(cursor->position.x)) + ", " +
                           std::to_string(std::lround(cursor->position.y)) + ") " +
                           (cursor->image.empty() ? std::string("(no image)") : cursor->image);
  if (line == printedCursor_) return;
  printedCursor_ = line;
  Print(line + "\n");
}

bool TerminalPresenter::WindowCommand(const std::string& verb, const std::string& rest) {
  if (verb == "leave") {
    // A negative position lies outside the window, so the pointer is over nothing in it.
    Input::SetMousePosition({-1, -1});
    return true;
  }
  const std::string value = Trim(rest);
  if (value != "on" && value != "off") {
    Print("? focus needs on or off: focus off\n");
    return false;
  }
  Engine::SendApplicationFocus(value == "on");
  return true;
}

}  // namespace engine::ui
