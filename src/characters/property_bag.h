#pragma once

#include <any>
#include <map>
#include <span>
#include <string>

#include "engine/core/event.h"
#include "engine/text/enum_names.h"

namespace Core {

class PropertyBag;

// What an announced change carries: the property's name and its new value (an int here).
struct PropertyModifiedEventArgs {
  std::string Name;
  std::any Value;
};

// Which bag a behaviour element means. Written by name in behaviour XML.
enum class GamePropertyType : int { Character = 0, Player = 1, Game = 2 };
// The names behaviour XML uses, matched exactly.
std::span<const engine::EnumName<GamePropertyType>> EnumNames(GamePropertyType);

// Named values of four independent types for one holder (a character's agent, the learner or
// the game). A name may stand in several maps with unrelated values; names are case-sensitive
// and never removed. Only adding to a whole-number property is announced.
class PropertyBag {
 public:
  // Handlers get the bag as sender; they run in subscription order inside ModifyProperty.
  engine::Event<PropertyBag&, const PropertyModifiedEventArgs&> PropertyModified;

  // A missing name gives the type's default and inserts nothing.
  int GetInt(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  std::string GetString(const std::string& name) const;
  bool GetBool(const std::string& name) const;
  // Whether the decimal or whole-number map holds the name.
  bool HasFloat(const std::string& name) const { return floatProperties_.contains(name); }
  bool HasInt(const std::string& name) const { return intProperties_.contains(name); }

  // Insert or overwrite; announces nothing.
  void SetProperty(const std::string& name, int value);
  void SetProperty(const std::string& name, float value);
  void SetProperty(const std::string& name, const std::string& value);
  // Without this a string literal would pick the bool form.
  void SetProperty(const std::string& name, const char* value);
  void SetProperty(const std::string& name, bool value);

  // Adds to the stored value (or starts at `value`) and announces the new value, also for 0.
  void ModifyProperty(const std::string& name, int value);
  // Adds to the decimal property; announces nothing.
  void ModifyProperty(const std::string& name, float value);
  // Appends to the text property without a separator; announces nothing.
  void ModifyProperty(const std::string& name, const std::string& value);
  void ModifyProperty(const std::string& name, const char* value);

  // Raises PropertyModified when it has handlers.
  void OnPropertyModified(const std::string& name, std::any newValue);

 private:
  std::map<std::string, int> intProperties_;
  std::map<std::string, float> floatProperties_;
  std::map<std::string, std::string> stringProperties_;
  std::map<std::string, bool> boolProperties_;
};

}  // namespace Core
