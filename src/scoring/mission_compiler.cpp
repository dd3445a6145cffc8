#include "scoring/mission_compiler.h"

#include "engine/core/debug.h"
#include "scoring/mission.h"
#include "scoring/mission_objective.h"
#include "scoring/objective_compiler.h"

namespace Core {

std::vector<std::shared_ptr<Mission>> MissionCompiler::Compile(const std::string& script) {
  std::vector<std::shared_ptr<Mission>> missions;
  std::shared_ptr<Mission> currentMission;
  bool shouldAddPhase = false;
  std::size_t start = 0;
  while (start <= script.size()) {
    auto end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    const std::string line = script.substr(start, end - start);
    const bool lastLine = end == script.size();
    start = end + 1;

    const std::string trimmed = TrimMissionText(line);
    if (trimmed.rfind("//", 0) == 0) {
      // A comment, indented or not; kept in no mission's text.
    } else if (trimmed.empty()) {
      shouldAddPhase = true;
      // The final piece after a closing line feed is not a line of its own.
      if (currentMission && !lastLine) currentMission->Raw += line + '\n';
    } else if (line.front() != '\t' && line.front() != ' ') {
      currentMission = std::make_shared<Mission>(trimmed, line + '\n');
      missions.push_back(currentMission);
      shouldAddPhase = true;
    } else if (!currentMission) {
      engine::Debug::LogError("Mission objective line before any mission line skipped: " + trimmed);
    } else {
      if (shouldAddPhase) {
        currentMission->AddPhase();
        shouldAddPhase = false;
      }
      currentMission->Raw += line + '\n';
      ObjectiveData data;
      if (ObjectiveCompiler(trimmed).TryCompile(data)) {
        // An unknown type leaves an empty slot, which the phase reports when it begins.
        currentMission->CurrentPhase->Objectives.push_back(
            MissionObjective::Factory(currentMission.get(), data));
      }
    }
    if (lastLine) break;
  }
  return missions;
}

}  // namespace Core
