/*
 * Keeps named values in one map per type, so the overload chosen by the argument's type decides
 * which map is touched. Reads go through one shared lookup that leaves the maps alone, while
 * setters and additions create a missing name. Only the whole-number addition goes on to
 * OnPropertyModified, after the new sum is stored, so a handler that reads the bag already sees
 * it.
 */
#include "characters/property_bag.h"

#include <cstdint>
#include <utility>

namespace Core {

namespace {

// Uses find because operator[] would insert the missing name, after which HasInt or HasFloat would
// report it. The empty braces give 0, 0.0f, an empty string or false, depending on the map.
template <class Map>
typename Map::mapped_type Read(const Map& map, const std::string& name) {
  const auto found = map.find(name);
  return found == map.end() ? typename Map::mapped_type{} : found->second;
}

constexpr engine::EnumName<GamePropertyType> kGamePropertyTypeNames[] = {
    {GamePropertyType::Character, "Character"},
    {GamePropertyType::Player, "Player"},
    {GamePropertyType::Game, "Game"},
};

}  // namespace

// The argument's value is ignored; its type alone selects this overload. The span stays valid
// because the table has static storage.
std::span<const engine::EnumName<GamePropertyType>> EnumNames(GamePropertyType) {
  return kGamePropertyTypeNames;
}

int PropertyBag::GetInt(const std::string& name) const { return Read(intProperties_, name); }

float PropertyBag::GetFloat(const std::string& name) const { return Read(floatProperties_, name); }

std::string PropertyBag::GetString(const std::string& name) const {
  return Read(stringProperties_, name);
}

bool PropertyBag::GetBool(const std::string& name) const { return Read(boolProperties_, name); }

void PropertyBag::SetProperty(const std::string& name, int value) { intProperties_[name] = value; }

void PropertyBag::SetProperty(const std::string& name, float value) {
  floatProperties_[name] = value;
}

void PropertyBag::SetProperty(const std::string& name, const std::string& value) {
  stringProperties_[name] = value;
}

void PropertyBag::SetProperty(const std::string& name, const char* value) {
  // A null pointer becomes empty text, as std::string may not be built from null. The explicit
  // std::string also selects the text overload instead of calling this one again.
  SetProperty(name, std::string(value ? value : ""));
}

void PropertyBag::SetProperty(const std::string& name, bool value) {
  boolProperties_[name] = value;
}

void PropertyBag::ModifyProperty(const std::string& name, int value) {
  // operator[] starts a missing name at 0, so the sum is `value` itself. The sum wraps like a
  // 32-bit register instead of overflowing into undefined behaviour.
  int& stored = intProperties_[name];
  stored = static_cast<int>(static_cast<std::uint32_t>(stored) + static_cast<std::uint32_t>(value));
  // The std::any holds a copy typed int, so handlers must read it back with any_cast<int>.
  OnPropertyModified(name, std::any(stored));
}

void PropertyBag::ModifyProperty(const std::string& name, float value) {
  floatProperties_[name] += value;
}

void PropertyBag::ModifyProperty(const std::string& name, const std::string& value) {
  stringProperties_[name] += value;
}

void PropertyBag::ModifyProperty(const std::string& name, const char* value) {
  ModifyProperty(name, std::string(value ? value : ""));
}

void PropertyBag::OnPropertyModified(const std::string& name, std::any newValue) {
  if (PropertyModified.Empty()) return;
  // Lives only until Invoke returns, so a handler that wants the name or value later has to copy
  // it.
  const PropertyModifiedEventArgs args{name, std::move(newValue)};
  PropertyModified.Invoke(*this, args);
}

}  // namespace Core
