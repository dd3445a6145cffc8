// Puts the platform's per-frame services into the frame loop. Done once, when
// the engine library loads; Engine::Reset keeps the hooks.
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "engine/web/web_request_pump.h"

namespace engine {
namespace {

const bool kInstalled = [] {
  Engine::AddHook(FramePhase::EarlyUpdate, [] { WebRequestPump::Poll(); });
  Engine::AddHook(FramePhase::Update,
                  [] { Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
  Engine::AddResetHook([] {
    Tweens::Reset();
    WebRequestPump::AbortAll();
  });
  return true;
}();

}  // namespace
}  // namespace engine
