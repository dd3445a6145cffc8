#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "foundation/bool_observable.h"
#include "foundation/float_observable.h"
#include "foundation/string_observable.h"
#include "login/login_screen_base.h"

namespace engine::ui {
class InputField;
}

namespace Core {

// The older portal sign-in screen, the view model of a login scene. The learner types a user name
// and a password; the portal's account service answers with the session, the credentials are
// remembered on the device, the session's content texts come from the data service, a schedule
// the module requires is checked, a playthrough is opened through the older session protocol and
// the next scene loads. A connection test runs at start and every 10 s while the portal cannot be
// reached; meanwhile the login button may start an offline game instead. A login whose password
// equals the user name must set a new password first; the login-details panel asks the data
// service to reset a forgotten password. A playthrough played offline is reported at login.
class LoginScreen : public LoginScreenBase {
 public:
  enum class ButtonState { LogIn = 0, Offline = 1 };
  using ResetPasswordCallback = std::function<void(bool success, const std::string& message)>;

  static constexpr double kPingPollSeconds = 0.05;
  static constexpr double kPingAnswerSeconds = 8;
  static constexpr double kConnectionTestInterval = 10;
  static constexpr int kPlaythroughAttempts = 8;
  static constexpr double kPlaythroughAttemptSeconds = 30;
  static constexpr double kOfflineStartAttemptSeconds = 10;
  // The requests have no time-out of their own; the screen gives up on an answer after this.
  static constexpr double kAnswerLimitSeconds = 30;
  // A required content item is asked for this many times, a second apart and more, before the
  // login gives up; an optional one five times.
  static constexpr int kRequiredItemAttempts = 10;
  static constexpr int kOptionalItemAttempts = 5;
  static constexpr double kRequirementQuitSeconds = 10;

  static constexpr const char* kOfflineSentence = "Du må være tilkoblet Internett for å spille";
  static constexpr const char* kUnfinishedSchedule = "Du må spille ferdig ";

  LoginScreen();

  // Set in the scene editor.
  engine::Ref<engine::ui::InputField> username;
  engine::Ref<engine::ui::InputField> password;
  engine::Ref<engine::ui::InputField> passwordResetInput;
  engine::Ref<engine::ui::InputField> passwordResetRepeatInput;
  engine::Ref<engine::ui::InputField> loginDetailsInput;
  bool downloadGameDescription = true;
  bool supportOfflinePlaythroughs = false;
  std::string nextSceneNameOverride;
  // The portal's web address ending in "/" ("sim/ping", "account/..."); the score service's root
  // when empty.
  std::string portalWebRoot;
  // When true the credentials are not remembered.
  bool autoLogin = false;

  // Observables the view binds by name.
  bool ShowLoginPanel() const { return showLoginPanel_.Value(); }
  bool EnableLoginButton() const { return enableLoginButton_.Value(); }
  bool EnableResetPasswordButton() const { return enableResetPasswordButton_.Value(); }
  float ProgressFill() const { return progressFill_.Value(); }
  bool ShowDownloadPanel() const { return showDownloadPanel_.Value(); }
  bool ShowPasswordPanel() const { return showPasswordPanel_.Value(); }
  bool ShowGetLoginDetailsPanel() const { return showGetLoginDetailsPanel_.Value(); }
  bool EnableGetLoginDetailsButton() const { return enableGetLoginDetailsButton_.Value(); }
  bool ShowFeedback() const { return showFeedback_.Value(); }
  std::string LoginText() const { return loginText_.Value(); }
  std::string FeedbackText() const { return feedbackText_.Value(); }
  std::string DownloadText() const { return downloadText_.Value(); }
  std::string PercentText() const { return percentText_.Value(); }
  bool SupportsForgottenPassword() const { return supportsForgottenPassword_.Value(); }

  bool IsOffline() const { return isOffline_; }
  void SetIsOffline(bool value) { isOffline_ = value; }
  ButtonState CurrentButtonState() const { return buttonState_; }
  bool ReadyToPlay() const { return readyToPlay_; }
  bool PasswordReset() const { return passwordReset_; }
  bool IsTestingConnection() const { return isTestingConnection_; }
  // A login is running (from the button to the next scene or back to the form).
  bool IsLoggingIn() const { return login_.IsRunning(); }

