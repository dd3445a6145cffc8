/*
 * Fills score bars from score readouts and grows the panel by cloning its first bar. The scene
 * loader sets the references through the registered fields, and ScoreUi makes itself known to the
 * hub on waking. Each AddBar call then picks or clones a bar and passes the readout to
 * AssignScoreRenderer. A clone has to remap its references in Awake before that, or it would write
 * into the texts and images of the bar it came from.
 */
#include "ui/widgets/score_ui.h"

#include "app/brisdal_sim.h"
#include "dialogs/storyline.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "foundation/texts.h"
#include "scoring/score_renderer.h"

namespace Core {
namespace {

template <class T>
std::function<void(ScoreUiBar&, const nlohmann::json&)> RefField(engine::Ref<T> ScoreUiBar::*m) {
  // A reference that resolves to no object leaves the member as it was.
  return [m](ScoreUiBar& b, const nlohmann::json& j) {
    if (engine::SceneObject* o = engine::SceneFile::ResolveRef(j)) b.*m = o->GetComponent<T>();
  };
}

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ScoreUiBar>("Core.ScoreUiBar")
      .Field("scoreNameText", RefField(&ScoreUiBar::scoreNameText))
      .Field("scoreBar", RefField(&ScoreUiBar::scoreBar))
      .Field("rect", RefField(&ScoreUiBar::rect))
      .Field("iconImage", RefField(&ScoreUiBar::iconImage))
      .Field("number", RefField(&ScoreUiBar::number));
  engine::TypeRegistry::Register<ScoreUi>("Core.ScoreUi")
      .Field("scoreBars", [](ScoreUi& ui, const nlohmann::json& j) {
        // Cleared before the type check, so a value that is not an array leaves the panel without
        // bars.
        ui.scoreBars.clear();
        if (!j.is_array()) return;
        for (const auto& entry : j)
          if (engine::SceneObject* o = engine::SceneFile::ResolveRef(entry))
            ui.scoreBars.push_back(o->GetComponent<ScoreUiBar>());
      });
  return true;
}();

}  // namespace

// The fill amounts, blinker and score name are not copied; a clone starts with their defaults
// until a readout is assigned.
ScoreUiBar::ScoreUiBar(const ScoreUiBar& other)
    : engine::Component(other),
      scoreNameText(other.scoreNameText),
      scoreBar(other.scoreBar),
      rect(other.rect),
      iconImage(other.iconImage),
      number(other.number),
      copy_(other.copy_) {}

void ScoreUiBar::Awake() {
  // Only a cloned bar has a source here; one built by the scene skips the remapping.
  if (const auto* original = dynamic_cast<const ScoreUiBar*>(copy_.TakeSource(this))) {
    engine::ui::CopyTracker::Remap(scoreNameText, *original, *this);
    engine::ui::CopyTracker::Remap(scoreBar, *original, *this);
    engine::ui::CopyTracker::Remap(rect, *original, *this);
    engine::ui::CopyTracker::Remap(iconImage, *original, *this);
    engine::ui::CopyTracker::Remap(number, *original, *this);
  }
}

void ScoreUiBar::AssignScoreRenderer(const ScoreRenderer& scoreRenderer, engine::SpritePtr icon) {
  scoreName_ = scoreRenderer.Name();
  if (scoreNameText) scoreNameText->SetText(Utilities::Texts::Instance().GetText(scoreName_, this));
  Storyline* story = Storyline::HubStoryline();
  const float max = story ? story->MaxScore(scoreName_) : 0;
  // Pending points count as well: 30 committed and 10 pending out of 80 fill 0.5. Without a story,
  // or with a maximum of 0, the bar stays empty instead of dividing by zero.
  const float fill =
      max != 0
          ? static_cast<float>(scoreRenderer.CommittedScore() + scoreRenderer.PendingScore()) / max
          : 0;
  targetFillAmount = fill;
  lastFillAmmount = fill;
  if (scoreBar) scoreBar->SetFillAmount(fill);
  if (iconImage && icon) iconImage->SetSprite(std::move(icon));
  blinker = Owner().GetComponent<FlashColorUi>();
}

void ScoreUi::Awake() {
  if (BrisdalSim* hub = BrisdalSim::Instance()) hub->SetScoreUi(engine::Ref<ScoreUi>(this));
}

void ScoreUi::AddBar(const ScoreRenderer& scoreRenderer) {
  // The first bar is also the template for all later ones, so nothing can be shown without it.
  if (scoreBars.empty() || !scoreBars.front()) {
    engine::Debug::LogWarning("The score panel has no bar to show " + scoreRenderer.Name(), this);
    return;
  }
  if (barCount_ > 0) {
    engine::SceneObject& first = scoreBars.front()->Owner();
    engine::SceneObject* clone = engine::Instantiate(first, first.Parent(), false);
    // The clone takes the first bar's local position and scale; no spacing between bars is applied
    // here.
    clone->GetTransform().SetLocalPosition(first.GetTransform().localPosition());
    clone->GetTransform().SetLocalScale(first.GetTransform().localScale());
    scoreBars.push_back(clone->GetComponent<ScoreUiBar>());
  }
  // barCount_ is still the index of the bar being filled, as it is raised only at the end. With
  // two icons, the third bar gets null and keeps its cloned picture.
  engine::SpritePtr icon =
      barCount_ < static_cast<int>(scoreIcons.size()) ? scoreIcons[barCount_] : nullptr;
  if (ScoreUiBar* last = scoreBars.back().Get()) last->AssignScoreRenderer(scoreRenderer, icon);
  ++barCount_;
}

}  // namespace Core
