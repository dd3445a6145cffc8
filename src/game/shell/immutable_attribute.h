#pragma once

// Marks a field the scene editor shows but does not let a designer change; no effect at run time.
struct ImmutableAttribute {
  bool isEnabled = true;
  ImmutableAttribute() = default;
  explicit ImmutableAttribute(bool isLocked) : isEnabled(isLocked) {}
};
