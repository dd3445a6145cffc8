/*
 * Runs a clickable joke object: while switched on its material pulses, and a click starts the
 * conversation component beside it, plays a clip, spins a second object and hides the dialog panel
 * a little later. Start looks up the renderer and the conversation, so it has to run before a
 * click can make anything speak. Activate and DeActivate change the flag and the glow together,
 * while a click ends only the glow. The dialog manager's state gates clicks, the pressable listing
 * and the delayed hiding alike.
 */
#include "game/scenarios/funny_item.h"

#include <nlohmann/json.hpp>

#include "characters/character.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/autonome_npc_conversation.h"
#include "dialogs/dialog_manager.h"
#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "engine/tween/material_tweens.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "foundation/execute.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/scenario_master.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using F = FunnyItem;
using Panels = Core::Gui::PanelSupervision::PanelSupervisor;

// Initialising this constant performs the registration, so no other code has to call it.
const bool kRegistered = [] {
  using J = nlohmann::json;
  engine::TypeRegistry::Register<F>("FunnyItem")
      .Field("meshRendererToBlink",
             [](F& f, const J& v) {
               // A reference that resolves to nothing leaves the renderer null, and Start then
               // falls back to the item's own mesh renderer.
               engine::SceneObject* o = engine::SceneFile::ResolveRef(v);
               f.meshRendererToBlink = o ? o->GetComponent<engine::Renderer>() : nullptr;
             })
      .Field("dialogName", &F::dialogName)
      .Field("rootNode", &F::rootNode)
      .Field("loopAtEnd", &F::loopAtEnd)
      .Field("tweenObject",
             [](F& f, const J& v) { f.tweenObject = engine::SceneFile::ResolveRef(v); })
      .Field("audioClipName", &F::audioClipName)
      .Field("activateOnStart", &F::activateOnStart);
  return true;
}();

// The characters of the scenario that runs now; none between scenarios or without the driver.
std::vector<Core::Character*> CurrentCharacters() {
  if (!ScenarioMaster::Exists()) return {};
  ScenarioBase* scenario = ScenarioMaster::Instance().GetCurrentScenario();
  return scenario ? scenario->GetScenarioCharactersList() : std::vector<Core::Character*>{};
}

}  // namespace

bool FunnyItem::InDialog() {
  return Core::Dialogs::DialogManager::Exists() &&
         Core::Dialogs::DialogManager::Instance().IsInDialog();
}

void FunnyItem::Start() {
  if (!meshRendererToBlink) meshRendererToBlink = Owner().GetComponent<engine::MeshRenderer>();
  autoConv = Owner().GetComponent<Core::Dialogs::AutonomeNpcConversation>();
  // Comes last because StartGlow needs the renderer found above.
  if (activateOnStart) Activate();
}

// Mirrors the guard at the top of DoClickAction; if the two differ, the item is listed as
// pressable while it ignores clicks, or the reverse.
bool FunnyItem::PressArmed() const { return activated && !InDialog(); }

// The flag is set even when no renderer is found, so an item that cannot glow still takes clicks.
void FunnyItem::Activate() {
  StartGlow();
  activated = true;
}

void FunnyItem::DeActivate() {
  StopGlow();
  activated = false;
}

void FunnyItem::StartGlow() {
  // A second start would run two glows on every material; the first is let go.
  StopGlow();
  engine::Renderer* renderer = meshRendererToBlink.Get();
  if (!renderer) {
    engine::Debug::LogWarning(Owner().Name() + ": a funny item without a renderer cannot glow",
                              this);
    return;
  }
  // The handles are kept because StopGlow needs them to end these tweens.
  materialTweens =
      engine::MaterialTweens::StartBlink(*renderer, kEmissionProperty, GlowColor(), kGlowSeconds);
}

void FunnyItem::StopGlow() { engine::MaterialTweens::StopBlink(materialTweens); }

void FunnyItem::DoClickAction() {
  if (!activated || InDialog()) return;
  StopGlow();
  if (Core::Dialogs::AutonomeNpcConversation* conversation = autoConv.Get()) {
    // firstClick is true once a click has reached the conversation. With loopAtEnd the second and
    // later clicks therefore continue; without it each click begins again at rootNode.
    if (firstClick && loopAtEnd) {
      conversation->ContinueDialog();
    } else {
      conversation->PlayFromStart(dialogName, CurrentCharacters(), false, rootNode, false, false,
                                  true, loopAtEnd, true);
    }
    firstClick = true;
  } else {
    engine::Debug::LogWarning(
        Owner().Name() + ": a funny item without its conversation says nothing", this);
  }
  if (!audioClipName.empty() && Core::AudioManager::Exists())
    Core::AudioManager::Instance().PlayClipByName(audioClipName);
  Spin();
  // The callback captures nothing of the item, so the item may be gone when it runs. It reads the
  // dialog state at that moment, so a conversation begun in the meantime keeps its panel.
  Core::Utilities::Execute::Delayed(kHidePanelSeconds, [] {
    if (!InDialog() && Panels::Exists()) Panels::Instance().HidePanel(kDialogPanel);
  });
}

void FunnyItem::Spin() {
  engine::SceneObject* object = tweenObject.Get();
  if (!object) return;
  // The running spin is ended first, or two tweens would turn the same object. The new one is
  // relative: 2000 degrees are five full turns and 200 degrees on top of the angle reached so far.
  funnyTween.Kill();
  funnyTween =
      engine::TransformTweens::LocalRotate(*object, engine::Vector3(0, 0, kSpinDegrees),
                                           kSpinSeconds, engine::RotateMode::FastBeyond360);
  funnyTween.SetRelative(true).SetEase(engine::Ease::OutExpo);
}
