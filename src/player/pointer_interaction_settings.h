#pragma once

#include <map>
#include <string>

namespace Core {

// How much the input and interaction components log.
enum class InteractionTraceLevel { Off = 0, Error = 1, Warning = 2, Info = 3, Verbose = 4 };

// When a pointer interaction listener may pass its events on: its own switch and one per kind of
// event, the global switches, and the state of its named group. Groups are switched by name for
// every listener at once; the table and the global switches live for the whole process.
class PointerInteractionSettings {
 public:
  // Set once the group name has been found in, or added to, the table.
  bool groupNameRegistered = false;
  // Scene settings.
  bool enabled = true;
  bool pointerEnter = true;
  bool pointerExit = true;
  bool pointerUp = true;
  bool pointerDown = true;
  bool pointerClick = true;
  bool useInteractionDistance = false;
  float interactionDistance = 3;
  std::string groupingName = "Default";
  bool registerGroupingName = true;
  bool groupRegistrationState = true;
  bool ignoreGrouping = false;

  // Own switch, global switch, then the group unless grouping is ignored.
  bool Enabled();
  void SetEnabled(bool value) { enabled = value; }
  bool GroupEnabled() { return GetGroupEnabledState(*this); }
  const std::string& GroupName() const { return groupingName; }
  bool IgnoreGrouping() const { return ignoreGrouping; }
  void SetIgnoreGrouping(bool value) { ignoreGrouping = value; }
  bool UseInteractionDistance() const { return useInteractionDistance; }
  void SetUseInteractionDistance(bool value) { useInteractionDistance = value; }
  float InteractionDistance() const { return interactionDistance; }
  void SetInteractionDistance(float value) { interactionDistance = value; }

  // Each kind: its switch and Enabled together.
  bool PointerEnterEventEnabled() { return pointerEnter && Enabled(); }
  bool PointerExitEventEnabled() { return pointerExit && Enabled(); }
  bool PointerDownEventEnabled() { return pointerDown && Enabled(); }
  bool PointerUpEventEnabled() { return pointerUp && Enabled(); }
  bool PointerClickEventEnabled() { return pointerClick && Enabled(); }
  void SetPointerEnterEventEnabled(bool value) { pointerEnter = value; }
  void SetPointerExitEventEnabled(bool value) { pointerExit = value; }
  void SetPointerDownEventEnabled(bool value) { pointerDown = value; }
  void SetPointerUpEventEnabled(bool value) { pointerUp = value; }
  void SetPointerClickEventEnabled(bool value) { pointerClick = value; }

  // Run when the listener is created: the first record of a group fixes its initial state.
  void RegisterGrouping();

  static bool GloballyEnabled() { return s_globallyEnabled; }
  static void SetGloballyEnabled(bool value);
  static bool GloballyIgnoreGroups() { return s_globallyIgnoreGroups; }
  static void SetGloballyIgnoreGroups(bool value);

  static void EnableGrouping(const std::string& name) { SetGroupEnabledState(name, true); }
  static void DisableGrouping(const std::string& name) { SetGroupEnabledState(name, false); }
  static void SetGroupEnabledState(const std::string& name, bool enabled);
  // Throws std::out_of_range for a name not in the table.
  static bool GetGroupEnabledState(const std::string& name);
  static bool GetGroupEnabledState(PointerInteractionSettings& settings);
  static bool IsGroupNameRegistered(const std::string& name);

  // Forgets every group and resets both global switches (tests: the state outlives scenes).
  static void ResetForTests();

 private:
  static inline std::map<std::string, bool> s_interactionGroupStates;
  static inline bool s_globallyEnabled = true;
  static inline bool s_globallyIgnoreGroups = false;

  // The warning about an unregistered group is given once per record, not on every evaluation.
  bool warnedUnregistered_ = false;
};

}  // namespace Core
