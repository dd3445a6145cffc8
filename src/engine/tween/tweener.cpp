/*
 * Instantiates Tweener once for each supported value type, matching the extern declarations in the
 * header.
 */
#include "engine/tween/tweener.h"

namespace engine {

template class Tweener<float>;
template class Tweener<int>;
template class Tweener<Vector2>;
template class Tweener<Vector3>;
template class Tweener<Vector4>;
template class Tweener<Quaternion>;
template class Tweener<Color>;
template class Tweener<Rect>;

}  // namespace engine
