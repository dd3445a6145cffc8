/*
 * Fills the star settings from JSON and paints a row of star images by comparing each star's own
 * limit with a score. Scene data sets the limits and colours through the registered fields;
 * SetStars only reads them, so its callers all draw with the same set.
 */
#include "game/shell/tolvan_global_data.h"

#include <string>

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"

namespace {

// Three numbers give an opaque colour, a fourth sets the alpha. With fewer entries or no array the
// result is the fallback, for which the callers pass the member's present value.
engine::Color ColorField(const nlohmann::json& value, const engine::Color& fallback) {
  if (!value.is_array() || value.size() < 3) return fallback;
  return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
          value.size() > 3 ? value[3].get<float>() : 1.0f};
}

// Initialising this constant runs the registration, so nothing has to call it.
const bool kRegistered = [] {
  using G = TolvanGlobalData;
  using J = nlohmann::json;
  engine::TypeRegistry::Register<G>("TolvanGlobalData")
      .Field("starLimits", &G::starLimits)
      .Field("starColorLit",
             [](G& g, const J& v) { g.starColorLit = ColorField(v, g.starColorLit); })
      .Field("starColorUnlit",
             [](G& g, const J& v) { g.starColorUnlit = ColorField(v, g.starColorUnlit); })
      .Field("starColorHidden",
             [](G& g, const J& v) { g.starColorHidden = ColorField(v, g.starColorHidden); })
      .Field("InDemoMode", &G::InDemoMode);
  return true;
}();

}  // namespace

void TolvanGlobalData::SetStars(const std::vector<engine::ui::Image*>& stars, int score) const {
  if (stars.size() > starLimits.size()) {
    engine::Debug::LogWarning("TolvanGlobalData.SetStars: " + std::to_string(stars.size()) +
                              " stars but " + std::to_string(starLimits.size()) +
                              " star limits; the stars without a limit stay unlit");
  }
  for (std::size_t i = 0; i < stars.size(); ++i) {
    engine::ui::Image* star = stars[i];
    // A null entry still uses up its index, so the later stars keep their own limits.
    if (!star) continue;
    if (i < starLimits.size() && starLimits[i] < score) {
      star->SetColor(starColorLit);
    } else if (score <= kNoScore) {
      star->SetColor(starColorHidden);
    } else {
      star->SetColor(starColorUnlit);
    }
  }
}
