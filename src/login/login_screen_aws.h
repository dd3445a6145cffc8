#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/input_field.h"
#include "engine/web/web_request.h"
#include "foundation/bool_observable.h"
#include "foundation/float_observable.h"
#include "foundation/string_observable.h"
#include "login/login_screen_base.h"
#include "login/rest_login_settings.h"

namespace Core::Gui {
class BackgroundImage;
}

namespace Core {

// The sign-in screen for the platform's REST interface. It signs the learner in by a code sent to
// a phone number or an e-mail address, by user name and password, or silently with an access
// token the session already holds; it brands itself for the learner's company, pre-downloads the
// session's content, offers the reset of a forgotten password and the forced change of a password
// that equals the user name, and finally loads the next scene.
//
// Every request it sends is bounded by the screen's own limits (RestLoginSettings): the web layer
// has no time-out of its own, and a platform that never answers must not hold the screen for ever.
class LoginScreenAWS : public LoginScreenBase {
 public:
  enum class LoginType { None = 0, Auto = 1, UserPass = 2, CodeSMS = 3, CodeMail = 4 };
  enum class CodeLoginState { InputContact = 0, InputCode = 1 };
  enum class ButtonState { LogIn = 0, Offline = 1 };

  static constexpr const char* kLoginPanel = "LoginPanel";
  static constexpr const char* kUserPassPanel = "LoginUserPassPanel";
  static constexpr const char* kCodePanel = "LoginCodePanel";
  static constexpr const char* kDownloadPanel = "DownloadDataPanel";
  static constexpr const char* kGetPasswordPanel = "GetPasswordPanel";
  static constexpr const char* kResetPasswordPanel = "ResetPasswordPanel";
  // Device preferences of the remembered password sign-in.
  static constexpr const char* kUserKey = "user";
  static constexpr const char* kPassKey = "pass";

  // --- Set in the scene ---
  engine::Ref<engine::ui::InputField> username;
  engine::Ref<engine::ui::InputField> password;
  // First the phone number or e-mail address, then the received code.
  engine::Ref<engine::ui::InputField> code;
  engine::Ref<engine::ui::InputField> passwordResetInput;
  engine::Ref<engine::ui::InputField> passwordResetRepeatInput;
  engine::Ref<engine::ui::InputField> loginDetailsInput;
  bool downloadGameDescription = true;
  bool supportOfflinePlaythroughs = false;
  std::string nextSceneNameOverride;
  engine::Ref<Gui::BackgroundImage> backgroundImage;
  engine::Ref<Gui::BackgroundImage> logoImage;
  // A password sign-in does not remember the credentials.
  bool autoLogin = false;
  float connectionTestIntervalSeconds = 10.0f;

  LoginScreenAWS();

  // --- Observables ---
  bool EnableLoginButton() const { return enableLoginButton_.Value(); }
  void SetEnableLoginButton(bool value);
  bool EnableResetPasswordButton() const { return enableResetPasswordButton_.Value(); }
  void SetEnableResetPasswordButton(bool value);
  float ProgressFill() const { return progressFill_.Value(); }
  void SetProgressFill(float value);
  bool EnableGetLoginDetailsButton() const { return enableGetLoginDetailsButton_.Value(); }
  void SetEnableGetLoginDetailsButton(bool value);
  bool HasFeedback() const { return hasFeedback_.Value(); }
  const std::string& LoginText() const { return loginText_.Value(); }
  void SetLoginText(const std::string& value);
  const std::string& BackButtonText() const { return backButtonText_.Value(); }
  void SetBackButtonText(const std::string& value);
  const std::string& LoginInfoText() const { return loginInfoText_.Value(); }
  void SetLoginInfoText(const std::string& value);
  const std::string& LoginInputText() const { return loginInputText_.Value(); }
  void SetLoginInputText(const std::string& value);
  const std::string& FeedbackText() const { return feedbackText_.Value(); }
  // Also shows or hides the feedback: HasFeedback follows whether the text is empty.
  void SetFeedbackText(const std::string& value);
  const std::string& DownloadText() const { return downloadText_.Value(); }
  void SetDownloadText(const std::string& value);
  const std::string& PercentText() const { return percentText_.Value(); }
  void SetPercentText(const std::string& value);

  // --- UI entries ---
  void OnClickLogin();
  void OnClickLoginCode();
  void OnClickBackButton();
  void OnCodeInputChanged();
  // Return or keypad Enter in this frame acts as the code button; leaving the field does not.
  void OnEndEditCode(const std::string& text);
  void ShowLogin();
  void ShowDownload();
  void ShowPasswordReset();
  void ShowGetPassword();
  void OnLoginDetailsInputChanged();
  void OnGetLoginDetialsButtonClicked();
  void OnClickUpdatePassord();
  void TestUpdate();
  void TestClose();

  // --- Used across the screen ---
  void LoginFailed(const std::string& error);
  void SetIsOffline(bool offline);
  void StartLoginProcess();
  void SetLoginType(LoginType type);

  // The colour of an HTML colour text: "#" and 3, 4, 6 or 8 hexadecimal digits, or a colour name.
  static std::optional<engine::Color> ParseHtmlColor(const std::string& text);
  // Whether the text is a phone number the code sign-in accepts: 8 to 15 digits, optionally after
  // a "+" country prefix.
  static bool IsPhoneNumber(const std::string& text);

