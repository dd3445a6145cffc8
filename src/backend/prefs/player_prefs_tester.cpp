#include "backend/prefs/player_prefs_tester.h"

#include "engine/core/debug.h"
#include "engine/core/preferences.h"
#include "engine/core/type_registry.h"
#include "engine/text/json.h"

namespace Core::Utilities {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<PlayerPrefsTester>("Core.Utilities.PlayerPrefsTester")
      .Field("test", &PlayerPrefsTester::test)
      .Field("KeyToTest", &PlayerPrefsTester::KeyToTest)
      .Field("userId", &PlayerPrefsTester::userId);
  return true;
}();

}  // namespace

void PlayerPrefsTester::Update() {
  if (!test) return;
  const std::string key = "OnlinePrefsBackup" + userId;
  const std::string raw = engine::Preferences::GetString(key);
  // Read as a tag set only to show that it parses; a bad backup is named in the log.
  if (!raw.empty()) {
    auto parsed = engine::Json::Parse(raw, key);
    if (!parsed) engine::Debug::LogWarning(parsed.Error());
  }
  engine::Debug::Log(raw);
  test = false;
}

}  // namespace Core::Utilities
