/*
 * Takes the items of a dialog timeline from idle through running to finished. Initialize resets
 * the flags and binds the NPCs, so it has to come before the first Update; Update starts the items
 * that are due, and OnStart picks the effect by the item's concrete type. The end is not polled:
 * an item with a positive duration schedules its own stop as it starts. The progress is kept in
 * the items themselves, not in the player.
 */
#include "dialogs/timeline_player.h"

#include "characters/character.h"
#include "characters/character_setup.h"
#include "characters/fuse_character_setup.h"
#include "dialogs/dialog_parser.h"
#include "dialogs/timeline.h"
#include "dialogs/timeline_item.h"
#include "dialogs/timeline_item_callback.h"
#include "dialogs/timeline_item_fade_in.h"
#include "dialogs/timeline_item_npc_base.h"
#include "dialogs/timeline_item_play_npc_animation.h"
#include "dialogs/timeline_item_play_npc_facial_animation.h"
#include "dialogs/timeline_item_set_camera_preset.h"
#include "dialogs/timeline_item_set_look_at.h"
#include "dialogs/timeline_operations.h"
#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "foundation/execute.h"
#include "foundation/ik_tween.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "ui/panels/fader.h"

namespace Core::Dialogs {

namespace {

// Finds the scene object by its name; the result is null when there is no such object or it
// carries no Character.
Core::Character* CharacterNamed(const std::string& name) {
  engine::SceneObject* object = engine::Scenes::Find(name);
  return object ? object->GetComponent<Core::Character>() : nullptr;
}

}  // namespace

void TimelinePlayer::Initialize(Timeline& timeline, DialogParser& parser) {
  for (const std::unique_ptr<TimelineItem>& item : timeline.TimelineItems) {
    if (!item) continue;
    item->Running = false;
    item->Finished = false;
    if (auto* npcItem = dynamic_cast<TimelineItemNPCBase*>(item.get())) {
      // The current NPC is taken once, here; a later change of the parser's NPC does not move the
      // item to another character.
      npcItem->NPC =
          npcItem->NPCName.empty() ? parser.CurrentNpc.Get() : CharacterNamed(npcItem->NPCName);
    }
  }
}

void TimelinePlayer::Update(Timeline& timeline, float time, DialogParser& parser,
                            const std::shared_ptr<const void>& owner) {
  for (const std::unique_ptr<TimelineItem>& item : timeline.TimelineItems) {
    if (!item || item->Finished || item->Running) continue;
    // Strictly greater: an item with Start 0 does not start at time 0 but in the next tick, say at
    // 0.01. After a gap several items can fall due together, and they then start in list order
    // within one tick.
    if (time > item->Start) StartItem(*item, parser, owner);
  }
}

void TimelinePlayer::StartItem(TimelineItem& item, DialogParser& parser,
                               const std::shared_ptr<const void>& owner) {
  item.Running = true;
  OnStart(item, parser);
  // Without a positive duration no stop is scheduled: the item stays Running, which also keeps
  // Update from starting it again until Initialize resets it.
  if (item.Duration > 0.0f) {
    // The delayed call holds the owner weakly and the item by raw pointer. The owner passed in
    // must therefore be what keeps the items alive: once it is gone, the call returns without
    // touching the item.
    std::weak_ptr<const void> keep = owner;
    TimelineItem* target = &item;
    Utilities::Execute::Delayed(item.Duration, [keep, target] {
      if (keep.lock()) StopItem(*target);
    });
  }
}

void TimelinePlayer::StopItem(TimelineItem& item) {
  item.Running = false;
  item.Finished = true;
  OnStop(item);
}

// Resolves a target in two steps: the player names give a camera, and whatever is still unresolved
// is searched for by name in the scene. "Player" means the custom camera while that is active and
// the player's own camera otherwise.
engine::Transform* TimelinePlayer::LookTarget(TimelineItemSetLookAt& item) {
  engine::Transform* target = nullptr;
  if (item.Target == "PlayerCamera") {
    item.Target = "CustomCamera";
  } else if (item.Target == "Player" || item.Target == "PlayerTurn") {
    if (CustomCameraControl::Exists() && CustomCameraControl::Instance().IsCustomCameraActive()) {
      target = CustomCameraControl::Instance().GetCustomCamera();
    } else if (PlayerControl* control =
                   Player::Exists() ? Player::Instance()->CameraControl() : nullptr) {
      target = control->PlayerCamera();
    }
  }
  if (!target) {
    if (engine::SceneObject* named = engine::Scenes::Find(item.Target)) {
      target = &named->GetTransform();
    }
  }
  return target;
}

// Prefers the setup the character already knows and searches its object only when that is missing
// or of another kind. A FuseCharacterSetup takes the target through LookAtTrans, any other setup
// through StartLookAt; without an NPC, a target or a setup nobody starts looking.
void TimelinePlayer::StartLookAt(TimelineItemSetLookAt& item) {
  Core::Character* npc = item.NPC.Get();
  if (!npc) return;
  engine::Transform* target = LookTarget(item);
  if (!target) return;
  CharacterSetup* setup = npc->Setup();
  if (!setup) setup = npc->Owner().GetComponent<CharacterSetup>();
  auto* rig = dynamic_cast<FuseCharacterSetup*>(setup);
  if (!rig) rig = npc->Owner().GetComponent<FuseCharacterSetup>();
  if (rig) {
    rig->LookAtTrans(target, true);
    // Only on the learner's turn does the whole character turn as well.
    if (item.Target == "PlayerTurn" && setup) setup->StartLookAt(target);
  } else if (setup) {
    setup->StartLookAt(target);
  }
}

// An item that matches no branch, or whose character or player is missing, has no effect here but
// still runs through its duration and finishes.
void TimelinePlayer::OnStart(TimelineItem& item, DialogParser& parser) {
  if (auto* animation = dynamic_cast<TimelineItemPlayNPCAnimation*>(&item)) {
    Core::Character* npc = animation->NPC.Get();
    if (!npc) return;
    if (auto* tween = npc->Owner().GetComponent<::IKTween>()) {
      tween->Run(animation->AnimationName, false);
    }
  } else if (auto* callback = dynamic_cast<TimelineItemCallback*>(&item)) {
    TimelineOperations::Invoke(callback->Method);
  } else if (dynamic_cast<TimelineItemFadeIn*>(&item)) {
    PlayerControl* control = Player::Exists() ? Player::Instance()->CameraControl() : nullptr;
    if (Gui::Fader* fader = control ? control->Fader() : nullptr) {
      fader->FadeIn(item.Duration, "", nullptr, 0.0f, std::nullopt);
    }
  } else if (auto* camera = dynamic_cast<TimelineItemSetCameraPreset*>(&item)) {
    engine::Debug::Log("SETTING CAMERA: " + camera->CameraAngleName);
    // Presets always follow smoothly; the authored flag is not honoured yet.
    camera->SmoothFollow = true;
    // Zero is a valid authored time: -1 becomes 0.4, while 0 and 1.5 pass through unchanged.
    const float blend = camera->BlendTime < 0.0f ? kDefaultBlendTime : camera->BlendTime;
    CustomCameraControl::Instance().SetCustomCamera(camera->CameraAngleName,
                                                    parser.CurrentNpc.Get(), blend, true);
  } else if (auto* lookAt = dynamic_cast<TimelineItemSetLookAt*>(&item)) {
    StartLookAt(*lookAt);
  } else if (auto* facial = dynamic_cast<TimelineItemPlayNPCFacialAnimation*>(&item)) {
    StartFacialExpression(*facial);
  }
}

void TimelinePlayer::OnStop(TimelineItem& item) {
  // Only an expression is undone when its item ends. An animation, a fade, a camera preset or a
  // look started by an item carries on past it until something else replaces it, and the player
  // kinds have nothing to show.
  if (auto* facial = dynamic_cast<TimelineItemPlayNPCFacialAnimation*>(&item)) {
    StopFacialExpression(*facial);
  }
}

void TimelinePlayer::StartFacialExpression(TimelineItemPlayNPCFacialAnimation& item) {
  Core::Character* npc = item.NPC.Get();
  engine::Animator* animator =
      npc ? npc->Owner().GetComponentInChildren<engine::Animator>() : nullptr;
  // Stored even when null, so that the stop after a start without an animator does not reset one
  // remembered from an earlier run.
  item.animator = animator;
  if (!animator) return;
  animator->SetInteger(TimelineItemPlayNPCFacialAnimation::kParameter,
                       TimelineItemPlayNPCFacialAnimation::ExpressionCode(item.AnimationName));
}

void TimelinePlayer::StopFacialExpression(TimelineItemPlayNPCFacialAnimation& item) {
  engine::Animator* animator = item.animator.Get();
  if (!animator) return;
  // The item's code is worked out again from its name and compared with what is shown: a "Happy"
  // item (2) ending while "Sad" shows 3 leaves the 3 in place.
  const int code = TimelineItemPlayNPCFacialAnimation::ExpressionCode(item.AnimationName);
  // A later item's expression is left alone.
  if (animator->GetInteger(TimelineItemPlayNPCFacialAnimation::kParameter) == code) {
    animator->SetInteger(TimelineItemPlayNPCFacialAnimation::kParameter, 0);
  }
}

}  // namespace Core::Dialogs
