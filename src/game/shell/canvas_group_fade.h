#pragma once

#include "engine/tween/tweener_handle.h"

namespace engine::ui {
class CanvasGroup;
}

// Fades a canvas group's alpha to `alpha` over `seconds`; the tween stops by itself when the
// group goes.
engine::TweenerHandle<float> FadeCanvasGroup(engine::ui::CanvasGroup& group, float alpha,
                                             float seconds);
