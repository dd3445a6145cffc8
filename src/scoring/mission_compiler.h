#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Core {

class Mission;

// Turns a mission script into missions: every unindented line names a mission, the indented
// lines under it are its objectives, and blank lines divide the objectives into phases. Lines
// whose trimmed text begins with "//" are comments. Each mission keeps its own script text in
// Raw (comments left out), so compiling Raw again gives a fresh copy.
class MissionCompiler {
 public:
  // Lines that cannot be compiled are skipped with a logged error; the rest still compile.
  static std::vector<std::shared_ptr<Mission>> Compile(const std::string& script);
};

}  // namespace Core
