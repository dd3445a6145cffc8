#pragma once

// A listener as a scene file wires it, for tests of what scene wiring reaches. Header only: it is
// used by tests that link the simulation library.

#include <nlohmann/json.hpp>
#include <string>

#include "app/persistent_call.h"

namespace testsupport {

// `{"target": {"ref": target}, "component": component, "method": method, "argument": argument}`.
inline Core::PersistentCall WiredCall(const std::string& target, const std::string& component,
                                      const std::string& method, const nlohmann::json& argument) {
  return Core::PersistentCall::FromJson({{"target", {{"ref", target}}},
                                         {"component", component},
                                         {"method", method},
                                         {"argument", argument}},
                                        "test wiring");
}

}  // namespace testsupport
