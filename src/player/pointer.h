#pragma once

namespace Core {

// The one front through which the system reads and steers the learner's
// pointer. A pointer that draws its own cursor can take over the lock mode
// by registering itself as the state source; while none is registered the
// front passes requests to the system cursor.
class Pointer {
 public:
  // Lock mode values: 0 free, 1 locked to the centre of the window, 2
  // confined to the window.
  static constexpr int kFree = 0;
  static constexpr int kLocked = 1;
  static constexpr int kConfined = 2;

  // Lock mode and visibility of a drawn cursor.
  class ICursorState {
   public:
    virtual ~ICursorState() = default;
    virtual int LockMode() const = 0;
    virtual void SetLockMode(int lockMode) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetIsVisible(bool visible) = 0;
  };

  class Config {
   public:
    // First come, first served: a second, different source is refused with
    // an error until the first unregisters itself.
    class StateSource {
     public:
      static void Set(ICursorState* source);
      static void Unset(ICursorState* source);
    };
  };

  static int LockMode();
  static void SetLockMode(int lockMode);

  static bool IsDebugModeEnabled() { return s_isDebugModeEnabled; }
  // Logs the change, then stores it.
  static void SetIsDebugModeEnabled(bool enabled);

 private:
  static inline ICursorState* s_subvertingState = nullptr;
  static inline bool s_isDebugModeEnabled = false;
};

}  // namespace Core
