#pragma once

#include "foundation/highlander.h"

namespace Core::Utilities {

// The scene's switch for singleton lifecycle diagnostics; off unless set in the scene.
class HighlanderDebug : public Highlander<HighlanderDebug> {
 public:
  bool IsDebugEnabled() const { return isDebugEnabled_; }
  void SetIsDebugEnabled(bool enabled) { isDebugEnabled_ = enabled; }

  void OnAwake() override;

 private:
  friend struct HighlanderDebugRegistration;
  bool isDebugEnabled_ = false;
};

}  // namespace Core::Utilities
