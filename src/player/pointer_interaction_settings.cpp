/*
 * Decides whether a pointer listener may act, from its own switch, two process-wide switches and a
 * shared table of group states keyed by name. A listener finds or adds its group's entry, either
 * through RegisterGrouping or on the first evaluation that gets as far as the group. Later
 * evaluations read the same entry, so one change by name reaches the whole group. Registration
 * leaves an existing entry alone, while SetGroupEnabledState overwrites it.
 */
#include "player/pointer_interaction_settings.h"

#include "app/log.h"
#include "engine/core/debug.h"

namespace Core {
namespace {

using Extension::Log;

Log::Creator Self() { return Log::Creator("Core.PointerInteractionSettings"); }

}  // namespace

bool PointerInteractionSettings::Enabled() {
  // The group comes last because looking it up can write to the table: a listener switched off
  // here neither registers its group nor uses up its one warning.
  if (!enabled || !s_globallyEnabled) return false;
  if (ignoreGrouping || s_globallyIgnoreGroups) return true;
  return GroupEnabled();
}

void PointerInteractionSettings::RegisterGrouping() {
  if (registerGroupingName && !groupNameRegistered && !groupingName.empty())
    GetGroupEnabledState(*this);
}

void PointerInteractionSettings::SetGloballyEnabled(bool value) {
  if (value == s_globallyEnabled) return;
  s_globallyEnabled = value;
  engine::Debug::Log(Log::Property(Self(), "GloballyEnabled", value));
}

void PointerInteractionSettings::SetGloballyIgnoreGroups(bool value) {
  if (value == s_globallyIgnoreGroups) return;
  s_globallyIgnoreGroups = value;
  engine::Debug::Log(Log::Property(Self(), "GloballyIgnoreGroups", value));
}

void PointerInteractionSettings::SetGroupEnabledState(const std::string& name, bool enabled) {
  auto it = s_interactionGroupStates.find(name);
  // A group may be switched before a listener registers it. Disabling an unknown name stores
  // false, and a listener registering later with groupRegistrationState true still gets false.
  if (it == s_interactionGroupStates.end()) {
    s_interactionGroupStates.emplace(name, enabled);
    return;
  }
  engine::Debug::Log(Log::MethodWithArguments(Self(), "SetGroupingEnabledState", {name, enabled}));
  it->second = enabled;
}

bool PointerInteractionSettings::GetGroupEnabledState(const std::string& name) {
  return s_interactionGroupStates.at(name);
}

bool PointerInteractionSettings::GetGroupEnabledState(PointerInteractionSettings& settings) {
  const std::string& name = settings.groupingName;
  if (settings.groupNameRegistered) {
    auto it = s_interactionGroupStates.find(name);
    if (it != s_interactionGroupStates.end()) return it->second;
    engine::Debug::LogError("Grouping name " + name + " marked as registered but no entry found");
    return false;
  }
  if (name.empty()) return true;
  if (auto it = s_interactionGroupStates.find(name); it != s_interactionGroupStates.end()) {
    settings.groupNameRegistered = true;
    return it->second;
  }
  // The failed lookup is not remembered, so the group starts to count as soon as another listener
  // or SetGroupEnabledState adds the name.
  if (!settings.registerGroupingName) {
    if (!settings.warnedUnregistered_) {
      settings.warnedUnregistered_ = true;
      engine::Debug::LogWarning("No group registered with name " + name +
                                " (yet) and this instance not configured to register.");
    }
    return false;
  }
  const bool state = settings.groupRegistrationState;
  s_interactionGroupStates.emplace(name, state);
  settings.groupNameRegistered = true;
  engine::Debug::Log(Log::Message(
      Self(), "Registered Interaction Grouping: " + name + " = " + (state ? "True" : "False"),
      engine::LogLevel::Message));
  return state;
}

bool PointerInteractionSettings::IsGroupNameRegistered(const std::string& name) {
  return s_interactionGroupStates.contains(name);
}

void PointerInteractionSettings::ResetForTests() {
  s_interactionGroupStates.clear();
  s_globallyEnabled = true;
  s_globallyIgnoreGroups = false;
}

}  // namespace Core
