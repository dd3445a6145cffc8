#pragma once

#include "engine/core/component.h"

// Marks a saved-games view object in the menu scene; it has no behaviour of its own.
class TolvanSaveGameView : public engine::Component {};
