#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace Core::ConsoleSystem {

// Settings of the developer tools: the code that unlocks the debug console and how many log
// records the in-game log viewers keep. They live in "config/console.json" below the content
// folder, so a build changes the code without a code change. There is no built-in unlock code: a
// missing file or value leaves it empty, and an empty code unlocks nothing.
struct ConsoleSettings {
  static constexpr const char* kRelativePath = "config/console.json";
  static constexpr std::size_t kDefaultMaxLogRecords = 5000;

  std::string unlockCode;
  // The log viewers keep the newest this many records (at least 1).
  std::size_t maxLogRecords = kDefaultMaxLogRecords;

  static ConsoleSettings Load();
  static ConsoleSettings LoadFrom(const std::filesystem::path& path);
  // `source` names the document in log lines; the unlock code is never logged.
  static ConsoleSettings Parse(std::string_view json, std::string_view source);

  // Read once from the content folder and kept. While the file is being read (it may log, and
  // the log viewers ask for the record limit) the defaults answer.
  static const ConsoleSettings& Current();
  // Replaces the kept settings (tests, and tools that configure the console in code).
  static void SetCurrent(ConsoleSettings settings);
  // Forgets the kept settings; the next Current() reads the file again.
  static void Reset();
};

}  // namespace Core::ConsoleSystem
