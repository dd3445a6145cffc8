#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math_types.h"

namespace engine {

class Texture2D;

enum class KeyCode {
  None, Backspace, Tab, Return, Escape, Space, Delete, Insert, Home, End, PageUp, PageDown,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, LeftCommand, RightCommand,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadEnter, KeypadPlus, KeypadMinus, Plus, Minus, Comma, Period, Slash, Backslash, Semicolon,
  Quote, BackQuote, Equals, LeftBracket, RightBracket,
  Mouse0, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
  Count
};

// "F8", "Return", "LeftControl", "A"... as the scene files and the console write them.
const char* KeyCodeName(KeyCode key);
KeyCode KeyCodeFromName(const std::string& name);  // None when unknown

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  Vector2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
  // Seconds since the finger's last reported change; 0 when unknown. Gestures scale the delta
  // position to the frame by it.
  float deltaTime = 0;
};

enum class CursorLockMode { None = 0, Locked = 1, Confined = 2 };
enum class ScreenOrientation {
  Portrait,
  PortraitUpsideDown,
  LandscapeLeft,
  LandscapeRight,
  AutoRotation
};

// The screen's sleep time-out in seconds, or one of these.
struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

// Input state of the current frame. Tests and the terminal presenter inject
// state; it takes effect at the start of the next frame.
class Input {
 public:
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();
  // A key (or mouse button given as a key code) went up this frame.
  static bool anyKeyUp();
  // Characters typed this frame.
  static const std::string& inputString();
  static int touchCount();
  static Touch GetTouch(int index);
  static bool touchSupported();
  static bool multiTouchEnabled();
  // "Horizontal", "Vertical" (keys), "Mouse X", "Mouse Y", "Mouse ScrollWheel". The two mouse
  // axes are smoothed over a short time (kMouseSmoothTime, unscaled), so a jerky pointer turns a
  // view steadily; what a smoothed axis lags behind it gives in the next frames, so over a steady
  // frame rate its sum comes to the raw one. The keys and the wheel read as their raw values.
  static float GetAxis(const std::string& axis);
  // The pointer's movement of this frame (0.1 per pixel) without smoothing.
  static float GetAxisRaw(const std::string& axis);
  static constexpr float kMouseSmoothTime = 0.05f;

  static void SetMousePosition(const Vector2& position);
  static void SetMouseButton(int button, bool down);
  static void ClickMouseButton(int button);  // down for one frame, then up
  static void AddScroll(const Vector2& delta);
  static void SetKey(KeyCode key, bool down);
  static void PressKey(KeyCode key);  // down for one frame, then up
  static void TypeText(const std::string& text);
  static void SetTouches(std::vector<Touch> touches);
  static void SetTouchSupported(bool supported);

  static void BeginFrame();
  static void Reset();

  // --- touch device
  // A device with multi-touch switched off reports only its first finger; on by default, so
  // multiTouchEnabled() follows touchSupported().
  static void SetMultiTouchEnabled(bool enabled);
};

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static bool fullScreen();
  static void SetFullScreen(bool fullScreen);
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  struct Resolution {
    int width;
    int height;
    int refreshRate;
  };
  static std::vector<Resolution> resolutions();
  static void SetResolution(int width, int height, bool fullScreen);
  // State only: nothing dims or turns, tests and the presenter read what was asked for.
  static int sleepTimeout();
  static void SetSleepTimeout(int timeout);
  static ScreenOrientation orientation();
  static void SetOrientation(ScreenOrientation orientation);
  static void Reset();
};

class Cursor {
 public:
  static bool visible();
  static void SetVisible(bool visible);
  static CursorLockMode lockState();
  static void SetLockState(CursorLockMode mode);
  // The picture the system cursor shows, with its hot spot in the picture's pixels; none for the
  // system's own arrow.
  static const std::shared_ptr<const Texture2D>& image();
  static Vector2 hotspot();
  static void SetImage(std::shared_ptr<const Texture2D> texture, Vector2 hotspot);
};

}  // namespace engine
