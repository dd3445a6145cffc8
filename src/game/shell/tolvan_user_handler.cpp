#include "game/shell/tolvan_user_handler.h"

#include <memory>
#include <utility>

#include "app/js_mediator.h"
#include "backend/prefs/online_player_prefs.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/preferences.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/text/json.h"
#include "engine/web/legacy_web_request.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<TolvanUserHandler>("TolvanUserHandler");
  return true;
}();

}  // namespace

void TolvanUserHandler::InitMe() {
  engine::DontDestroyOnLoad(Owner());
  allLocalUserIDs_.clear();
  PopulateAllLocalUsers();
  CheckIfOnlineAndUpdate(false, "InitMe");
}

void TolvanUserHandler::PopulateAllLocalUsers() {
  if (!engine::Preferences::HasKey(kAllLocalUserIDsKey)) return;
  const std::string text = engine::Preferences::GetString(kAllLocalUserIDsKey);
  auto doc = engine::Json::Parse(text, kAllLocalUserIDsKey);
  std::vector<std::string> ids;
  bool readable = doc && doc->is_array();
  if (readable) {
    for (const auto& id : *doc) {
      if (!id.is_string()) {
        readable = false;
        break;
      }
      ids.push_back(id.get<std::string>());
    }
  }
  if (!readable) {
    // The list only answers UserAlreadyExists; the records themselves are not touched.
    engine::Debug::LogError(std::string("The device's ") + kAllLocalUserIDsKey +
                            " is no list of ids; starting an empty one");
    return;
  }
  allLocalUserIDs_ = std::move(ids);
}

bool TolvanUserHandler::UserAlreadyExists(const std::string& localUserID) const {
  for (const auto& id : allLocalUserIDs_) {
    if (id == localUserID) return true;
  }
  return false;
}

void TolvanUserHandler::AddToAllLocalUsers(const std::string& localUserID) {
  if (!UserAlreadyExists(localUserID)) allLocalUserIDs_.push_back(localUserID);
  WriteAllLocalUsers();
}

void TolvanUserHandler::WriteAllLocalUsers() const {
  engine::Preferences::SetString(kAllLocalUserIDsKey, nlohmann::json(allLocalUserIDs_).dump());
  engine::Preferences::Save();
}

void TolvanUserHandler::RemoveFromAllLocalUsers(const std::string& localUserID) {
  std::erase(allLocalUserIDs_, localUserID);
  WriteAllLocalUsers();
}

void TolvanUserHandler::CreateUser(const TolvanUser& user) {
  AddToAllLocalUsers(user.LocalUserID);
  SaveUser(user);
  CheckIfOnlineAndUpdate(false, "CreateUser");
}

void TolvanUserHandler::SaveCurrentUser() {
  if (!currentUser_) {
    engine::Debug::LogWarning("No current user to save");
    return;
  }
  currentUser_->UpdateHighScore();
  SaveUser(*currentUser_);
}

void TolvanUserHandler::SaveUser(const TolvanUser& user) {
  const std::int64_t userId = Core::JSMediator::UserDataId();
  if (userId == 0) {
    engine::Debug::LogError("No signed-in user: the user record " + user.LocalUserID +
                            " is not stored");
    return;
  }
  Core::Utilities::OnlinePlayerPrefs::SetString(std::to_string(userId), user.ToJsonText());
}

void TolvanUserHandler::CheckIfOnlineAndUpdate(bool /*createPlayThoughs*/,
                                               const std::string& from) {
  StartRoutine(TestConnection(), "TestConnection from " + from);
}

engine::Routine TolvanUserHandler::TestConnection() {
  isTestingConnection_ = true;
  if (serverUrl_.empty()) {
    isOnline_ = false;
    isTestingConnection_ = false;
    nextConnectionTestTime_ = engine::Time::time() + kProbeIntervalSeconds;
    engine::Debug::LogError("The score server is unreachable: no server address is set");
    co_return;
  }
  auto request = std::make_unique<engine::LegacyWebRequest>(serverUrl_ + kPingPath);
  double waited = 0;
  while (!request->IsDone()) {
    co_await engine::WaitForSeconds(kPollSeconds);
    waited += kPollSeconds;
    if (waited > kProbeAnswerSeconds && isTestingConnection_) {
      nextConnectionTestTime_ = engine::Time::time() + kProbeIntervalSeconds;
      isTestingConnection_ = false;
    }
  }
  const auto headers = request->ResponseHeaders();
  const auto status = headers.find("STATUS");
  isOnline_ = request->Error().empty() && status != headers.end() &&
              status->second.find("200") != std::string::npos;
  nextConnectionTestTime_ = engine::Time::time() + kProbeIntervalSeconds;
  isTestingConnection_ = false;
  if (!isOnline_) {
    engine::Debug::LogError("The score server is unreachable: " + request->Error());
  } else if (isTestUser_) {
    engine::Debug::LogError("Signed in as the test user");
  }
}
