#pragma once

#include "engine/core/component.h"

namespace engine {

// A camera's vignette with chromatic aberration. Nothing is drawn headless: the component's
// enabled flag is the effect's state, which the scenarios switch and tests read.
class VignetteAndChromaticAberration : public Component {};

}  // namespace engine
