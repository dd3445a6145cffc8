#include "ui/widgets/alpha_color.h"

#include <cstdio>
#include <iterator>

namespace Core::Gui {
namespace {

// A key time as a whole percent, computed in single precision and truncated toward zero.
int Percent(float time) { return static_cast<int>(time * 100.0f); }

// Position of key between its bounds: 25 between 0 and 50 gives 0.5. Equal bounds give 0 instead
// of a division by zero.
float Fraction(int key, int lower, int upper) {
  return upper == lower ? 0.0f
                        : static_cast<float>(key - lower) / static_cast<float>(upper - lower);
}

}  // namespace

engine::Color AlphaColor::GetColor() const {
  return engine::Color(color_.r, color_.g, color_.b, alpha_.value_or(1.0f));
}

std::string AlphaColor::ToString() const {
  const engine::Color c = GetColor();
  char text[64];
  std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  return text;
}

AlphaColor::Table AlphaColor::CreateDictionaryFromGradient(
    const engine::Gradient& gradient, std::optional<engine::Color> overrideColor) {
  Table table;
  for (const engine::GradientColorKey& key : gradient.colorKeys()) {
    // A later key on the same percent is dropped.
    table.try_emplace(Percent(key.time), std::make_shared<AlphaColor>(key.color));
  }
  // A gradient without keys is opaque white, as the engine shows it.
  if (table.empty()) table.emplace(0, std::make_shared<AlphaColor>(engine::Color::White()));
  const auto& alphaKeys = gradient.alphaKeys();
  const float firstAlpha = alphaKeys.empty() ? 1.0f : alphaKeys.front().alpha;
  const float lastAlpha = alphaKeys.empty() ? 1.0f : alphaKeys.back().alpha;

  if (!table.contains(0)) {
    // Enters the same object under a second key, so an alpha set later through either key shows
    // under both.
    auto stop = table.begin()->second;
    stop->SetAlpha(firstAlpha);
    table.emplace(0, stop);
  }
  if (!table.contains(100)) {
    auto stop = std::prev(table.end())->second;
    stop->SetAlpha(lastAlpha);
    table.emplace(100, stop);
  }

  for (const engine::GradientAlphaKey& key : alphaKeys) {
    const int k = Percent(key.time);
    auto found = table.find(k);
    if (found == table.end()) {
      // Both neighbours exist: the table holds 0 and 100 by now.
      auto upper = table.upper_bound(k);
      auto lower = std::prev(upper);
      // For k = 50 between red at 0 and blue at 100, t is 0.5 and the new stop is (0.5, 0, 0.5).
      const float t = Fraction(k, lower->first, upper->first);
      auto stop = std::make_shared<AlphaColor>(
          engine::Color::LerpUnclamped(lower->second->Color(), upper->second->Color(), t));
      found = table.emplace(k, stop).first;
    }
    // Overwrites an alpha that is already there, so of two alpha keys on one percent the later one
    // holds, unlike with colour keys.
    found->second->SetAlpha(key.alpha);
  }

  for (auto& [k, stop] : table) {
    if (stop->Alpha()) continue;
    if (k == 0) {
      stop->SetAlpha(firstAlpha);
      continue;
    }
    if (k == 100) {
      stop->SetAlpha(lastAlpha);
      continue;
    }
    // Neighbours with an alpha at this moment, so stops filled earlier in this pass count.
    int lowerKey = 0, upperKey = 100;
    std::optional<float> lowerAlpha, upperAlpha;
    // The keys ascend, so the lower neighbour is replaced until the nearest one remains, while the
    // upper one is fixed at its first find.
    for (auto& [other, candidate] : table) {
      if (!candidate->Alpha()) continue;
      if (other < k) {
        lowerKey = other;
        lowerAlpha = candidate->Alpha();
      } else if (other > k && !upperAlpha) {
        upperKey = other;
        upperAlpha = candidate->Alpha();
      }
    }
    if (!lowerAlpha) {
      lowerKey = 0;
      table.at(0)->SetAlpha(firstAlpha);
      lowerAlpha = firstAlpha;
    }
    if (!upperAlpha) {
      upperKey = 100;
      table.at(100)->SetAlpha(lastAlpha);
      upperAlpha = lastAlpha;
    }
    const float t = Fraction(k, lowerKey, upperKey);
    // A stop at 25 between alpha 1 at 0 and alpha 0 at 50 gets 1 + (0 - 1) * 0.5 = 0.5.
    stop->SetAlpha(*lowerAlpha + (*upperAlpha - *lowerAlpha) * t);
  }

  if (overrideColor) {
    for (auto& [k, stop] : table) stop->SetColor(*overrideColor);
  }
  return table;
}

}  // namespace Core::Gui
