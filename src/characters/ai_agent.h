#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "characters/property_bag.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Core {

class AIKernel;
class CharacterSetup;

// Gives a non-player character its behaviour: owns the character's property bag, relays its
// announced changes to the bus and holds the character still on request. It runs a private copy
// of the behaviour kernel named by `brainName` (none: the character stands idle).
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

  // The kernel named in the scene; the private copy is taken when the agent starts.
  std::string brainName;
  // When set, `debugInfo` shows the running states after every kernel tick.
  bool debug = false;
  std::string debugInfo;
  AIKernel* Brain() const { return brain_.get(); }

  // Named events of the kernel. `owner` groups listeners so that their owner can take them all
  // off at once when it goes.
  using EventListener = std::function<void(const std::string& eventName)>;
  void AddEventListener(const std::string& eventName, EventListener listener,
                        const void* owner = nullptr);
  void RemoveEventListeners(const void* owner);
  // Calls the listeners of the name in registration order; a name without listeners does nothing.
  void FireEvent(const std::string& eventName);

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
  void Start() override;
  void Update() override;

 private:
  void Subscribe();
  CharacterSetup* Rig();
  const PropertyBag* BagFor(GamePropertyType propertyType) const;
  PropertyBag* WritableBagFor(GamePropertyType propertyType, const std::string& property);

  PropertyBag properties_;
  // Looked up on this object; a rig added after the agent woke is found on first use.
  engine::Ref<CharacterSetup> characterSetup_;
  bool brainTicking_ = true;
  struct Listener {
    const void* owner;
    EventListener call;
  };
  // Declared before the kernel, so the kernel's listeners are still there when it goes.
  std::map<std::string, std::vector<Listener>> listeners_;
  std::unique_ptr<AIKernel> brain_;
};

}  // namespace Core
