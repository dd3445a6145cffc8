#include "foundation/highlander_debug.h"

namespace Core::Utilities {

struct HighlanderDebugRegistration {
  HighlanderDebugRegistration() {
    engine::TypeRegistry::Register<HighlanderDebug>("Core.Utilities.HighlanderDebug")
        .Field("isDebugEnabled", &HighlanderDebug::isDebugEnabled_);
  }
};
namespace {
const HighlanderDebugRegistration kRegistration;
}  // namespace

void HighlanderDebug::OnAwake() { Owner().SetName("[" + TypeName() + "]"); }

}  // namespace Core::Utilities
