/*
 * Plays a button's scale pulse and replays it on request, counting every start.
 */
#include "game/scenarios/corner_pulse.h"

#include "engine/core/scene_object.h"
#include "engine/tween/transform_tweens.h"

void CornerPulse::Build(engine::SceneObject& button) {
  button_ = &button;
  tween_ = engine::TransformTweens::Scale(button, {kScale, kScale, kScale}, kHalfSeconds);
  // Two yoyo loops take the scale from 1 to 2 and back; without auto-kill off, Restart would find
  // no tween.
  tween_.SetLoops(2, engine::LoopType::Yoyo).SetAutoKill(false);
  ++starts_;
}

void CornerPulse::Restart() {
  if (!tween_.IsActive() || tween_.IsPlaying()) return;
  if (engine::SceneObject* button = button_.Get()) button->GetTransform().SetLocalScale({1, 1, 1});
  tween_.Restart();
  ++starts_;
}
