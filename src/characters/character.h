#pragma once

#include <memory>
#include <string>

#include "characters/model.h"
#include "engine/core/object.h"

namespace Core {

class Mindsets;
namespace Dialogs {
class DialogFrame;
namespace Models {
class Dialog;
}
}  // namespace Dialogs

// A non-player character: a person with an archetype (matched against the NPC names of dialog
// nodes), mood values and an optional dialog forced for it.
class Character : public Model {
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

  // Hands a dialog tag to the character's mindsets; nothing without them.
  void ProcessTag(const std::string& tagString);
  virtual std::string GetName() const;
  virtual std::string GetTypeName() const { return archetypeName; }
  virtual Character* GetCharacter() { return this; }

 protected:
  void Awake() override;
};

}  // namespace Core
