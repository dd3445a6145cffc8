/*
 * Carries out single story steps on the camera, the player, the characters and the sound. Names
 * are resolved to nodes, spots and characters through scenario_, and the work runs in callbacks
 * that receive what was found. A step that lacks what it needs does nothing, so the story can go
 * on to its next step.
 */
#include "game/scenarios/audit_steps.h"

#include "characters/character.h"
#include "characters/fuse_character_setup.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/autonome_npc_conversation.h"
#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/scenarios/scenario_base.h"
#include "player/custom_camera_control.h"
#include "player/player.h"

namespace {

using Record = CharacterGetter::TolvanCharacter;

// `step` only words the warning; callers test the result for null before they use it.
Core::CustomCameraControl* Camera(const char* step) {
  if (Core::CustomCameraControl::Exists()) return &Core::CustomCameraControl::Instance();
  engine::Debug::LogWarning(std::string("No camera control in the scene; skipped ") + step);
  return nullptr;
}

// The bone comes through the record's animator, so a missing animator and a missing head bone end
// in the same warning and a null result.
engine::Transform* HeadOf(Record& record, const std::string& whose) {
  engine::Animator* animator = record.Animator.Get();
  engine::Transform* head =
      animator ? animator->GetBoneTransform(engine::HumanBodyBones::Head) : nullptr;
  if (!head) engine::Debug::LogWarning(whose + " has no head; step skipped");
  return head;
}

}  // namespace

void AuditSteps::PlayerToKeepingHeight(const std::string& node) const {
  scenario_.WithNavNode(node, [&](engine::Transform& at) {
    if (Core::Player::Exists() && Core::Player::Instance()) {
      Core::Player::Instance()->Teleport(at, true);
    } else {
      engine::Debug::LogWarning("No player in the scene; skipped the move to " + node);
    }
  });
}

void AuditSteps::CameraTracksHead(const std::string& whose, float seconds) const {
  scenario_.WithCharacter(whose, [&](Record& record) {
    engine::Transform* head = HeadOf(record, whose);
    // The camera is asked for only once a head is found, so one failed step gives one warning, not
    // two.
    Core::CustomCameraControl* camera = head ? Camera("a camera track") : nullptr;
    if (camera) camera->TrackTransform(*head, seconds);
  });
}

void AuditSteps::CameraTrackBetween(const std::string& from, const std::string& to,
                                    const std::string& lookAt, float seconds) const {
  // All three lookups run before the test, so a step with several wrong names reports each of them
  // in one go.
  engine::Transform* start = scenario_.GetCamPosTransform(from);
  engine::Transform* end = scenario_.GetCamPosTransform(to);
  engine::Transform* target = scenario_.GetLookAtTransform(lookAt);
  if (!start || !end || !target) return;  // reported by the lookups
  if (Core::CustomCameraControl* camera = Camera("a tracking camera glide"))
    camera->MoveBetweenAndTrackTransform(*start, *end, *target, seconds, true);
}

void AuditSteps::CameraTrackTo(const std::string& to, const std::string& lookAt,
                               float seconds) const {
  engine::Transform* end = scenario_.GetCamPosTransform(to);
  engine::Transform* target = scenario_.GetLookAtTransform(lookAt);
  if (!end || !target) return;
  if (Core::CustomCameraControl* camera = Camera("a tracking camera move")) {
    // The same `seconds` serves both the move towards the spot and the turn towards the target.
    camera->MoveTo(*end, seconds, true, true);
    camera->TrackTransform(*target, seconds);
  }
}

void AuditSteps::ScaleTo(const std::string& who, float factor) const {
  scenario_.WithCharacter(who, [&](Record& record) {
    // The scale is set, not multiplied: calling this twice with 2 leaves the character at 2, not
    // 4.
    if (Core::Character* character = record.Character.Get())
      character->Owner().GetTransform().SetLocalScale({factor, factor, factor});
  });
}

void AuditSteps::HardHat(bool on) const {
  scenario_.WithCharacter("Captain", [&](Record& record) {
    engine::Transform* head = HeadOf(record, "Captain");
    if (!head) return;
    // The hat is searched for from the head bone's object, so it has to hang there in the
    // Captain's hierarchy.
    engine::SceneObject* hat = head->Owner().FindChild("HardHat");
    if (!hat) {
      engine::Debug::LogWarning("The Captain's head has no HardHat; hard hat skipped");
      return;
    }
    hat->SetActive(on);
  });
}

void AuditSteps::Ambience(const std::string& name, float fadeSeconds, float volume) const {
  Core::AudioManager::Instance().PlayAmbienceByname(name, true, fadeSeconds, volume);
}

void AuditSteps::StartLookAtSpot(const std::string& who, const std::string& target) const {
  // The target is resolved first; without it the character isn't looked up at all. The rig
  // receives a pointer to the target's transform, not a copy of its position.
  scenario_.WithLookAt(target, [&](engine::Transform& at) {
    scenario_.WithCharacter(who, [&](Record& record) {
      if (Core::FuseCharacterSetup* rig = record.FuseCharacterSetup.Get()) rig->StartLookAt(&at);
    });
  });
}

void AuditSteps::Conversation(Core::Dialogs::AutonomeNpcConversation* player,
                              const std::string& dialog, int node, bool inDialogPanel,
                              bool announced) const {
  if (!player) {
    engine::Debug::LogWarning("No conversation player; " + dialog + " node " +
                              std::to_string(node) + " skipped");
    return;
  }
  // The scenario's own character list is passed along, so the dialog is played among that cast
  // whichever player was given.
  player->PlayFromStart(dialog, scenario_.GetScenarioCharactersList(), false, node, inDialogPanel,
                        announced, false, false, false);
}
