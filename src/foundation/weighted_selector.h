#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "foundation/sequence.h"

namespace Core::Utilities {

// Picks elements in proportion to their weights.
template <class TElem>
class IWeightedSelector {
 public:
  virtual ~IWeightedSelector() = default;
  virtual IWeightedSelector& With(TElem element, float weight) = 0;
  // The default value when nothing can be picked.
  virtual TElem Select() const = 0;
  // p1; p1, p2; p1, p2, p3; ... (see WeightedSelector).
  virtual Core::Extension::Sequence<std::vector<TElem>> Results() const = 0;
  virtual float TotalWeight() const = 0;
  virtual int Count() const = 0;
  virtual TElem SelectWithout(const std::vector<TElem>& excluded) const = 0;
  virtual std::shared_ptr<IWeightedSelector> RestrictSelectionTo(
      const std::vector<TElem>& restrictedTo) const = 0;
  virtual std::shared_ptr<IWeightedSelector> RestrictSelectionTo(
      const Core::Extension::Sequence<TElem>& restrictedTo) const = 0;
};

// A plain (element, weight) record.
template <class T>
class WeightedElement {
 public:
  WeightedElement(T element, float weight) : element_(std::move(element)), weight_(weight) {}
  const T& Element() const { return element_; }
  float Weight() const { return weight_; }

 private:
  T element_;
  float weight_;
};

template <class T>
class WeightedSelector : public IWeightedSelector<T> {
 public:
  using Pair = std::pair<float, T>;

  WeightedSelector() = default;

  // A negative weight would shift every later element's share (and could
  // leave a selector with positive weights picking nothing), so it counts as 0.
  IWeightedSelector<T>& With(T element, float weight) override {
    if (weight < 0) {
      engine::Debug::LogWarning("Negative selection weight " + std::to_string(weight) +
                                " counts as 0");
      weight = 0;
    }
    totalWeight_ += weight;
    weightedElements_.emplace_back(weight, std::move(element));
    return *this;
  }

  T Select() const override { return SelectFrom(weightedElements_, totalWeight_); }

  T SelectWithout(const std::vector<T>& excluded) const override {
    std::vector<Pair> kept;
    for (const Pair& pair : weightedElements_) {
      if (std::find(excluded.begin(), excluded.end(), pair.second) == excluded.end())
        kept.push_back(pair);
    }
    return SelectFrom(kept, std::nullopt);
  }

  std::shared_ptr<IWeightedSelector<T>> RestrictSelectionTo(
      const std::vector<T>& restrictedTo) const override {
    auto restricted = std::make_shared<WeightedSelector>();
    for (const Pair& pair : weightedElements_) {
      if (std::find(restrictedTo.begin(), restrictedTo.end(), pair.second) != restrictedTo.end()) {
        restricted->weightedElements_.push_back(pair);
        restricted->totalWeight_ += pair.first;
      }
    }
    if (restricted->weightedElements_.empty()) engine::Debug::LogWarning("None...");
    return restricted;
  }
  std::shared_ptr<IWeightedSelector<T>> RestrictSelectionTo(
      const Core::Extension::Sequence<T>& restrictedTo) const override {
    return RestrictSelectionTo(restrictedTo.ToVector());
  }

  float TotalWeight() const override { return totalWeight_; }
  int Count() const override { return static_cast<int>(weightedElements_.size()); }

  // Endless while picks produce elements; a pick that produces nothing (an
  // empty selector, or only zero weights) ends it instead of spinning forever.
  Core::Extension::Sequence<std::vector<T>> Results() const override {
    auto pairs = std::make_shared<const std::vector<Pair>>(weightedElements_);
    float total = totalWeight_;
    using Cursor = typename Core::Extension::Sequence<std::vector<T>>::Cursor;
    return Core::Extension::Sequence<std::vector<T>>([pairs, total]() -> Cursor {
      auto picks = std::make_shared<std::vector<T>>();
      return [pairs, total, picks]() -> std::optional<std::vector<T>> {
        std::optional<T> pick = Pick(*pairs, total);
        if (!pick) return std::nullopt;
        picks->push_back(std::move(*pick));
        return *picks;
      };
    });
  }

  // The weighted pick over `candidates`; `total` defaults to their sum.
  static T SelectFrom(const std::vector<Pair>& candidates, std::optional<float> total) {
    float sum = 0;
    if (!total) {
      for (const Pair& pair : candidates) sum += pair.first;
    }
    std::optional<T> pick = Pick(candidates, total.value_or(sum));
    return pick ? std::move(*pick) : T{};
  }

  // The walk for a drawn r in 0..total: nothing for no candidates, the one
  // candidate whatever its weight, else the first pair whose weight exceeds
  // what is left of r.
  static std::optional<T> PickAt(const std::vector<Pair>& candidates, float r) {
    if (candidates.empty()) return std::nullopt;
    if (candidates.size() == 1) return candidates.front().second;
    for (const Pair& pair : candidates) {
      if (r >= pair.first) {
        r -= pair.first;
      } else {
        return pair.second;
      }
    }
    // r drawn at the very top of the range passes every pair; that share
    // belongs to the last element that has a chance at all.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
      if (it->first > 0) return it->second;
    }
    return std::nullopt;
  }

 private:
  static std::optional<T> Pick(const std::vector<Pair>& candidates, float total) {
    return PickAt(candidates, engine::Random::Range(0.0f, total));
  }

  std::vector<Pair> weightedElements_;
  float totalWeight_ = 0;
};

}  // namespace Core::Utilities
