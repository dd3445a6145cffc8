#pragma once

#include <memory>

#include "engine/core/component.h"
#include "foundation/execute.h"
#include "foundation/i_routine_handle.h"

namespace Core::Utilities {

// Ties a routine handle to an object: destroying the object stops the routine
// unless it has finished.
class Execute::StatefulRoutineContainer : public engine::Component {
 public:
  StatefulRoutineContainer() = default;
  StatefulRoutineContainer(const StatefulRoutineContainer& other) : engine::Component(other) {}

  // Takes the first handle only; a second one is refused with an error.
  void SetHandle(std::shared_ptr<IRoutineHandle> handle);
  const std::shared_ptr<IRoutineHandle>& Handle() const { return routineHandle_; }

 protected:
  void OnDestroy() override;

 private:
  std::shared_ptr<IRoutineHandle> routineHandle_;
};

}  // namespace Core::Utilities
