#pragma once

#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "foundation/more_enumerable.h"
#include "foundation/sequence.h"
#include "foundation/weighted_selector.h"

namespace Core::Utilities {

// The framework's random choices; all draw from the engine's global generator.
class RandomHelper {
 public:
  template <class T>
  static std::shared_ptr<IWeightedSelector<T>> WeightedRandomSelector() {
    return std::make_shared<WeightedSelector<T>>();
  }

  // True with a chance of 1 in p (always for p = 1).
  static bool ForOneInEvery(int p);

  // A uniform index into the range.
  template <class R>
  static int RandomIndexFor(const R& sequence) {
    int count = 0;
    for (auto it = std::begin(sequence); it != std::end(sequence); ++it) ++count;
    return engine::Random::Range(0, count);
  }

  template <class T>
  static T SelectRandom(const std::vector<T>& candidates) {
    return Core::Extension::MoreEnumerable::RandomElement(candidates);
  }

  // start, step(start), step(step(start)), ... without end; every walk starts again.
  template <class TSource>
  static Core::Extension::Sequence<TSource> Generate(TSource start,
                                                     std::function<TSource(const TSource&)> step) {
    using Cursor = typename Core::Extension::Sequence<TSource>::Cursor;
    return Core::Extension::Sequence<TSource>([start, step]() -> Cursor {
      std::optional<TSource> current;
      return [start, step, current]() mutable -> std::optional<TSource> {
        current = current ? step(*current) : start;
        return current;
      };
    });
  }

  class YCombinator {
   public:
    template <class TA, class TR>
    using Function = std::function<TR(TA)>;

    // The fixed point of f: Y(f)(t) == f(Y(f))(t).
    template <class TA, class TR>
    static Function<TA, TR> Y(std::function<Function<TA, TR>(Function<TA, TR>)> f) {
      return [f](TA t) { return f(Y<TA, TR>(f))(std::move(t)); };
    }

    // One function F with F(x) = x, mutator(x), mutator(mutator(x)), ... (lazy).
    template <class TResult>
    static Core::Extension::Sequence<std::function<Core::Extension::Sequence<TResult>(TResult)>>
    Infinite(TResult seed, std::function<TResult(const TResult&)> mutator) {
      using F = std::function<Core::Extension::Sequence<TResult>(TResult)>;
      (void)seed;  // only the one-element source of each level
      F function = [mutator](TResult x) { return Generate<TResult>(std::move(x), mutator); };
      return Core::Extension::Sequence<F>(std::vector<F>{function});
    }
  };
};

}  // namespace Core::Utilities
