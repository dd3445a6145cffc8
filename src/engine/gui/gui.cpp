/*
 * Runs an immediate-mode GUI: components redraw their controls by calling Gui methods from OnGUI,
 * once for each input event and once more to repaint. RunFrame gathers the events, RunPass calls
 * the components in depth order, and controls react to the current event or, in the repaint pass,
 * leave a record for LastFrame. A control is known only by its component and its call index, so an
 * OnGUI must issue the same controls in the same order in each pass. State lives in one GuiState;
 * focus, mouse capture and names outlast a pass, while colors, groups and scroll views are reset
 * for each component.
 */
#include "engine/gui/gui.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/ui/text_metrics.h"

namespace engine::ui {
namespace {

using Key = std::pair<int, int>;  // drawing component, control index

// The coordinate space that a group or scroll view opens for the controls inside it.
struct Frame {
  Vector2 origin{0, 0};  // absolute position of the local (0, 0)
  // In absolute coordinates; empty means nothing is cut off.
  std::optional<Rect> clip;
};

struct ScrollState {
  Rect position;
  Rect view;
  Vector2 scroll{0, 0};
};

// A component of the passes, with the depth it drew at last.
struct PassEntry {
  Ref<Component> component;
  int depth = 0;
  int position = 0;  // in update order, so that equal depths keep it
};

struct GuiState {
  // Waits here until the next RunFrame, even when added during a pass.
  std::vector<GuiEvent> injected;
  std::vector<GuiEvent> events;  // the frame's, kept for their capacity
  bool readsInput = true;
  // Records are reused from frame to frame (their texts keep their capacity): `building` holds
  // `built` records of the frame being drawn, then trades places with `last` in draw order.
  std::vector<GuiControlRecord> building, last;
  std::size_t built = 0;
  std::vector<std::size_t> drawOrder;
  // Instance id to the depth last used, which sorts the component in later passes.
  std::map<int, int> depths;
  // The components of the passes sorted by depth, kept until a component joins or leaves the
  // frame's steps or draws at another depth.
  std::vector<PassEntry> passOrder;
  std::vector<Component*> withGui;
  std::uint64_t passOrderVersion = 0;
  bool depthChanged = true;
  int owner = 0, index = 0, depth = 0;
  bool enabled = true;
  Color color = Color::White(), contentColor = Color::White();
  std::string nextName;
  // `hot` is the control that took the mouse press; it holds until release, which may come frames
  // later.
  std::optional<Key> focused, hot;
  // A requested focus whose control has not been met yet.
  std::string pendingFocus;
  // `names` and `keyNames` mirror each other, so a change to one has to be made in the other.
  std::map<std::string, Key> names;
  std::map<Key, std::string> keyNames;
  std::vector<Frame> frames;
  std::vector<ScrollState> scrolls;
  // Set when a text field takes a mouse press, so RunPass does not clear the focus afterwards.
  bool claimedFocus = false;
};

// Built on first use, so it is ready even if another file's static initialization calls in early.
GuiState& S() {
  static GuiState s;
  return s;
}

// Registers the frame and reset hooks during static initialization.
const bool kInstalled = [] {
  Engine::AddHook(FramePhase::Gui, [] { Gui::RunFrame(); });
  Engine::AddResetHook([] { Gui::Reset(); });
  return true;
}();

// The reference is valid only until the next push or pop of a frame.
Frame& Top() {
  if (S().frames.empty()) S().frames.push_back({});
  return S().frames.back();
}

struct Control {
  Key key;
  Rect rect;  // absolute
  bool clipped = false;
  bool focused = false;
};

bool Inert() { return GuiEvent::current().type == GuiEventType::Ignore; }

// Gives the control its key, name, absolute rectangle and focus. It has to run for each control in
// each pass, even if the event does not concern it, or the indexes of later controls would shift.
Control Begin(const Rect& local) {
  auto& s = S();
  Control c;
  if (Inert()) {
    // Outside the GUI's own passes nothing is drawn, focused or named.
    s.nextName.clear();
    c.rect = local;
    c.clipped = true;
    return c;
  }
  c.key = {s.owner, s.index++};
  // Read in place: the name's buffer is kept for the next name (a steady frame allocates none).
  const std::string& name = s.nextName;
  // A control's name is the one given for it this time: a name it had before, or one that
  // belonged to another control, goes.
  auto old = s.keyNames.find(c.key);
  if (old != s.keyNames.end() && old->second != name) {
    // The old name may already belong to another control, so it is erased only while it still
    // points here.
    auto named = s.names.find(old->second);
    if (named != s.names.end() && named->second == c.key) s.names.erase(named);
    s.keyNames.erase(old);
  }
  if (!name.empty()) {
    auto previous = s.names.find(name);
    // If another control held this name, it loses its reverse entry, and the name then leads to
    // this one.
    if (previous != s.names.end() && previous->second != c.key) s.keyNames.erase(previous->second);
    s.names[name] = c.key;
    s.keyNames[c.key] = name;
    if (s.pendingFocus == name) {
      s.focused = c.key;
      s.pendingFocus.clear();
    }
    s.nextName.clear();
  }
  const Frame& f = Top();
  // A control at (5, 5) inside a group at (10, 20) lands at (15, 25).
  c.rect = {local.x + f.origin.x, local.y + f.origin.y, local.width, local.height};
  c.clipped = f.clip && !f.clip->Overlaps(c.rect);
  c.focused = s.focused == c.key;
  return c;
}

// A partly clipped control reacts only where it is visible.
bool Hit(const Control& c, const GuiEvent& e) {
  const Frame& f = Top();
  return !c.clipped && c.rect.Contains(e.mousePosition) &&
         (!f.clip || f.clip->Contains(e.mousePosition));
}

const GuiStyle& DefaultStyle(GuiControlRecord::Kind kind) {
  using K = GuiControlRecord::Kind;
  switch (kind) {
    case K::Box:
      return GuiStyle::box();
    case K::Button:
      return GuiStyle::button();
    case K::Toggle:
      return GuiStyle::toggle();
    case K::TextField:
    case K::PasswordField:
      return GuiStyle::textField();
    case K::Texture:
    case K::ScrollView: {
      // Controls without text: untinted and unnamed.
      static const GuiStyle none{12, 0, 0, 0, 0, false, "", Color::White()};
      return none;
    }
    case K::Label:
      break;
  }
  return GuiStyle::label();
}

// Stores what a control looks like, in the repaint pass only; the other passes exist for their
// events. Without a style, the kind's default is used.
void Record(GuiControlRecord::Kind kind, const Control& c, const std::string& text, bool on = false,
            const GuiStyle* style = nullptr) {
  auto& s = S();
  if (GuiEvent::current().type != GuiEventType::Repaint) return;
  // Grows only when this frame has more controls than the buffer ever held; otherwise an old
  // record is overwritten, so each field has to be set.
  if (s.built == s.building.size()) s.building.emplace_back();
  GuiControlRecord& r = s.building[s.built++];
  r.kind = kind;
  r.rect = c.rect;
  r.clipped = c.clipped;
  r.text.assign(text);
  r.on = on;
  auto name = s.keyNames.find(c.key);
  if (name != s.keyNames.end()) {
    r.name.assign(name->second);
  } else {
    r.name.clear();
  }
  r.focused = c.focused;
  r.enabled = s.enabled;
  if (style == nullptr) style = &DefaultStyle(kind);
  const Color& tint = style->textColor;
  // The three tints multiply per channel: 0.5 from SetColor and 0.5 from SetContentColor give 0.25
  // with a white style.
  r.color = {s.color.r * s.contentColor.r * tint.r, s.color.g * s.contentColor.g * tint.g,
             s.color.b * s.contentColor.b * tint.b, s.color.a * s.contentColor.a * tint.a};
  r.style.assign(style->name);
  r.fontSize = style->fontSize;
  r.depth = s.depth;
  r.owner = c.key.first;
  r.index = c.key.second;
}

// Button-like press: down inside captures, up inside releases as a click.
bool Clicked(const Control& c) {
  auto& s = S();
  GuiEvent& e = GuiEvent::current();
  if (!s.enabled) return false;
  if (e.type == GuiEventType::MouseDown && e.button == 0 && Hit(c, e)) {
    s.hot = c.key;
    e.Use();
  } else if (e.type == GuiEventType::MouseUp && e.button == 0 && s.hot == c.key) {
    // Capture ends wherever the button is released, but only a release inside counts as a click.
    s.hot.reset();
    bool inside = Hit(c, e);
    e.Use();
    return inside;
  }
  return false;
}

// Shared body of text and password fields. It keeps no text: the edited value is returned, and the
// caller must pass it back in the next pass. Two typed characters arrive as two passes, so the
// second would otherwise overwrite the first.
std::string Field(const Rect& position, const std::string& text, int maxLength, bool password,
                  char mask) {
  auto& s = S();
  GuiEvent& e = GuiEvent::current();
  Control c = Begin(position);
  std::string value = text;
  if (s.enabled && e.type == GuiEventType::MouseDown && Hit(c, e)) {
    s.focused = c.key;
    s.claimedFocus = true;
    c.focused = true;
    e.Use();
  } else if (s.enabled && c.focused && e.type == GuiEventType::KeyDown) {
    if (e.keyCode == KeyCode::Backspace) {
      value = Utf8DropLast(value);
      e.Use();
    } else if (!e.character.empty() && static_cast<unsigned char>(e.character[0]) >= 0x20) {
      // A negative maxLength means no limit. In a full field the key is still used up, though
      // nothing is added.
      if (maxLength < 0 || TextMetrics::Length(value) < maxLength) value += e.character;
      e.Use();
    }
  }
  std::string shown = value;
  // One mask character per counted character, so the record holds the mask and not the password.
  if (password) shown.assign(static_cast<std::size_t>(TextMetrics::Length(value)), mask);
  Record(password ? GuiControlRecord::Kind::PasswordField : GuiControlRecord::Kind::TextField, c,
         shown);
  return value;
}

// Components that declare OnGUI, lower depth first (they see events first and draw on top).
const std::vector<PassEntry>& PassOrder() {
  auto& s = S();
  const std::uint64_t version = Engine::UpdatingComponentsVersion();
  // Reuses the sorted list while neither the set of components nor a depth has changed.
  if (version == s.passOrderVersion && !s.depthChanged) return s.passOrder;
  s.passOrderVersion = version;
  s.depthChanged = false;
  Engine::ComponentsWithStep(kStepGui, s.withGui);
  s.passOrder.resize(s.withGui.size());
  for (std::size_t i = 0; i < s.withGui.size(); ++i) {
    Component* c = s.withGui[i];
    auto it = s.depths.find(c->InstanceId());
    // A component that has not drawn yet starts at depth 0.
    s.passOrder[i] = {Ref<Component>(c), it == s.depths.end() ? 0 : it->second,
                      static_cast<int>(i)};
  }
  // The position breaks ties, so the sort is stable without the buffer a stable sort takes.
  std::sort(s.passOrder.begin(), s.passOrder.end(), [](const PassEntry& a, const PassEntry& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.position < b.position;
  });
  return s.passOrder;
}

// Sends one event through the OnGUI of each active component. The event is copied into current(),
// so a control that uses it up leaves the original as it was.
void RunPass(const GuiEvent& event) {
  auto& s = S();
  GuiEvent::current() = event;
  s.claimedFocus = false;
  const std::vector<PassEntry>& order = PassOrder();
  // By index: an OnGUI may make the order stale (it is rebuilt for the next pass), never move it.
  for (std::size_t i = 0; i < order.size(); ++i) {
    const PassEntry& entry = order[i];
    Component* c = entry.component.Get();
    // An earlier OnGUI in this pass may have destroyed or disabled the component.
    if (!c || !c->isActiveAndEnabled()) continue;
    s.owner = c->InstanceId();
    s.index = 0;
    s.depth = entry.depth;
    s.enabled = true;
    s.color = s.contentColor = Color::White();
    s.nextName.clear();
    // One fresh frame discards groups and scroll views that the previous component left open, by
    // mistake or by throwing.
    s.frames.assign(1, Frame{});
    s.scrolls.clear();
    try {
      c->OnGUI();
    } catch (...) {
      // One failing component is logged and the others still get the event.
      Debug::LogCurrentException(c->TypeName() + ".OnGUI on '" + c->Name() + "'");
    }
    int& depth = s.depths[s.owner];
    if (depth != s.depth) {
      depth = s.depth;
      // The new depth reorders later passes; the current one finishes in the old order.
      s.depthChanged = true;
    }
  }
  // Tests the original event, because current() may have been used up. A press that no text field
  // took clears the focus.
  if (event.type == GuiEventType::MouseDown && !s.claimedFocus) s.focused.reset();
}

}  // namespace

const char* GuiControlKindName(GuiControlRecord::Kind kind) {
  // Indexed by the enum's value, so the names must stay in the order of Kind.
  static const char* const kNames[] = {"Label",     "Box",           "Button",  "Toggle",
                                       "TextField", "PasswordField", "Texture", "ScrollView"};
  return kNames[static_cast<int>(kind)];
}

// Events go first and Repaint last, so the recorded frame shows what the input changed.
void Gui::RunFrame() {
  auto& s = S();
  std::vector<GuiEvent>& events = s.events;
  events.clear();
  if (s.readsInput) {
    // The key codes are walked only in a frame in which some key went down or up.
    if (Input::anyKeyDown()) {
      // Stops before Mouse0, as mouse buttons become mouse events with a position below.
      for (int k = 1; k < static_cast<int>(KeyCode::Mouse0); ++k)
        if (Input::GetKeyDown(static_cast<KeyCode>(k)))
          events.push_back(GuiEvent::KeyDown(static_cast<KeyCode>(k)));
    }
    if (!Input::inputString().empty()) {
      for (const std::string& ch : Utf8Split(Input::inputString()))
        events.push_back(GuiEvent::Typed(ch));
    }
    if (Input::anyKeyUp()) {
      for (int k = 1; k < static_cast<int>(KeyCode::Mouse0); ++k)
        if (Input::GetKeyUp(static_cast<KeyCode>(k)))
          events.push_back(GuiEvent::KeyUp(static_cast<KeyCode>(k)));
    }
    Vector3 m = Input::mousePosition();
    // Flips y to run down from the top: on a screen 600 high, an input y of 590 becomes 10.
    Vector2 p{m.x, static_cast<float>(Screen::height()) - m.y};
    for (int b = 0; b < 3; ++b) {
      // Down comes before up, so a press and release within one frame still makes a click.
      if (Input::GetMouseButtonDown(b)) events.push_back(GuiEvent::MouseDown(p, b));
      if (Input::GetMouseButtonUp(b)) events.push_back(GuiEvent::MouseUp(p, b));
    }
    Vector2 wheel = Input::mouseScrollDelta();
    // The wheel's y is negated too: 1 becomes -1, which lowers the scroll position by 20 in
    // BeginScrollView.
    if (wheel != Vector2(0)) events.push_back(GuiEvent::ScrollWheel(p, {wheel.x, -wheel.y}));
  }
  events.insert(events.end(), s.injected.begin(), s.injected.end());
  s.injected.clear();
  // By index: a pass may inject events (they wait for the next frame), never move these.
  for (std::size_t i = 0; i < events.size(); ++i) RunPass(events[i]);
  s.built = 0;
  RunPass(GuiEvent::Of(GuiEventType::Repaint));
  // Back to front (higher depth first), keeping the drawing order within a depth.
  s.drawOrder.resize(s.built);
  for (std::size_t i = 0; i < s.built; ++i) s.drawOrder[i] = i;
  // Ties fall back on the index, so controls of equal depth keep their drawing order.
  std::sort(s.drawOrder.begin(), s.drawOrder.end(), [&s](std::size_t a, std::size_t b) {
    const int depthA = s.building[a].depth;
    const int depthB = s.building[b].depth;
    return depthA != depthB ? depthA > depthB : a < b;
  });
  s.last.resize(s.built);
  // Swapping instead of copying hands the previous frame's records back to `building`, with their
  // text buffers ready for reuse.
  for (std::size_t i = 0; i < s.built; ++i) std::swap(s.last[i], s.building[s.drawOrder[i]]);
  // From here until the next pass, drawing calls do nothing.
  GuiEvent::current() = GuiEvent::Of(GuiEventType::Ignore);
}

void Gui::Label(const Rect& position, const std::string& text) {
  Record(GuiControlRecord::Kind::Label, Begin(position), text);
}

void Gui::Label(const Rect& position, const std::string& text, const GuiStyle& style) {
  Record(GuiControlRecord::Kind::Label, Begin(position), text, false, &style);
}

void Gui::Box(const Rect& position, const std::string& text) {
  Record(GuiControlRecord::Kind::Box, Begin(position), text);
}

bool Gui::Button(const Rect& position, const std::string& text) {
  Control c = Begin(position);
  bool clicked = Clicked(c);
  Record(GuiControlRecord::Kind::Button, c, text);
  return clicked;
}

bool Gui::Toggle(const Rect& position, bool value, const std::string& text) {
  Control c = Begin(position);
  // The flipped value is returned in the release pass; the caller has to store it for the repaint
  // to show it.
  bool result = Clicked(c) ? !value : value;
  Record(GuiControlRecord::Kind::Toggle, c, text, result);
  return result;
}

std::string Gui::TextField(const Rect& position, const std::string& text, int maxLength) {
  return Field(position, text, maxLength, false, '*');
}

std::string Gui::PasswordField(const Rect& position, const std::string& password, char maskChar,
                               int maxLength) {
  return Field(position, password, maxLength, true, maskChar);
}

void Gui::DrawTexture(const Rect& position, const std::string& textureName) {
  Record(GuiControlRecord::Kind::Texture, Begin(position), textureName);
}

Vector2 Gui::BeginScrollView(const Rect& position, const Vector2& scrollPosition,
                             const Rect& viewRect) {
  auto& s = S();
  GuiEvent& e = GuiEvent::current();
  Control c = Begin(position);
  // Returns before anything is pushed; EndScrollView makes the same test, so the pair stays
  // balanced.
  if (Inert()) return scrollPosition;
  // A view 500 high in a window 200 high can scroll by 300; content that fits cannot scroll.
  Vector2 maxScroll{std::max(0.0f, viewRect.width - position.width),
                    std::max(0.0f, viewRect.height - position.height)};
  Vector2 scroll = glm::clamp(scrollPosition, Vector2(0), maxScroll);
  if (e.type == GuiEventType::ScrollWheel && Hit(c, e)) {
    scroll = glm::clamp(scroll + e.delta * 20.0f, Vector2(0), maxScroll);
    e.Use();
  }
  Record(GuiControlRecord::Kind::ScrollView, c, {});
  // Nested views narrow the clip to the area they share with the outer one.
  Rect clip = c.rect;
  if (const auto& outer = Top().clip)
    clip = Rect::MinMax(std::max(clip.xMin(), outer->xMin()), std::max(clip.yMin(), outer->yMin()),
                        std::min(clip.xMax(), outer->xMax()), std::min(clip.yMax(), outer->yMax()));
  // With the window at y 10, a view starting at 0 and a scroll of 30, the origin is -20, so
  // content at y 30 appears at the top edge.
  s.frames.push_back({c.rect.position() - viewRect.position() - scroll, clip});
  s.scrolls.push_back({c.rect, viewRect, scroll});
  return scroll;
}

void Gui::EndScrollView() {
  auto& s = S();
  if (Inert()) return;
  if (s.scrolls.empty()) {
    Debug::LogError("EndScrollView without a matching BeginScrollView");
    return;
  }
  s.scrolls.pop_back();
  // The bottom frame stays, because it is the component's own space.
  if (s.frames.size() > 1) s.frames.pop_back();
}

void Gui::BeginGroup(const Rect& position) {
  if (Inert()) return;
  // A copy, since the push below may move the frames. The group keeps the outer clip and adds none
  // of its own.
  Frame f = Top();
  Rect abs{position.x + f.origin.x, position.y + f.origin.y, position.width, position.height};
  S().frames.push_back({abs.position(), f.clip});
}

void Gui::EndGroup() {
  if (!Inert() && S().frames.size() > 1) S().frames.pop_back();
}

// Applies to the next control only; Begin takes the name and clears it.
void Gui::SetNextControlName(const std::string& name) {
  if (!Inert()) S().nextName = name;
}

void Gui::FocusControl(const std::string& name) {
  auto& s = S();
  if (Inert()) {
    s.pendingFocus = name;  // taken when the control is drawn next
    return;
  }
  if (name.empty()) {
    s.focused.reset();
    return;
  }
  // Moves the focus at once if a control with this name is already known.
  auto it = s.names.find(name);
  if (it != s.names.end()) s.focused = it->second;
  // Also taken when the control is met next, in case it moved in the pass order.
  s.pendingFocus = name;
}

std::string Gui::GetNameOfFocusedControl() {
  auto& s = S();
  if (!s.focused) return {};
  auto it = s.keyNames.find(*s.focused);
  return it == s.keyNames.end() ? std::string() : it->second;
}

int Gui::depth() { return S().depth; }
// Marks the controls drawn from here on; RunPass keeps the final value as the component's depth.
void Gui::SetDepth(int depth) { S().depth = depth; }
bool Gui::enabled() { return S().enabled; }
Color Gui::color() { return S().color; }
void Gui::SetColor(const Color& color) { S().color = color; }
Color Gui::contentColor() { return S().contentColor; }
void Gui::SetContentColor(const Color& color) { S().contentColor = color; }
// Applies to the controls that follow, until the component's OnGUI ends.
void Gui::SetEnabled(bool enabled) { S().enabled = enabled; }

// Back to front; the contents are replaced by the next RunFrame.
const std::vector<GuiControlRecord>& Gui::LastFrame() { return S().last; }

// Returns the first match from the back, or null. The pointer should not be kept past the next
// RunFrame.
const GuiControlRecord* Gui::FindControl(const std::string& name) {
  for (auto& r : S().last)
    if (r.name == name) return &r;
  return nullptr;
}

void Gui::InjectEvent(const GuiEvent& event) { S().injected.push_back(event); }
// When off, only injected events reach the GUI.
void Gui::SetReadsEngineInput(bool reads) { S().readsInput = reads; }

void Gui::Reset() {
  // The input setting survives the reset, which would otherwise switch it back on.
  bool reads = S().readsInput;
  S() = GuiState{};
  S().readsInput = reads;
  GuiEvent::current() = GuiEvent::Of(GuiEventType::Ignore);
}

}  // namespace engine::ui
