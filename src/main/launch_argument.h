#pragma once

#include <optional>
#include <string>
#include <vector>

// The value of the first launch argument "<prefix><value>" with a value ("talk:9_MorningMeeting",
// "scene:Galley"); none without one. The prefix matches exactly, case included.
inline std::optional<std::string> LaunchArgumentValue(const std::vector<std::string>& arguments,
                                                      const std::string& prefix) {
  for (const std::string& argument : arguments) {
    if (argument.rfind(prefix, 0) != 0 || argument.size() == prefix.size()) continue;
    return argument.substr(prefix.size());
  }
  return std::nullopt;
}
