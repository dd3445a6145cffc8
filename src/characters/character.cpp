/*
 * Keeps a character's readiness to talk, its forced dialog and its links to helper components.
 * Waking finds the rig, mindsets and icons, and starting lists the character with the hub
 * storyline when there is one. EnableDialog builds on SetCanTalk, which moves the canTalk flag and
 * the WANT_TO_TALK tag together, and then takes the dialog from the shared cache. DisableDialog
 * goes through the same setter, so the flag and the tag are cleared in one place.
 */
#include "characters/character.h"

#include "app/log.h"
#include "characters/character_icons.h"
#include "characters/character_setup.h"
#include "characters/lipsync_manager.h"
#include "characters/mindsets.h"
#include "characters/npc_tags.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/game_action_runner.h"
#include "dialogs/models/dialog.h"
#include "dialogs/storyline.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "foundation/extensions.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  auto builder = engine::TypeRegistry::Register<Character>("Core.Character");
  Model::SceneFields(builder.BaseType<Model>())
      .Field("archetypeName", &Character::archetypeName)
      .Field("icons",
             [](Character& c, const nlohmann::json& j) {
               // A reference that resolves to nothing leaves icons null, and Awake then searches
               // the character's children instead.
               c.icons = engine::SceneFile::ResolveRef(j)
                             ? engine::SceneFile::ResolveRef(j)->GetComponent<CharacterIcons>()
                             : nullptr;
             })
      .Field("debug", &Character::debug)
      .Field("canTalk", &Character::canTalk)
      .Field("canMakeEyeContact", &Character::canMakeEyeContact);
  return true;
}();

}  // namespace

void Character::Awake() {
  // Always looked up: a copied character must not keep the original's rig.
  setup_ = Extension::Extensions::GetOrAddComponent<CharacterSetup>(*this);
  // A reference that is already set is kept; only an empty one is searched for.
  if (!mindsets) mindsets = Owner().GetComponentInChildren<Core::Mindsets>(true);
  if (!icons) icons = Owner().GetComponentInChildren<CharacterIcons>(true);
}

void Character::Start() {
  Storyline* storyline = Storyline::HubStoryline();
  if (!storyline) {
    // Scenes without a hub (tests, tools) have no story to list the character in.
    engine::Debug::Log(GetName() + ": no storyline to register with", this);
    return;
  }
  storyline->RegisterCharacter(this);
}

bool Character::CanTalk() const { return canTalk || HasTag(NPCTags::WANT_TO_TALK); }

void Character::SetCanTalk(bool value) {
  canTalk = value;
  if (!value) {
    RemoveTag(NPCTags::WANT_TO_TALK);
    return;
  }
  // Repeated calls with true stop here, so the tag is added once and the log line below appears
  // only when the tag is new.
  if (HasTag(NPCTags::WANT_TO_TALK)) return;
  if (debug) {
    engine::Debug::Log("SETTING CANTALK ON: " + GetName() + " [" + archetypeName + "]", this);
  }
  Tags.emplace_back(NPCTags::WANT_TO_TALK);
}

void Character::EnableDialog(const std::string& dialogNameForOverride) {
  if (debug) {
    if (dialogNameForOverride.empty()) {
      engine::Debug::LogWarning(
          Extension::Log::MethodWarning(this, "EnabledDialog", "Argument string empty"), this);
    } else {
      engine::Debug::Log(Extension::Log::Method(this, "EnableDialog", {dialogNameForOverride}, ""),
                         this);
    }
  }
  // Talking is enabled before the name is looked at, so an empty or unknown name still leaves the
  // character ready to talk and keeps an earlier forced dialog.
  SetCanTalk(true);
  if (dialogNameForOverride.empty()) return;
  // A character may take its dialog before anything read the library (a kernel does when its
  // scene starts): read it now, as the dialog manager does before it starts a dialog by name.
  if (Dialogs::DialogCache::AllDialogs.empty()) Dialogs::DialogCache::LoadAllDialogs();
  std::shared_ptr<Dialogs::Models::Dialog> dialog =
      Dialogs::DialogCache::GetDialog(dialogNameForOverride);
  if (!dialog) return;
  // The actions need the dialog's Meta, so they run before the pointer is moved into
  // DialogForOverride; after that move the local is empty.
  Dialogs::GameActionRunner::Run(dialog->Meta.SpawnGameActions, Owner());
  DialogForOverride = std::move(dialog);
}

void Character::DisableDialog() { SetCanTalk(false); }

void Character::SetSetup(CharacterSetup* value) { setup_ = value; }

void Character::ProcessTag(const std::string& tagString) {
  if (Core::Mindsets* own = mindsets.Get()) own->ProcessDialogTag(tagString);
}

bool Character::IsTalking() const {
  const auto* lips = Owner().GetComponent<LipsyncManager>();
  return lips && lips->IsTalking();
}

std::string Character::GetName() const { return Owner().Name(); }

}  // namespace Core
