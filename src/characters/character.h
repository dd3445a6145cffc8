#pragma once

#include <memory>
#include <string>

#include "characters/i_interactable.h"
#include "characters/model.h"
#include "engine/core/object.h"

namespace Core {

class CharacterIcons;
class CharacterSetup;
class Mindsets;
namespace Dialogs {
class DialogFrame;
namespace Models {
class Dialog;
}
}  // namespace Dialogs

// A non-player character: a person with an archetype (matched against the NPC names of dialog
// nodes), mood values and an optional dialog forced for it. Its rig is the CharacterSetup on the
// same object, added when the character wakes without one.
class Character : public Model, public IInteractable {
 public:
  // Scene settings.
  std::string archetypeName;
  engine::Ref<CharacterIcons> icons;
  bool debug = true;
  bool canTalk = false;
  bool canMakeEyeContact = true;
  engine::Ref<Core::Mindsets> mindsets;

  const std::string& Archetype() const { return archetypeName; }
  void SetArchetype(std::string value) { archetypeName = std::move(value); }
  CharacterIcons* Icons() const { return icons.Get(); }
  Core::Mindsets* Mindsets() const { return mindsets.Get(); }
  bool CanMakeEyeContact() const { return canMakeEyeContact; }
  void SetCanMakeEyeContact(bool value) { canMakeEyeContact = value; }

  // True when the flag is set or the character carries the tag "WantToTalk"; setting it adds or
  // removes that tag, so the two never disagree.
  bool CanTalk() const;
  void SetCanTalk(bool value);
  // Lets the character be talked to; a known dialog name also forces that dialog for it, after
  // its spawn actions have run on this character. An unknown name forces nothing.
  void EnableDialog(const std::string& dialogNameForOverride);
  // The forced dialog stays for the next EnableDialog to replace.
  void DisableDialog();

  std::shared_ptr<Dialogs::Models::Dialog> DialogForOverride;
  // The conversation this character takes part in; set and cleared by the dialog runner.
  std::shared_ptr<Dialogs::DialogFrame> CurrentDialogFrame;

  float HighLodLimit = 0.0f;
  float MediumLodLimit = 0.0f;
  float LowLodLimit = 0.0f;
  float StaticLodLimit = 0.0f;

  // The rig; null before the character has woken.
  CharacterSetup* Setup() const { return setup_.Get(); }
  void SetSetup(CharacterSetup* value);

  // Hands a dialog tag to the character's mindsets; nothing without them.
  void ProcessTag(const std::string& tagString);
  // The voice is playing: the lip-sync on this object says so; false without one.
  bool IsTalking() const;
  std::string GetName() const override;
  std::string GetTypeName() const override { return archetypeName; }
  Character* GetCharacter() override { return this; }

 protected:
  void Awake() override;
  // Joins the hub's storyline, which lists the characters of the scene.
  void Start() override;

 private:
  engine::Ref<CharacterSetup> setup_;
};

}  // namespace Core
