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

void HighlanderDebug::OnAwake() {
  // Appended step by step: GCC 12 warns falsely on a literal + string chain here.
  std::string name = "[";
  name += TypeName();
  name += ']';
  Owner().SetName(std::move(name));
}

}  // namespace Core::Utilities