  // Password reset: reports (success, message).
  using ResetPasswordCallback = std::function<void(bool, const std::string&)>;
  void ResetPassword(const std::string& email, const std::string& phonenumber,
                     ResetPasswordCallback resetPasswordCallback);
  void OnPasswordReset(bool success, const std::string& message);

  // --- State, read by tests and the debug overlay ---
  bool IsOffline = false;
  LoginType loginType() const { return loginType_; }
  void SetLoginTypeDirect(LoginType type) { loginType_ = type; }
  LoginType backupLoginType() const { return backupLoginType_; }
  CodeLoginState currentCodeState() const { return currentCodeState_; }
  ButtonState buttonState() const { return buttonState_; }
  bool readyToPlay() const { return readyToPlay_; }
  bool loginFailed() const { return loginFailed_; }
  bool canGoBack() const { return canGoBack_; }
  bool isTestingConnection() const { return isTestingConnection_; }
  // The sign-in sequence is running (a second click does not start another).
  bool IsSigningIn() const { return signingIn_; }
  const RestLoginSettings& Settings() const { return settings_; }
  void SetSettings(RestLoginSettings settings) { settings_ = std::move(settings); }

  // Shows the cached company background and logo.
  void LoadBackgroundAndLogo();
  // The cached picture files, below the persistent data path.
  static std::string CachedImagePath(const std::string& name, bool jpeg);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void UpdateDownloadText(float downloadPercentage, const std::string& downloadText) override;

 private:
  // Routines of the screen.
  engine::Routine TestConnection();
  engine::Routine GiveFocus(engine::Ref<engine::ui::InputField> field);
  engine::Routine DownloadPrerequisites();
  engine::Routine DownloadImage(std::string address, bool logo);
  engine::Routine SendCodeContact();
  engine::Routine LoginWithCode();
  engine::Routine LoginWithUserPass();
  engine::Routine Login();
  engine::Routine GetPlayerData();
  engine::Routine RegisterPlaythrough();
  engine::Routine DownloadTextResources();
  engine::Routine CheckRequirements();
  engine::Routine FetchText(std::string name, std::optional<std::string>* result);
  engine::Routine DoResetPassword(std::string email, std::string phonenumber,
                                  ResetPasswordCallback resetPasswordCallback);
  engine::Routine WaitForPasswordReset();
  engine::Routine UpdatePassword();
  engine::Routine SendFakeData();
  engine::Routine CreatePlaythroughForScenario(std::string scenario);
  engine::Routine DoTestPatch(std::string state, int total, std::string logPrefix);

  // Sends the request with the screen's request limit and waits until it has finished.
  engine::Routine SendAndWait(engine::WebRequest::Ptr request);
  bool ParseLoginResponse(const std::string& response);
  void SaveUserPass();
  void FillRememberedCredentials();
  void StartLogin();
  // Connects the code and login-details fields' edits to their handlers.
  void WireFields();
  // A failure after the credentials were taken: back to the first sign-in step, the message kept.
  void ReturnToSignIn();
  void ApplyApplicationRecord(const std::string& body);
  void SelectField(const engine::Ref<engine::ui::InputField>& field);
  static std::string FieldText(const engine::Ref<engine::ui::InputField>& field);
  static void SetFieldText(const engine::Ref<engine::ui::InputField>& field,
                           const std::string& text);
  static std::string Localized(const std::string& key);
  // The text of `key` with its first "{0}" replaced by `value`.
  static std::string Localized(const std::string& key, const std::string& value);

  PropertyBindingSystem::BoolObservable enableLoginButton_{"EnableLoginButton"};
  PropertyBindingSystem::BoolObservable enableResetPasswordButton_{"EnableResetPasswordButton"};
  PropertyBindingSystem::FloatObservable progressFill_{"ProgressFill"};
  PropertyBindingSystem::BoolObservable enableGetLoginDetailsButton_{"EnableGetLoginDetailsButton"};
  PropertyBindingSystem::BoolObservable hasFeedback_{"HasFeedback"};
  PropertyBindingSystem::StringObservable loginText_{"LoginText"};
  PropertyBindingSystem::StringObservable backButtonText_{"BackButtonText"};
  PropertyBindingSystem::StringObservable loginInfoText_{"LoginInfoText"};
  // The view binds this one with a trailing blank in its name.
  PropertyBindingSystem::StringObservable loginInputText_{"LoginInputText "};
  PropertyBindingSystem::StringObservable feedbackText_{"FeedbackText"};
  PropertyBindingSystem::StringObservable downloadText_{"DownloadText"};
  PropertyBindingSystem::StringObservable percentText_{"PercentText"};

  RestLoginSettings settings_;
  ButtonState buttonState_ = ButtonState::LogIn;
  CodeLoginState currentCodeState_ = CodeLoginState::InputContact;
  LoginType loginType_ = LoginType::None;
  LoginType backupLoginType_ = LoginType::CodeSMS;
  bool readyToPlay_ = false;
  bool passwordReset_ = false;
  std::string oldPassword_;
  double nextConnectionTestTime_ = 0;
  bool isTestingConnection_ = false;
  bool loginFailed_ = false;
  bool signingIn_ = false;
  std::string codeContact_;
  std::string usedPassword_;
  bool canGoBack_ = false;
};

}  // namespace Core
