#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "foundation/highlander.h"

namespace engine {
class SceneObject;
namespace ui {
class DeviceKeyboard;
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

class Scale3DByRectTransform;
class SimpleVRKeyboard;
class TolvanUser;
struct LocalUserSettings;

// The menu scene's controller. When the scene starts it keeps the playthrough reports flowing,
// loads the signed-in learner's record from the server-synced preferences (or makes a new one)
// and leads through the disclaimer, the start screen, the choice of game and the confirmation
// before a running game is replaced; a game start fades in the loading image and loads the game
// scene. The screens are supervised panels; the logo and the globe move between numbered
// positions as the screens change. Transient: a newly loaded menu scene's instance takes over.
class TolvanLoginScreen : public Core::Utilities::Highlander<TolvanLoginScreen> {
 public:
  static constexpr const char* kGameScene = "Tolvan_Rubex";
  static constexpr const char* kMenuAmbience = "menuloop";
  static constexpr const char* kGlobeMoveEffect = "globemove";
  static constexpr const char* kHomeLocation = "NorthAtlantic";
  static constexpr const char* kShowDisclaimerKey = "ShowDisclaimer";
  static constexpr float kAmbienceFadeSeconds = 10;
  static constexpr float kStartFadeSeconds = 2;
  static constexpr double kReportIntervalSeconds = 1;
  static constexpr int kScoreRefreshCount = 20;
  static constexpr double kScoreRefreshSeconds = 0.1;

  // Scene references.
  engine::Ref<engine::SceneObject> loadingScreen;  // full-screen image, shown on a game start
  engine::Ref<engine::ui::Text> serverText;        // where the content came from
  engine::Ref<engine::SceneObject> continueButtonObject;
  engine::Ref<Scale3DByRectTransform> globeScaler;
  engine::Ref<engine::ui::Text> startScreenScoreText;
  engine::Ref<engine::SceneObject> startScreenStars;  // its children's images are the stars

  // The input fields of the older local screens (device password, admin, e-mail login and
  // registration); the start screen empties them.
  engine::Ref<engine::ui::InputField> devicePasswordField;
  engine::Ref<engine::ui::InputField> adminPasswordField;
  engine::Ref<engine::ui::InputField> newDevicePasswordField;
  engine::Ref<engine::ui::InputField> confirmNewDevicePasswordField;
  engine::Ref<engine::ui::InputField> emailField;
  engine::Ref<engine::ui::InputField> emailFieldReg;
  engine::Ref<engine::ui::InputField> emailVerifyReg;
  engine::Ref<engine::ui::InputField> firstNameReg;
  engine::Ref<engine::ui::InputField> lastNameReg;
  // The menu's on-screen keyboard; the scene wires its keys to a field.
  engine::Ref<SimpleVRKeyboard> vrKeyboard;

  // The older local screens' passwords and test address. They come from the local-user
  // settings (LocalUserSettings) when the menu starts, never from the scene; an empty password
  // switches its feature off. The device password's first value gives way to the one the device
  // stores under kDevicePasswordKey, encrypted with the local-data cipher.
  static constexpr const char* kDevicePasswordKey = "version";
  std::string devicePassword;
  std::string adminPassword;
  std::string deletePrefsPassword;
  std::string brisdalPassword;
  std::string testUserEmail;

  // Settings of the older score service; the user store's older routines read them. The session
  // settings' "scoreServiceRoot", when given, replaces the scene's `ServerUrl` as the menu starts.
  std::string ServerUrl;
  std::string CompanyName = "tolvan";
  std::string ModuleName = "DOVEK Insight";
  int CompanyId = 23;
  int ScheduleId = 91;
  std::string Language = "norwegian";

  // The login scene's place in the build list, where a wiped user goes. The sign-in is first in
  // the build list (see docs/architecture.md), so a wiped learner lands on the login page and not
  // on the start-up content with the old session still held.
  int loginSceneBuildIndex = 0;
  // Unscaled seconds after which a user record that has not loaded is reported (the menu goes on
  // waiting for it).
  double userDataTimeoutSeconds = 30;

  // UI entries.
  void OnDisclaimerContinueClicked();
  void OnPlayButtonClicked();
  void OnLocationButtonClicked(const std::string& location);
  void GoToSavedGames(const std::string& rightText);
  void OnStartNewGameButtonClicked();
  void OnStartNewGameButtonConfirmClicked();
  void OnBackToStartScreen();
  void OnContinueGameButtonClicked();
  // Forgets the remembered sign-in and quits; the next start opens the web sign-in.
  void OnLogOutButtonClicked();
  void QuitGame();
  void SavePrefs();
  // Wipes the signed-in learner: the record on the platform, and on the device whatever belongs
  // to this learner (remembered sign-in, ids, the record's backup, own settings). Other learners'
  // data and the pending offline reports stay. Then back to the login scene.
  void EraseUser();

  // The older local screens: a device password screen leads to the e-mail login screen (or,
  // with the maker password, signs in the test user); the admin screen changes the device
  // password or wipes the device's local-user data; the registration screen registers the
  // signed-in user as a local user.
  void OnPasswordLoginClicked();
  void OnAdminButtonClicked();
  void OnNewDevicePasswordSubmitButtonClicked();
  void OnBackToPasswordLoginClicked();
  void OnLoginButtonClicked();
  void OnRegisterButtonClicked();
  void GoToRegister();
  // Loads the login scene.
  void GoToWebLogin();
  void GoToPassword();
  void GoToAdmin();
  void GoToLogin();
  // Takes the device's stored password, or stores the first value when the device has none.
  void GetDevicePassword();
  // Wipes the device's preferences but for what has not reached the platform yet (the offline
  // playthrough report and the synced preferences' device copies), and empties the user store's
  // list of local users.
  void DeletePrefs();
  void ApplyLocalUserSettings(const LocalUserSettings& settings);
  // The device keyboard the admin screen opened; none before.
  const std::shared_ptr<engine::ui::DeviceKeyboard>& AdminKeyboard() const {
    return adminKeyboard_;
  }

  // Fades in the loading image, then loads the game scene alone.
  void StartTheGame();
  // Empties the older screens' input fields.
  void ClearAllFields();

  // What the start screen shows: the leaderboard's score for the learner, else the stored high
  // score of `user`, else -1.
  static int ScoreToShow(const TolvanUser* user);
  bool GameStarting() const { return gameStarting_; }

  void OnStart() override;
  void OnOnDestroy() override;

 private:
  engine::Routine ReportRoutine();
  engine::Routine CheckOfflinePlaythroughs();
  engine::Routine ScoreRefreshRoutine();
  engine::Routine UserRoutine();

  void RefreshScore();
  void ShowScore(int score);
  void GoToDisclaimer();
  // False when there is no current user and the start screen is not built.
  bool GoToStartScreen();
  void ShowConfirmNewGame();
  void UpdateContinueButton();
  void NewGame();
  // Makes the savegame to play current, then starts the game; without a record only logs.
  void StartWith(void (TolvanUser::*chooseSavegame)(), const char* what);
  TolvanUser* CurrentUser() const;
  // Keeps the device password under kDevicePasswordKey, encrypted, and writes the preferences.
  static void StoreDevicePassword(const std::string& password);

  bool gameStarting_ = false;
  std::shared_ptr<engine::ui::DeviceKeyboard> adminKeyboard_;
};
