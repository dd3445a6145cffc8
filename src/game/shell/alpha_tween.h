#pragma once

#include "engine/core/object.h"
#include "engine/tween/tweens.h"

namespace Tolvan::Pilot {

// Tweens the opacity of anything with a colour (images, texts, text meshes) to `to` over
// `seconds`, keeping its red, green and blue. The tween reaches the target through a reference
// that notices when it is destroyed.
template <class T>
engine::TweenerHandle<float> TweenAlpha(T& target, float to, float seconds) {
  engine::Ref<T> ref(&target);
  return engine::Tweens::To<float>([ref] { return ref ? ref.Get()->color().a : 0.0f; },
                                   [ref](float alpha) {
                                     if (T* live = ref.Get()) {
                                       auto c = live->color();
                                       c.a = alpha;
                                       live->SetColor(c);
                                     }
                                   },
                                   to, seconds)
      .SetTarget(&target);
}

}  // namespace Tolvan::Pilot
