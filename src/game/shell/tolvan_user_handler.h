#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "foundation/highlander.h"
#include "game/shell/tolvan_user.h"

// The game's user store: holds the signed-in learner's record while the menu scene and the game
// scene run, writes it into the server-synced preferences under the signed-in user's id, and keeps
// on the device the list of user ids that have used it. Survives scene loads.
class TolvanUserHandler : public Core::Utilities::Highlander<TolvanUserHandler> {
 public:
  static constexpr const char* kAllLocalUserIDsKey = "AllLocalUserIDs";
  static constexpr const char* kPingPath = "sim/ping";
  static constexpr double kPollSeconds = 0.05;
  static constexpr double kProbeAnswerSeconds = 8.0;
  static constexpr double kProbeIntervalSeconds = 10.0;

  TolvanUser* CurrentUser() const { return currentUser_.get(); }
  void SetCurrentUser(std::unique_ptr<TolvanUser> user) { currentUser_ = std::move(user); }
  bool isTestUser() const { return isTestUser_; }
  void SetIsTestUser(bool value) { isTestUser_ = value; }
  const std::vector<std::string>& AllLocalUserIDs() const { return allLocalUserIDs_; }
  bool IsOnline() const { return isOnline_; }

  // The older score service's root that the reachability probe asks ("sim/ping" below it); the
  // menu scene sets it from its own settings.
  static void SetServerUrl(std::string url) { serverUrl_ = std::move(url); }
  static const std::string& ServerUrl() { return serverUrl_; }

  // Once, by the menu scene: survive scene loads, read the device's user list, probe the server.
  void InitMe();
  // Registers the record's id on this device, stores the record, probes the server. The caller
  // makes it current.
  void CreateUser(const TolvanUser& user);
  // Raises the current record's high score, then stores it; without a record only logs.
  void SaveCurrentUser();
  bool UserAlreadyExists(const std::string& localUserID) const;
  // Adds the id when new and writes the whole list to the device at once.
  void AddToAllLocalUsers(const std::string& localUserID);
  // Drops the id and writes the whole list to the device at once.
  void RemoveFromAllLocalUsers(const std::string& localUserID);
  void PopulateAllLocalUsers();
  void CheckIfOnlineAndUpdate(bool createPlayThoughs, const std::string& from);

  bool IsTransient() const override { return false; }

 private:
  // Under the signed-in user's id, whatever record is passed. Without a signed-in user (id 0)
  // nothing is written: that key would hand this record to every later unknown user.
  void SaveUser(const TolvanUser& user);
  engine::Routine TestConnection();
  void WriteAllLocalUsers() const;

  static inline std::string serverUrl_;

  std::unique_ptr<TolvanUser> currentUser_;
  bool isTestUser_ = false;
  std::vector<std::string> allLocalUserIDs_;
  bool isOnline_ = false;
  bool isTestingConnection_ = false;
  double nextConnectionTestTime_ = 0;
};
