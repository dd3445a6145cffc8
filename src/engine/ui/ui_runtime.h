#pragma once

namespace engine::ui {

// The toolkit's per-frame work, hooked into the frame after the late update
// (before the immediate-mode GUI pass): canvas scalers and root rectangles
// follow the screen, layouts are applied, every rectangle's Transform is
// brought up to date top-down and dirty meshes are rebuilt.
class UiRuntime {
 public:
  // Installs the frame hook once per process (hooks survive Engine::Reset).
  static void EnsureInstalled();
  static void UpdateCanvases();
};

}  // namespace engine::ui
