/*
 * Turns a tap into a reaction and keeps visibility, collider, sound, flash and indicator in step
 * with the listening state. Start derives that state from the scene settings, and Update replays a
 * sound that has run out. OnTap leads to TryTrigger, which checks its gates, calls Trigged and
 * then applies the after-effects, while ManualTrigger goes straight to Trigged. SetListen is
 * shared by these steps and switches renderers and collider back on, so its place among the hiding
 * steps decides what stays visible.
 */
#include "player/trigger.h"

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/debug.h"
#include "engine/core/named_message.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "player/flash_color.h"
#include "player/player.h"
#include "player/player_control.h"
#include "ui/widgets/mouse_drawing.h"

namespace Core {
namespace {

engine::Ref<engine::SceneObject> SceneRef(const nlohmann::json& value) {
  return value.is_object() ? engine::SceneFile::ResolveRef(value) : nullptr;
}

// Initialising this constant runs the registration during static initialisation, before any scene
// needs the type by name.
const bool kRegistered = [] {
  using T = Trigger;
  engine::TypeRegistry::Register<Trigger>("Core.Trigger")
      .BaseType<Reaction>()
      .Field("hideBeforeActivated", &T::hideBeforeActivated)
      .Field("hideWhenDone", &T::hideWhenDone)
      .Field("flipVisibilityOnTrigger", &T::flipVisibilityOnTrigger)
      .Field("listenAlways", &T::listenAlways)
      .Field("playAudioWhileListening", &T::playAudioWhileListening)
      .Field("meshes",
             [](T& t, const nlohmann::json& v) {
               t.meshes.clear();
               if (!v.is_array()) return;
               // An item that is not an object becomes a null reference and keeps its place in the
               // list; the loops over meshes skip it.
               for (const auto& item : v) t.meshes.push_back(SceneRef(item));
             })
      .Field("onlyHideSubmeshes", &T::onlyHideSubmeshes)
      .Field("blockNavigationClick", &T::blockNavigationClick)
      .Field("interactionDistance", &T::interactionDistance)
      .Field("arrowIndicator",
             [](T& t, const nlohmann::json& v) { t.arrowIndicator = SceneRef(v); });
  engine::NamedMessages::Register<Trigger>("ManualTrigger", &Trigger::ManualTrigger);
  return true;
}();

template <class C>
void SetEnabledWherePresent(engine::SceneObject& object, bool enabled) {
  if (C* component = object.GetComponent<C>()) component->SetEnabled(enabled);
}

}  // namespace

void Trigger::SetListen(bool value) {
  if (value) {
    SetOwnRendererEnabled(true);
    SetOwnColliderEnabled(true);
    // A flipped mesh keeps the state its last tap gave it; enabling it here would undo the toggle.
    if (!flipVisibilityOnTrigger) SetMeshRenderersEnabled(true);
    BlinkFlash(true);
  } else {
    if (hideWhenDone) SetOwnColliderEnabled(false);
    // Null until Start has looked the source up or SetAudioSource has set one.
    if (engine::AudioSource* source = AudioSource()) {
      if (playAudioWhileListening)
        source->Stop();
      else
        source->Play();
    }
  }
  if (engine::SceneObject* indicator = arrowIndicator.Get()) indicator->SetActive(value);
  Reaction::SetListen(value);
}

void Trigger::Start() {
  // Comes before the hiding, so with listenAtStart and hideBeforeActivated both set the object
  // listens while hidden, unless listenAlways shows it again below.
  SetListen(listenAtStart);
  if (hideBeforeActivated) {
    if (!onlyHideSubmeshes) {
      SetOwnRendererEnabled(false);
      SetOwnColliderEnabled(false);
    }
    SetMeshRenderersEnabled(false);
  }
  if (listenAlways) SetListen(true);
  audioSource_ = Owner().GetComponent<engine::AudioSource>();
}

void Trigger::Update() {
  if (!Player::Instance() || !Listen()) return;
  engine::AudioSource* source = AudioSource();
  // Asking isPlaying at each update makes the sound repeat: a clip that has ended starts again.
  if (playAudioWhileListening && source && !source->isPlaying()) source->Play();
}

void Trigger::OnTap() { TryTrigger(); }

void Trigger::TryTrigger() {
  Player* player = Player::Instance();
  // A tap can come before a learner exists (or after it is gone): there is nobody to measure
  // from, and nobody whose control the tests below could read.
  if (!player) return;
  if (PlayerControl* control = player->CameraControl()) {
    if (control->IsTalking() || control->State() == PlayerControl::SmoothMotion::FREEZE) return;
  }
  if (!Listen()) return;
  // The limit itself is outside: with 7.0, a learner at 6.99 fires and one at exactly 7.0 does
  // not.
  if (!(DistanceTo(*player) < interactionDistance)) return;

  if (blockNavigationClick) player->IgnoreNavigationUntilInteractionComplete();
  Trigged("");
  if (hideWhenDone) {
    if (!onlyHideSubmeshes) SetOwnRendererEnabled(false);
    SetMeshRenderersEnabled(false);
    // Outside the onlyHideSubmeshes test, so the collider goes off even when the object's own
    // renderer stays on.
    SetOwnColliderEnabled(false);
  }
  if (flipVisibilityOnTrigger) {
    if (!onlyHideSubmeshes) {
      if (auto* renderer = Owner().GetComponent<engine::Renderer>())
        renderer->SetEnabled(!renderer->enabled());
    }
    // Each mesh flips from its own state, so a shown one disappears while a hidden one appears.
    for (const auto& mesh : meshes) {
      engine::SceneObject* object = mesh.Get();
      if (auto* renderer = object ? object->GetComponent<engine::Renderer>() : nullptr)
        renderer->SetEnabled(!renderer->enabled());
    }
  }
  PopCursorImage();
  // Has to follow the hiding: it turns the renderer and collider back on, and the meshes too
  // unless they flip.
  if (listenAlways) SetListen(true);
  // Comes last because SetListen(true) starts the blink again; a trigger that listens always
  // therefore stays unlit after a tap.
  BlinkFlash(false);
}

void Trigger::ManualTrigger() { Trigged(""); }

void Trigger::SetAudioSource(engine::AudioSource* source) { audioSource_ = source; }

void Trigger::SetOwnRendererEnabled(bool enabled) {
  SetEnabledWherePresent<engine::Renderer>(Owner(), enabled);
}

void Trigger::SetMeshRenderersEnabled(bool enabled) {
  for (const auto& mesh : meshes)
    if (engine::SceneObject* object = mesh.Get())
      SetEnabledWherePresent<engine::Renderer>(*object, enabled);
}

void Trigger::SetOwnColliderEnabled(bool enabled) {
  SetEnabledWherePresent<engine::Collider>(Owner(), enabled);
}

void Trigger::PopCursorImage() {
  Player* player = Player::Instance();
  PlayerControl* control = player ? player->CameraControl() : nullptr;
  // An empty cursor stack stays as it is.
  if (MouseDrawing* mouse = control ? control->Mouse() : nullptr) mouse->PopCursorState();
}

void Trigger::BlinkFlash(bool blink) {
  if (auto* flash = Owner().GetComponent<FlashColor>()) flash->Blink(blink);
}

float Trigger::DistanceTo(const Player& player) const {
  return glm::length(GetTransform().position() - player.GetTransform().position());
}

}  // namespace Core
