#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/tween/sequence_handle.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_path.h"
#include "engine/tween/tweener_handle.h"

namespace engine {

// The tween engine: creates tweens, advances them once a frame and finds them
// by target. Global state on the main thread; tests call Reset().
//
// A tween created (or appended to a sequence) during Update first moves in
// the next Update. Killing tweens from inside callbacks is safe: a killed
// tween leaves the list after the pass, the others are all still visited.
class Tweens {
 public:
  struct Settings {
    Ease defaultEase = Ease::OutQuad;
    bool defaultAutoKill = true;
    bool defaultAutoPlay = true;
  };

  // A tween of a value from what `getter` reads when the tween starts to
  // `endValue` over `duration` seconds. T is one of float, int, Vector2,
  // Vector3, Vector4, Quaternion, Color, Rect.
  template <typename T>
  static TweenerHandle<T> To(std::type_identity_t<std::function<T()>> getter,
                             std::type_identity_t<std::function<void(T)>> setter, const T& endValue,
                             float duration) {
    auto tween =
        std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), endValue, duration);
    Add(tween);
    return TweenerHandle<T>(tween);
  }

  static SequenceHandle Sequence();

  // A move along `waypoints` starting from the value the getter reads when
  // the tween starts; the eased fraction is the fraction of the path length.
  static TweenerHandle<Vector3> Path(std::function<Vector3()> getter,
                                     std::function<void(Vector3)> setter,
                                     std::vector<Vector3> waypoints, float duration,
                                     PathType type = PathType::Linear);
  static TweenerHandle<Vector2> Path(std::function<Vector2()> getter,
                                     std::function<void(Vector2)> setter,
                                     std::vector<Vector2> waypoints, float duration,
                                     PathType type = PathType::Linear);

  // Shakes a value in place for `duration` seconds: `vibrato` shakes a
  // second, each up to `strength` on every axis, each turned away from the
  // last by up to `randomness` degrees, fading out to nothing when
  // `fadeOut`; it ends where it started. Deterministic for a given seed.
  static TweenerHandle<Vector3> Shake(std::function<Vector3()> getter,
                                      std::function<void(Vector3)> setter, float duration,
                                      Vector3 strength, int vibrato = 10, float randomness = 90,
                                      bool snapping = false, bool fadeOut = true,
                                      uint32_t seed = 1);

  // Types `endText` over the text the getter reads when the tween starts, at
  // an even pace: after a fraction p, the first p of the end text's visible
  // characters replace as many of the start text's. With `richText`, markup
  // tags ("<b>") take no time and are written whole. UTF-8 aware.
  static TweenerHandle<float> Text(std::function<std::string()> getter,
                                   std::function<void(std::string)> setter, std::string endText,
                                   float duration, bool richText = true);
  // The text `Text` writes at `fraction` of the way from `start` to `end`.
  static std::string TypedText(const std::string& start, const std::string& end, float fraction,
                               bool richText);

  // End angles (degrees) that reach `to` from `from` turning the short way
  // on each axis (each component moves at most 180 degrees).
  static Vector3 ShortestEulerTarget(const Vector3& from, const Vector3& to);

  // Registers a tween built by other code.
  static void Add(const std::shared_ptr<Tween>& tween);

  // Advances every playing tween by the scaled delta, or by the unscaled one
  // for tweens set to ignore the time scale.
  static void Update(float scaledDelta, float unscaledDelta);

  // Operations on the top-level tweens of a target; each returns how many
  // tweens it affected. A sequence holding a tween of the target counts as a
  // tween of that target (its items cannot be controlled on their own), so
  // stopping a target's tweens also stops the sequences that move it. Kill
  // runs no completion unless `complete` is set.
  static int Kill(const void* target, bool complete = false);
  static int KillAll(bool complete = false);
  static int Complete(const void* target);
  static int Pause(const void* target);
  static int Play(const void* target);
  static int Rewind(const void* target, bool includeDelay = true);
  static int Restart(const void* target, bool includeDelay = true);

  // Live top-level tweens of a target, sequences included as for Kill
  // (empty when there are none).
  static std::vector<TweenHandle> TweensOfTarget(const void* target, bool playingOnly = false);
  static bool IsTweening(const void* target, bool playingOnly = false);
  static int TotalActiveTweens();
  static int TotalPlayingTweens();

  static Settings& Defaults();
  // Drops every tween without running callbacks and restores the defaults.
  static void Reset();

 private:
  friend class Tween;
  friend class engine::Sequence;

  template <typename F>
  static int ForTarget(const void* target, F&& f);
  // A tween was killed or moved into a sequence: the list needs pruning.
  static void MarkListChanged();
};

}  // namespace engine
