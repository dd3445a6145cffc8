#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "foundation/highlander.h"
#include "game/shell/tolvan_high_score_panel.h"
#include "game/shell/tolvan_user.h"

// The older score service the user store's older routines speak to; the menu scene hands over
// its settings.
struct LegacyServiceSettings {
  std::string serverUrl;  // ends with "/"
  std::string companyName = "tolvan";
  int scheduleId = 91;
  std::string language = "norwegian";
  // The contact address the registration request carries.
  std::string contactAddress;
};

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
  static constexpr const char* kHighScoreListKey = "HighScoreListFromServer";

  using LegacySettings = LegacyServiceSettings;
  enum class RegisterResponse { Failure = 0, AlreadyExists = 1, NewUserRegistered = 2 };
  // (response, responseInfo, e-mail, user info)
  using RegisterCallback = std::function<void(
      RegisterResponse, const std::string&, const std::string&, const std::optional<std::string>&)>;
  // Attempts and waits of the older session protocol.
  static constexpr int kCreateAttempts = 8;
  static constexpr int kCreateAnswerSeconds = 30;
  static constexpr double kCreateGiveUpSeconds = 5;
  static constexpr int kCloseAttempts = 10;
  static constexpr int kCloseAnswerSeconds = 5;

  TolvanUser* CurrentUser() const { return currentUser_.get(); }
  void SetCurrentUser(std::unique_ptr<TolvanUser> user) { currentUser_ = std::move(user); }
  bool isTestUser() const { return isTestUser_; }
  void SetIsTestUser(bool value) { isTestUser_ = value; }
  const std::vector<std::string>& AllLocalUserIDs() const { return allLocalUserIDs_; }
  bool IsOnline() const { return isOnline_; }

  // The older score service's root that the reachability probe asks ("sim/ping" below it); the
  // menu scene sets it from its own settings.
  static void SetServerUrl(std::string url) { legacy_.serverUrl = std::move(url); }
  static const std::string& ServerUrl() { return legacy_.serverUrl; }
  static void SetLegacySettings(LegacySettings settings) { legacy_ = std::move(settings); }
  static const LegacySettings& Legacy() { return legacy_; }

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
  // Empties the list in memory only; the device's copy is the caller's to delete.
  void ClearAllLocalUserIDs() { allLocalUserIDs_.clear(); }
  void CheckIfOnlineAndUpdate(bool createPlayThoughs, const std::string& from);

  bool IsTransient() const override { return false; }

  // Older routines from the time when user records lived in the device preferences (under the
  // user id or an e-mail address) and playthroughs went to the older session protocol.
  // Loads the synced preferences of `userId` and takes the signed-in user's record from them.
  engine::Routine LoadUser(std::int64_t userId);
  // Takes the signed-in user's record from the device and counts a login, or creates one.
  void LoadUserOld(const std::string& localUserID);
  // The device records of the listed local users; ids without a readable record are left out.
  std::vector<TolvanUser> GetAllUsers() const;
  // The leaderboard's last list as it was kept on the device; empty when none is kept.
  std::vector<TolvanHighScorePanel::HighScorePair> GetHighScoreListFromPrefs() const;
  // Reports the device record kept under `email` through the older session protocol: open a
  // playthrough, save its score, close it, store the record's data.
  engine::Routine CreatePlaythroughFor(std::string email);
  // Registers a user with the older account service; the callback learns the outcome.
  engine::Routine DoRegisterUser(std::string name, std::string email,
                                 RegisterCallback registerCallback);
  // What the handler does with a registration's outcome: an existing user's id is asked for,
  // a new one's is taken from the reply; either goes into the device record under `email`.
  void RegisterCallBack(RegisterResponse response, const std::string& responseInfo,
                        const std::string& email, const std::optional<std::string>& userInfo);
  // Keeps the leaderboard's last list on the device.
  void SaveGlobalListLocally();

 private:
  // Under the signed-in user's id, whatever record is passed. Without a signed-in user (id 0)
  // nothing is written: that key would hand this record to every later unknown user.
  void SaveUser(const TolvanUser& user);
  engine::Routine TestConnection();
  void WriteAllLocalUsers() const;
  engine::Routine GetUserId(std::string email);
  // Sets the id of the device record under `email` and stores it back there.
  void StoreUserIdFor(const std::string& email, std::int64_t userId);
  // The device record under `key`; none (logged) when there is none or it does not read.
  std::optional<TolvanUser> DeviceRecord(const std::string& key) const;
  // Writes the record back to the device under `key`.
  static void StoreDeviceRecord(const std::string& key, const TolvanUser& user);

  static inline LegacySettings legacy_;

  std::unique_ptr<TolvanUser> currentUser_;
  bool isTestUser_ = false;
  std::vector<std::string> allLocalUserIDs_;
  bool isOnline_ = false;
  bool isTestingConnection_ = false;
  double nextConnectionTestTime_ = 0;
};
