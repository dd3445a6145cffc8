#pragma once

#include <string>
#include <vector>

#include "characters/property_bag.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Core {

class CharacterSetup;

// Gives a non-player character its behaviour: owns the character's property bag, relays its
// announced changes to the bus and holds the character still on request. The behaviour kernel
// itself is not part of this build; the agent keeps only whether it would tick.
class AIAgent : public engine::Component {
 public:
  AIAgent();
  // A copied agent is a new agent: a fresh, empty bag of its own and its own place in the list.
  AIAgent(const AIAgent& other);
  AIAgent& operator=(const AIAgent&) = delete;
  ~AIAgent() override;

  // Every living agent, in creation order.
  static const std::vector<AIAgent*>& AllAgents();
  // The one game-wide bag; it lives as long as the process and survives scene loads.
  static PropertyBag& GameProperties();

  PropertyBag& Properties() { return properties_; }
  const PropertyBag& Properties() const { return properties_; }

  // Stops walking through the rig on this object; an error line without one.
  void StopMoving();
  // The kernel stands still until ResumeBrain; neither call enters, leaves or resets a state.
  void PauseBrain();
  void ResumeBrain();
  bool IsBrainTicking() const { return brainTicking_; }

  // Addressing a bag by kind. There is no whole-number setter: whole numbers only change
  // through ModifyProperty. A kind outside the enumeration logs an error and stores nothing;
  // reads of it give the default.
  void SetProperty(GamePropertyType propertyType, const std::string& property,
                   const std::string& value);
  void SetProperty(GamePropertyType propertyType, const std::string& property, const char* value);
  void SetProperty(GamePropertyType propertyType, const std::string& property, float value);
  void SetProperty(GamePropertyType propertyType, const std::string& property, bool value);
  float GetFloatProperty(GamePropertyType propertyType, const std::string& property) const;
  std::string GetStringProperty(GamePropertyType propertyType, const std::string& property) const;
  int GetIntProperty(GamePropertyType propertyType, const std::string& property) const;
  bool GetBoolProperty(GamePropertyType propertyType, const std::string& property) const;

  // Relay of the bag's announced changes: PROPERTY_CHANGED_NPC with {character, name, value}.
  void OnPropertyModified(PropertyBag& sender, const PropertyModifiedEventArgs& e);

 protected:
  void Awake() override;

 private:
  void Subscribe();
  CharacterSetup* Rig();
  const PropertyBag* BagFor(GamePropertyType propertyType) const;
  PropertyBag* WritableBagFor(GamePropertyType propertyType, const std::string& property);

  PropertyBag properties_;
  // Looked up on this object; a rig added after the agent woke is found on first use.
  engine::Ref<CharacterSetup> characterSetup_;
  bool brainTicking_ = true;
};

}  // namespace Core
