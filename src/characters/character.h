#pragma once

#include <memory>
#include <string>

#include "characters/i_interactable.h"
#include "characters/model.h"
#include "engine/core/object.h"

namespace Core {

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
  bool debug = true;
  engine::Ref<Core::Mindsets> mindsets;

  const std::string& Archetype() const { return archetypeName; }
  void SetArchetype(std::string value) { archetypeName = std::move(value); }
  Core::Mindsets* Mindsets() const { return mindsets.Get(); }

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
  std::string GetName() const override;
  std::string GetTypeName() const override { return archetypeName; }
  Character* GetCharacter() override { return this; }

 protected:
  void Awake() override;

 private:
  engine::Ref<CharacterSetup> setup_;
};

}  // namespace Core
