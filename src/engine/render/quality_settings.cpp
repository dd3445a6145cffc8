#include "engine/render/quality_settings.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"

namespace engine {
namespace {

struct State {
  std::vector<std::string> names{"Low", "Medium", "High", "Ultra"};
  int level = 1;
  bool expensive = true;
  int changes = 0;
};

State& S() {
  static State state;
  return state;
}

const int kResetHook = Engine::AddResetHook([] { QualitySettings::Reset(); });

}  // namespace

const std::vector<std::string>& QualitySettings::names() { return S().names; }

void QualitySettings::SetNames(std::vector<std::string> names) {
  if (names.empty()) return;
  S().names = std::move(names);
  S().level = std::clamp(S().level, 0, static_cast<int>(S().names.size()) - 1);
}

int QualitySettings::GetQualityLevel() { return S().level; }

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
  S().level = std::clamp(level, 0, static_cast<int>(S().names.size()) - 1);
  S().expensive = applyExpensiveChanges;
  ++S().changes;
}

bool QualitySettings::lastChangeAppliedExpensiveChanges() { return S().expensive; }

int QualitySettings::changeCount() { return S().changes; }

void QualitySettings::Reset() {
  (void)kResetHook;
  S() = State{};
}

}  // namespace engine