  // UI entries.
  void OnClickLogin();
  void OnEndEdit(const std::string& text);
  void GoToLoginDetailsPanel();
  void GoToLoginPanel();
  void ShowLogin();
  void ShowDownload();
  void ShowPasswordReset();
  void OnClickUpdatePassord();
  void OnLoginDetailsInputChanged();
  void OnGetLoginDetialsButtonClicked();
  void ResetPassword(const std::string& email, const std::string& phonenumber,
                     ResetPasswordCallback resetPasswordCallback);
  void OnPasswordReset(bool success, const std::string& message);

  // The routines; the login runs them in turn.
  engine::Routine Login();
  engine::Routine TestConnection();
  engine::Routine WaitForPasswordReset();
  engine::Routine UpdatePassword();
  engine::Routine DownloadTextResources();
  engine::Routine CheckRequirements();
  engine::Routine CreatePlaythrough();
  // Reports a playthrough stored on the device while offline; uses no field of the screen.
  static engine::Routine RegisterPlaythrough();
  static engine::Routine DoResetPassword(std::string email, std::string phonenumber,
                                         ResetPasswordCallback resetPasswordCallback);

  // Reads the account service's reply into the session; false for a refused login.
  bool ParseLoginResponse(const std::string& response);

  // The next scene: the override, the configured scene, the company name; empty means the next
  // one in the build list.
  std::string NextSceneName() const;


 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void UpdateDownloadText(float downloadPercentage, const std::string& downloadText) override;

 private:
  void SetFeedbackText(const std::string& text);
  void SetIsOfflineMode();
  void LeaveOfflineMode();
  void SaveUserPass();
  std::string Text(const std::string& key) const;
  std::string Field(const engine::Ref<engine::ui::InputField>& field) const;
  void SetField(const engine::Ref<engine::ui::InputField>& field, const std::string& text);
  std::string PortalRoot() const;
  std::string ContentUrl(const std::string& path) const;
  // Fetches the content item `name` ("config"), retrying up to `attempts` times; the text when it
  // arrived.
  engine::Routine FetchItem(std::string name, int attempts, std::optional<std::string>* text);

  PropertyBindingSystem::BoolObservable showLoginPanel_{"ShowLoginPanel"};
  PropertyBindingSystem::BoolObservable enableLoginButton_{"EnableLoginButton"};
  PropertyBindingSystem::BoolObservable enableResetPasswordButton_{"EnableResetPasswordButton"};
  PropertyBindingSystem::FloatObservable progressFill_{"ProgressFill"};
  PropertyBindingSystem::BoolObservable showDownloadPanel_{"ShowDownloadPanel"};
  PropertyBindingSystem::BoolObservable showPasswordPanel_{"ShowPasswordPanel"};
  PropertyBindingSystem::BoolObservable showGetLoginDetailsPanel_{"ShowGetLoginDetailsPanel"};
  PropertyBindingSystem::BoolObservable enableGetLoginDetailsButton_{
      "EnableGetLoginDetailsButton"};
  PropertyBindingSystem::BoolObservable showFeedback_{"ShowFeedback"};
  PropertyBindingSystem::StringObservable loginText_{"LoginText"};
  PropertyBindingSystem::StringObservable feedbackText_{"FeedbackText"};
  PropertyBindingSystem::StringObservable downloadText_{"DownloadText"};
  PropertyBindingSystem::StringObservable percentText_{"PercentText"};
  PropertyBindingSystem::BoolObservable supportsForgottenPassword_{"SupportsForgottenPassword"};

  ButtonState buttonState_ = ButtonState::LogIn;
  bool isOffline_ = false;
  double nextConnectionTestTime_ = 0;
  bool isTestingConnection_ = false;
  std::string usedPassword_;
  std::string oldPassword_;
  bool passwordReset_ = false;
  bool readyToPlay_ = false;
  // A required content item never arrived: the login went back to the form.
  bool downloadFailed_ = false;
  engine::RoutineHandle login_;
};

}  // namespace Core
