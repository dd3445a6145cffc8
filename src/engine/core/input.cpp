/*
 * Holds the input, screen and cursor state that the rest of the engine queries. Injected input is
 * first collected in pending fields; BeginFrame turns it into the current frame's state once per
 * frame, deriving presses and releases by comparing with the frame before. Queries read that frame
 * state, so their answers stay the same throughout a frame. Touch support and multi-touch
 * switches, as well as screen and cursor settings, skip this step and apply at once. The
 * full-screen mode is also kept in the preference store. All state sits in two function-local
 * statics without locking.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>

#include "engine/core/preferences.h"
#include "engine/core/time.h"

namespace engine {
namespace {

constexpr int kKeys = static_cast<int>(KeyCode::Count);

// Indexed by the value of KeyCode, so both lists must keep the same order. A missing name would
// leave a null pointer at the end, which the search by name would then compare with.
const char* const kKeyNames[kKeys] = {
    "None", "Backspace", "Tab", "Return", "Escape", "Space", "Delete", "Insert", "Home", "End",
    "PageUp", "PageDown", "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "LeftCommand",
    "RightCommand",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8",
    "Keypad9", "KeypadEnter", "KeypadPlus", "KeypadMinus", "Plus", "Minus", "Comma", "Period", "Slash",
    "Backslash", "Semicolon", "Quote", "BackQuote", "Equals", "LeftBracket", "RightBracket",
    "Mouse0", "Mouse1", "Mouse2", "Mouse3", "Mouse4", "Mouse5", "Mouse6"};

// The pending fields and the taps are written by the setters; the others are what queries see.
// Pending keys and buttons keep their level from frame to frame, while taps, scroll and text are
// used up by one BeginFrame.
struct InputState {
  std::bitset<kKeys> pendingKeys, taps, held, down, up;
  std::array<bool, 7> pendingButtons{}, buttonTaps{}, buttons{}, buttonsDown{}, buttonsUp{};
  Vector2 pendingMouse{0, 0}, mouse{0, 0}, mouseDelta{0, 0};
  Vector2 smoothedMouseDelta{0, 0};  // in pixels, like mouseDelta
  Vector2 pendingScroll{0, 0}, scroll{0, 0};
  std::string pendingText, text;
  std::vector<Touch> pendingTouches, touches;
  bool touchSupported = false;
  bool multiTouch = true;
};

InputState& S() {
  static InputState s;
  return s;
}

// One record serves both Screen and Cursor.
struct ScreenState {
  int width = 1920;
  int height = 1080;
  float dpi = 96;
  bool fullScreen = false;
  int sleepTimeout = SleepTimeout::SystemSetting;
  ScreenOrientation orientation = ScreenOrientation::AutoRotation;
  // The window mode is read from the preference store on first use after a reset.
  bool modeRestored = false;
  bool cursorVisible = true;
  CursorLockMode lock = CursorLockMode::None;
  std::shared_ptr<const Texture2D> cursorImage;
  Vector2 cursorHotspot{0, 0};
};

ScreenState& Sc() {
  static ScreenState s;
  return s;
}

int Index(KeyCode key) {
  int i = static_cast<int>(key);
  // Codes out of range, Count among them, fall back to the slot of None, which keeps the array and
  // bitset accesses within bounds.
  return i >= 0 && i < kKeys ? i : 0;
}

bool ValidButton(int button) { return button >= 0 && button < 7; }

constexpr float kMouseAxisPerPixel = 0.1f;
// Below this (in pixels per frame) a smoothed axis that has nothing more to follow reads as still,
// so a view stops turning instead of creeping on.
constexpr float kMouseAtRest = 0.01f;

// One frame of exponential smoothing towards this frame's raw movement.
float SmoothMouse(float smoothed, float raw, float dt) {
  // With no time passed the factor below would be 0 and the movement would be held back, so the
  // raw value is used.
  if (dt <= 0) return raw;
  // The share of the gap closed this frame depends on its length. At 0.05 seconds it is about
  // 0.63: a single jump of 10 pixels reads about 6.3, then about 2.3 in the next still frame, and
  // the sum approaches 10.
  const float follow = 1.0f - std::exp(-dt / Input::kMouseSmoothTime);
  const float next = smoothed + (raw - smoothed) * follow;
  // Snapping to zero needs a still pointer, so slow but real movement is not swallowed.
  return raw == 0 && std::abs(next) < kMouseAtRest ? 0.0f : next;
}

}  // namespace

const char* KeyCodeName(KeyCode key) { return kKeyNames[Index(key)]; }

KeyCode KeyCodeFromName(const std::string& name) {
  // The match is exact, including case. An unknown name and the name "None" give the same result.
  for (int i = 0; i < kKeys; ++i)
    if (name == kKeyNames[i]) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

Vector3 Input::mousePosition() { return {S().mouse.x, S().mouse.y, 0}; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && S().buttons[b]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().buttonsDown[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().buttonsUp[b]; }
bool Input::GetKey(KeyCode key) { return S().held[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) { return S().down[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return S().up[Index(key)]; }
bool Input::anyKey() { return S().held.any(); }
bool Input::anyKeyDown() { return S().down.any(); }
bool Input::anyKeyUp() { return S().up.any(); }
const std::string& Input::inputString() { return S().text; }
int Input::touchCount() {
  const int count = static_cast<int>(S().touches.size());
  // GetTouch checks its index against this count, so with multi-touch off the further fingers are
  // hidden there too, although they stay stored.
  return S().multiTouch ? count : std::min(count, 1);
}
Touch Input::GetTouch(int index) {
  // The default touch has the phase Began, so callers should check the count rather than judge by
  // the phase.
  if (index < 0 || index >= touchCount()) return {};
  return S().touches[index];
}
bool Input::touchSupported() { return S().touchSupported; }
bool Input::multiTouchEnabled() { return S().touchSupported && S().multiTouch; }

float Input::GetAxis(const std::string& axis) {
  if (axis == "Mouse X") return S().smoothedMouseDelta.x * kMouseAxisPerPixel;
  if (axis == "Mouse Y") return S().smoothedMouseDelta.y * kMouseAxisPerPixel;
  // Keys, the wheel and unknown axis names take the raw path, where an unknown name reads as 0.
  return GetAxisRaw(axis);
}

float Input::GetAxisRaw(const std::string& axis) {
  // Opposite keys cancel out, and two keys for the same direction count once through the clamp: D
  // with RightArrow adds up to 2 and reads 1.
  auto key = [](KeyCode k) { return GetKey(k) ? 1.0f : 0.0f; };
  if (axis == "Horizontal")
    return std::clamp(key(KeyCode::D) + key(KeyCode::RightArrow) - key(KeyCode::A) - key(KeyCode::LeftArrow),
                      -1.0f, 1.0f);
  if (axis == "Vertical")
    return std::clamp(key(KeyCode::W) + key(KeyCode::UpArrow) - key(KeyCode::S) - key(KeyCode::DownArrow),
                      -1.0f, 1.0f);
  if (axis == "Mouse X") return S().mouseDelta.x * kMouseAxisPerPixel;
  if (axis == "Mouse Y") return S().mouseDelta.y * kMouseAxisPerPixel;
  if (axis == "Mouse ScrollWheel") return S().scroll.y * 0.1f;
  return 0;
}

void Input::SetMousePosition(const Vector2& p) { S().pendingMouse = p; }
void Input::SetMouseButton(int b, bool down) {
  if (ValidButton(b)) S().pendingButtons[b] = down;
}
void Input::ClickMouseButton(int b) {
  // Kept apart from the pending level, so a click that begins and ends between two frames is still
  // seen.
  if (ValidButton(b)) S().buttonTaps[b] = true;
}
// Scroll adds up until the next frame, whereas for the pointer just the last position counts.
void Input::AddScroll(const Vector2& d) { S().pendingScroll += d; }
void Input::SetKey(KeyCode key, bool down) { S().pendingKeys[Index(key)] = down; }
void Input::PressKey(KeyCode key) { S().taps[Index(key)] = true; }
void Input::TypeText(const std::string& text) { S().pendingText += text; }
void Input::SetTouches(std::vector<Touch> touches) { S().pendingTouches = std::move(touches); }
void Input::SetTouchSupported(bool supported) { S().touchSupported = supported; }
void Input::SetMultiTouchEnabled(bool enabled) { S().multiTouch = enabled; }

// Needs the frame's time to be set already, because the smoothing reads it. A second call in the
// same frame would wipe the presses, releases and movement.
void Input::BeginFrame() {
  auto& s = S();
  // A tapped key counts as held for this frame. Since its tap is cleared, the next call finds it
  // released, unless its pending level is also down: down and held in one frame, up in the next.
  auto nowHeld = s.pendingKeys | s.taps;
  s.taps.reset();
  for (int b = 0; b < 7; ++b) {
    const bool now = s.pendingButtons[b] || s.buttonTaps[b];
    // Both edges compare with last frame's state, so they must be taken before that is
    // overwritten. The key sets below follow the same order.
    s.buttonsDown[b] = now && !s.buttons[b];
    s.buttonsUp[b] = !now && s.buttons[b];
    s.buttons[b] = now;
    s.buttonTaps[b] = false;
    // A mouse button is also its key code, so "any key" and the key queries see clicks.
    if (now) nowHeld.set(Index(KeyCode::Mouse0) + b);
  }
  s.down = nowHeld & ~s.held;
  s.up = s.held & ~nowHeld;
  s.held = nowHeld;
  // Must come before the position is replaced: moving from x 100 to 112 gives 12.
  s.mouseDelta = s.pendingMouse - s.mouse;
  const float dt = Time::unscaledDeltaTime();
  s.smoothedMouseDelta = {SmoothMouse(s.smoothedMouseDelta.x, s.mouseDelta.x, dt),
                          SmoothMouse(s.smoothedMouseDelta.y, s.mouseDelta.y, dt)};
  s.mouse = s.pendingMouse;
  s.scroll = s.pendingScroll;
  s.pendingScroll = {0, 0};
  s.text = std::move(s.pendingText);
  // A moved-from string has unspecified contents, so it is emptied explicitly before new text is
  // appended.
  s.pendingText.clear();
  // Touches that ended are reported for one frame, then dropped.
  s.touches = s.pendingTouches;
  // The frame already has its own copy, so changing the pending list here affects the next frame
  // alone.
  std::erase_if(s.pendingTouches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : s.pendingTouches) {
    // A finger not reported again counts as resting: Began in one frame reads as Stationary
    // without movement in the next, until SetTouches replaces the list.
    if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
}

void Input::Reset() {
  // Held keys vanish without a release, and the touch settings return to their defaults. The
  // pointer is back at 0, 0, so the next reported position counts as movement from there.
  S() = InputState{};
}

int Screen::width() { return Sc().width; }
int Screen::height() { return Sc().height; }
float Screen::dpi() { return Sc().dpi; }
// The preference that keeps the window mode across runs (1 full screen, 0 windowed).
constexpr const char* kFullScreenPreference = "screen.fullScreen";

// The device keeps the window mode across runs, as a desktop player does: each change is
// remembered in the preference store and the next run starts in that mode.
static void RestoreMode() {
  ScreenState& s = Sc();
  if (s.modeRestored) return;
  s.modeRestored = true;
  // Without a stored preference the mode already in the state is kept.
  s.fullScreen = Preferences::GetInt(kFullScreenPreference, s.fullScreen ? 1 : 0) != 0;
}

static void RememberMode(bool fullScreen) {
  // Marks the mode as read first, so that a later query does not load the stored one over this
  // choice.
  RestoreMode();
  Sc().fullScreen = fullScreen;
  // -1 equals neither mode, so a first choice is written even if it matches the default; an
  // unchanged mode is not written again.
  if (Preferences::GetInt(kFullScreenPreference, -1) != (fullScreen ? 1 : 0))
    Preferences::SetInt(kFullScreenPreference, fullScreen ? 1 : 0);
}

bool Screen::fullScreen() {
  RestoreMode();
  return Sc().fullScreen;
}
void Screen::SetFullScreen(bool f) { RememberMode(f); }
void Screen::SetSize(int w, int h) {
  // A size with a zero or negative side is ignored as a whole. SetResolution still applies its
  // window mode in that case.
  if (w > 0 && h > 0) {
    Sc().width = w;
    Sc().height = h;
  }
}
void Screen::SetDpi(float dpi) { Sc().dpi = dpi; }
std::vector<Screen::Resolution> Screen::resolutions() {
  return {{1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}};
}
void Screen::SetResolution(int w, int h, bool f) {
  SetSize(w, h);
  RememberMode(f);
}
int Screen::sleepTimeout() { return Sc().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { Sc().sleepTimeout = timeout; }
ScreenOrientation Screen::orientation() { return Sc().orientation; }
void Screen::SetOrientation(ScreenOrientation orientation) { Sc().orientation = orientation; }
void Screen::Reset() {
  auto cursor = Sc();
  Sc() = ScreenState{};
  (void)cursor;
}

bool Cursor::visible() { return Sc().cursorVisible; }
void Cursor::SetVisible(bool v) { Sc().cursorVisible = v; }
CursorLockMode Cursor::lockState() { return Sc().lock; }
void Cursor::SetLockState(CursorLockMode m) { Sc().lock = m; }
// The reference points at the shared slot, so a later SetImage changes what it shows. Copy the
// pointer to keep a picture.
const std::shared_ptr<const Texture2D>& Cursor::image() { return Sc().cursorImage; }
Vector2 Cursor::hotspot() { return Sc().cursorHotspot; }
void Cursor::SetImage(std::shared_ptr<const Texture2D> texture, Vector2 hotspot) {
  // The state shares ownership of the picture, and passing null clears it.
  Sc().cursorImage = std::move(texture);
  Sc().cursorHotspot = hotspot;
}

}  // namespace engine
