/*
 * Runs the sign-in screen from scene load up to the start of the login routine, and handles its
 * failure. Start picks a sign-in type from the held access token, StartLoginProcess and ShowLogin
 * turn that type into a panel and a focused field, and the button handlers start either the code
 * request or the login. The sign-in type and the code step are shared state: ShowLogin resets the
 * step to contact entry, and both the input check and the code button read it to decide what the
 * same field means. Beside this, Update repeats a connection probe while offline, and its result
 * switches the button and the notice.
 */
#include "login/login_screen_aws.h"

#include <cctype>

#include "app/js_mediator.h"
#include "app/persistent_call.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/event_system.h"
#include "foundation/observed_property.h"
#include "foundation/texts.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/background_image.h"
#include "ui/widgets/scene_field_readers.h"

namespace Core {

namespace {

using Gui::ComponentRefField;
using Gui::PanelSupervision::PanelSupervisor;

constexpr float kPollSeconds = 0.05f;
constexpr float kFocusRetrySeconds = 0.3f;
// Together with the retry gap this bounds GiveFocus: 20 attempts of 0.3 s each, so it gives up
// after about 6 s.
constexpr int kFocusAttempts = 20;
// Both limits are inclusive and count the characters after an optional leading plus sign.
constexpr int kMinPhoneDigits = 8;
constexpr int kMaxPhoneDigits = 15;  // the longest international number

// The lambda runs once during static initialisation, so the type is registered without a call from
// elsewhere; the bool only gives the initialiser a result to hold.
const bool kRegistered = [] {
  using L = LoginScreenAWS;
  using PropertyBindingSystem::ObservedProperty;
  // The view binds these by name.
  engine::TypeRegistry::Register<L>("Core.LoginScreenAWS")
      .BaseType<PropertyBindingSystem::ObservableBehaviour>()
      .Property(ObservedProperty("FeedbackText", "String", &L::FeedbackText))
      .Property(ObservedProperty("LoginInfoText", "String", &L::LoginInfoText))
      .Property(ObservedProperty("LoginInputText ", "String", &L::LoginInputText))
      .Property(ObservedProperty("LoginText", "String", &L::LoginText))
      .Property(ObservedProperty("BackButtonText", "String", &L::BackButtonText))
      .Property(ObservedProperty("DownloadText", "String", &L::DownloadText))
      .Property(ObservedProperty("PercentText", "String", &L::PercentText))
      .Property(ObservedProperty("EnableLoginButton", "Boolean", &L::EnableLoginButton))
      .Property(ObservedProperty("HasFeedback", "Boolean", &L::HasFeedback))
      .Field("username", ComponentRefField(&L::username))
      .Field("password", ComponentRefField(&L::password))
      .Field("code", ComponentRefField(&L::code))
      .Field("passwordResetInput", ComponentRefField(&L::passwordResetInput))
      .Field("passwordResetRepeatInput", ComponentRefField(&L::passwordResetRepeatInput))
      .Field("loginDetailsInput", ComponentRefField(&L::loginDetailsInput))
      .Field("backgroundImage", ComponentRefField(&L::backgroundImage))
      .Field("logoImage", ComponentRefField(&L::logoImage))
      .Field("downloadGameDescription", &L::downloadGameDescription)
      .Field("supportOfflinePlaythroughs", &L::supportOfflinePlaythroughs)
      .Field("nextSceneNameOverride", &L::nextSceneNameOverride)
      .Field("autoLogin", &L::autoLogin)
      .Field("connectionTestIntervalSeconds", &L::connectionTestIntervalSeconds);
  // These handlers share the signature void(), which lets one adapter in the loop below serve
  // them. The strings are lookup keys, so a renamed method must keep its string or callers using
  // the name no longer find it.
  const std::pair<const char*, void (L::*)()> entries[] = {
      {"OnClickLogin", &L::OnClickLogin},
      {"OnClickLoginCode", &L::OnClickLoginCode},
      {"OnClickBackButton", &L::OnClickBackButton},
      {"OnCodeInputChanged", &L::OnCodeInputChanged},
      {"ShowLogin", &L::ShowLogin},
      {"ShowGetPassword", &L::ShowGetPassword},
      {"OnLoginDetailsInputChanged", &L::OnLoginDetailsInputChanged},
      {"OnGetLoginDetialsButtonClicked", &L::OnGetLoginDetialsButtonClicked},
      {"OnClickUpdatePassord", &L::OnClickUpdatePassord},
      {"TestUpdate", &L::TestUpdate},
      {"TestClose", &L::TestClose}};
  for (const auto& [name, entry] : entries) {
    // The member pointer is captured by value, because the table is local to this lambda and is
    // gone by the time a registered call is made.
    Core::PersistentCall::RegisterMethod<L>(
        name, [entry](L& screen, const engine::Value&) { (screen.*entry)(); });
  }
  // Registered apart from the table because it takes an argument, which is turned from the generic
  // value into a string first.
  Core::PersistentCall::RegisterMethod<L>(
      "OnEndEditCode",
      [](L& screen, const engine::Value& text) { screen.OnEndEditCode(text.ToString()); });
  return true;
}();

// Does nothing when no supervisor exists, so the screen's state changes can run in a scene without
// panels. Asking first also avoids calling Instance() in that case.
void Show(const char* panel) {
  if (PanelSupervisor::Exists()) PanelSupervisor::Instance().ShowPanel(panel);
}

void Hide(const char* panel) {
  if (PanelSupervisor::Exists()) PanelSupervisor::Instance().HidePanel(panel);
}

}  // namespace

// The settings are loaded at construction, so the probe address and the time limits are in place
// before any routine reads them.
LoginScreenAWS::LoginScreenAWS() : settings_(RestLoginSettings::Load()) {}

void LoginScreenAWS::SetEnableLoginButton(bool value) { Put(enableLoginButton_, value); }
void LoginScreenAWS::SetEnableResetPasswordButton(bool value) {
  Put(enableResetPasswordButton_, value);
}
void LoginScreenAWS::SetProgressFill(float value) { Put(progressFill_, value); }
void LoginScreenAWS::SetEnableGetLoginDetailsButton(bool value) {
  Put(enableGetLoginDetailsButton_, value);
}
void LoginScreenAWS::SetLoginText(const std::string& value) { Put(loginText_, value); }
void LoginScreenAWS::SetBackButtonText(const std::string& value) { Put(backButtonText_, value); }
void LoginScreenAWS::SetLoginInfoText(const std::string& value) { Put(loginInfoText_, value); }
void LoginScreenAWS::SetLoginInputText(const std::string& value) { Put(loginInputText_, value); }
// The flag is derived from the text here, so callers clear the feedback by passing an empty string
// and never set the flag themselves. The text is stored before the flag.
void LoginScreenAWS::SetFeedbackText(const std::string& value) {
  Put(feedbackText_, value);
  Put(hasFeedback_, !value.empty());
}
void LoginScreenAWS::SetDownloadText(const std::string& value) { Put(downloadText_, value); }
void LoginScreenAWS::SetPercentText(const std::string& value) { Put(percentText_, value); }

std::string LoginScreenAWS::Localized(const std::string& key) {
  return Utilities::Texts::Instance().GetText(key);
}

// Replaces the first "{0}" only, three characters long: "Wait {0} s" with "5" gives "Wait 5 s". A
// text without the placeholder comes back unchanged, and a "{0}" inside the value is not expanded
// again.
std::string LoginScreenAWS::Localized(const std::string& key, const std::string& value) {
  std::string text = Localized(key);
  if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
  return text;
}

// A field that is not set reads as empty text, so the callers treat it like one the user left
// blank.
std::string LoginScreenAWS::FieldText(const engine::Ref<engine::ui::InputField>& field) {
  const auto* input = field.Get();
  return input ? input->text() : std::string();
}

void LoginScreenAWS::SetFieldText(const engine::Ref<engine::ui::InputField>& field,
                                  const std::string& text) {
  if (auto* input = field.Get()) input->SetText(text);
}

// The event system selects game objects, not components, so the field's owner is passed. Without a
// field or a current event system the call has no effect.
void LoginScreenAWS::SelectField(const engine::Ref<engine::ui::InputField>& field) {
  auto* input = field.Get();
  if (input == nullptr) return;
  if (auto* events = engine::ui::EventSystem::current()) {
    events->SetSelectedGameObject(&input->Owner());
  }
}

// --- Life ---

void LoginScreenAWS::Awake() {
  // The content host keeps each company's content in a folder of its own; without a sign-in
  // that chose one, the session's company is the one whose content the screen fetches.
  if (!JSMediator::DataCompany() && JSMediator::CompanyName() &&
      !JSMediator::CompanyName()->empty()) {
    JSMediator::SetDataCompany(JSMediator::CompanyName());
  }
  // Must come before any Localized call, since that goes straight to the shared instance. The
  // check keeps texts that are already loaded instead of loading them again.
  if (!Utilities::Texts::Initialized()) Utilities::Texts::Initialize(JSMediator::Language());
  LoadBackgroundAndLogo();
}

void LoginScreenAWS::Start() {
  const auto resolutions = engine::Screen::resolutions();
  // The last listed resolution is used, in full screen. The check is needed because back() on an
  // empty list is undefined.
  if (!resolutions.empty()) {
    engine::Screen::SetResolution(resolutions.back().width, resolutions.back().height, true);
  }
  IsOffline = false;
  // Without offline support the button starts disabled, and it is enabled later, for example when
  // OnCodeInputChanged finds usable input.
  SetEnableLoginButton(supportOfflinePlaythroughs);
  SetEnableResetPasswordButton(true);
  // The held access token decides: a silent sign-in, else the code sign-in by SMS.
  loginType_ = JSMediator::Access().empty() ? LoginType::CodeSMS : LoginType::Auto;
  StartRoutine(DownloadPrerequisites(), "DownloadPrerequisites");
  SetLoginText("login");
  buttonState_ = ButtonState::LogIn;
  WireFields();
}

void LoginScreenAWS::WireFields() {
  // The fields report their edits here; the screen lives as long as its scene, as they do.
  engine::Ref<LoginScreenAWS> self(this);
  if (auto* field = code.Get()) {
    // The handlers capture a reference that is resolved and checked at each event rather than a
    // raw this, so an event arriving without a screen is ignored.
    field->onValueChanged.Add([self](const std::string&) {
      if (auto* screen = self.Get()) screen->OnCodeInputChanged();
    });
    field->onEndEdit.Add([self](const std::string& text) {
      if (auto* screen = self.Get()) screen->OnEndEditCode(text);
    });
  }
  if (auto* field = loginDetailsInput.Get()) {
    field->onValueChanged.Add([self](const std::string&) {
      if (auto* screen = self.Get()) screen->OnLoginDetailsInputChanged();
    });
  }
}

void LoginScreenAWS::Update() {
  // A probe starts only while offline and only if none is running; without the second condition
  // each frame would start another. With an interval of 10 and a probe that ended at 42 s, the
  // next one starts in the first frame after 52 s.
  if (IsOffline && !isTestingConnection_ && engine::Time::time() > nextConnectionTestTime_) {
    StartRoutine(TestConnection(), "TestConnection");
  }
}

void LoginScreenAWS::UpdateDownloadText(float downloadPercentage, const std::string&) {
  SetProgressFill(downloadPercentage);
  // The share runs from 0 to 1 and the cast drops the fraction: 0.427 shows as 42%, and 100%
  // appears only once the share reaches 1.
  SetPercentText(std::to_string(static_cast<int>(downloadPercentage * 100.0f)) + "%");
  SetDownloadText(Localized("downloading_data"));
}

// --- Steps shown ---

void LoginScreenAWS::SetLoginType(LoginType type) {
  // The first type given is the one used; a later one is kept as the fallback. If Start chose Auto
  // and UserPass is then passed here, Auto stays active until LoginFailed replaces it with
  // UserPass.
  if (loginType_ == LoginType::None) {
    loginType_ = type;
  } else {
    backupLoginType_ = type;
  }
}

void LoginScreenAWS::StartLoginProcess() {
  switch (loginType_) {
    case LoginType::CodeSMS:
      SelectField(code);
      break;
    case LoginType::UserPass:
      // Filling comes first because the focus goes to the first field that is still empty. If both
      // were remembered, the focus is left alone.
      FillRememberedCredentials();
      if (FieldText(username).empty()) {
        SelectField(username);
      } else if (FieldText(password).empty()) {
        SelectField(password);
      }
      break;
    default:
      // Auto arrives here: there is nothing to type, so the login starts at once and ShowLogin
      // then shows the download panel.
      StartLogin();
      break;
  }
  ShowLogin();
}

void LoginScreenAWS::ShowLogin() {
  SetFeedbackText("");
  // From this first step the back button quits the application instead of returning here.
  canGoBack_ = false;
  if (loginType_ == LoginType::UserPass) {
    Show(kUserPassPanel);
    Hide(kDownloadPanel);
  } else if (loginType_ == LoginType::CodeSMS || loginType_ == LoginType::CodeMail) {
    SetLoginInputText(loginType_ == LoginType::CodeSMS ? "phone_number" : "email_address");
    SetLoginInfoText(Localized("enter_phone_to_get_code"));
    SetLoginText("continue");
    SetBackButtonText("quit");
    // The one field serves both steps, so returning to this panel must also return the step;
    // otherwise a phone number would be taken as a code.
    currentCodeState_ = CodeLoginState::InputContact;
    SelectField(code);
    if (auto* field = code.Get()) field->ActivateInputField();
    // The field may not accept focus yet, as its panel is only shown on the next line, so the
    // routine keeps trying after the direct attempt above.
    StartRoutine(GiveFocus(code), "GiveFocus");
    Show(kCodePanel);
    Hide(kDownloadPanel);
  } else {
    Show(kDownloadPanel);
  }
  Hide(kGetPasswordPanel);
  Hide(kResetPasswordPanel);
}

// Hides both sign-in panels whichever of them was up, so the caller need not know the sign-in
// type. The two methods below work the same way.
void LoginScreenAWS::ShowDownload() {
  Show(kDownloadPanel);
  Hide(kUserPassPanel);
  Hide(kCodePanel);
}

void LoginScreenAWS::ShowPasswordReset() {
  Show(kResetPasswordPanel);
  Hide(kUserPassPanel);
  Hide(kCodePanel);
}

void LoginScreenAWS::ShowGetPassword() {
  Show(kGetPasswordPanel);
  Hide(kUserPassPanel);
  Hide(kCodePanel);
}

// --- Buttons and input ---

void LoginScreenAWS::StartLogin() {
  // The disabled button is the first guard; a second click that slips through must not run two
  // sequences side by side.
  if (signingIn_) return;
  StartRoutine(Login(), "Login");
}

void LoginScreenAWS::OnClickLogin() {
  SetFeedbackText("");
  if (buttonState_ == ButtonState::Offline) {
    // The flag is set before the scene loads, and no login routine is started on this path.
    JSMediator::SetIsOffline(true);
    LoadScene(1);
    return;
  }
  // Clears the flag that an earlier offline choice may have left behind.
  JSMediator::SetIsOffline(false);
  StartLogin();
}

void LoginScreenAWS::OnClickLoginCode() {
  SetFeedbackText("");
  // One button serves two steps: during contact entry it requests the code, afterwards it logs in
  // with the code.
  if (currentCodeState_ == CodeLoginState::InputContact) {
    StartRoutine(SendCodeContact(), "SendCodeContact");
  } else {
    StartLogin();
  }
}

void LoginScreenAWS::OnEndEditCode(const std::string&) {
  // The end of an edit does not submit by itself. One of the enter keys must have gone down in
  // this frame, so leaving the field by a click sends nothing.
  if (engine::Input::GetKeyDown(engine::KeyCode::Return) ||
      engine::Input::GetKeyDown(engine::KeyCode::KeypadEnter)) {
    OnClickLoginCode();
  }
}

void LoginScreenAWS::OnClickBackButton() {
  if (canGoBack_) {
    ShowLogin();
    return;
  }
  engine::Application::Quit();
}

bool LoginScreenAWS::IsPhoneNumber(const std::string& text) {
  // Only a single leading plus is skipped. "+4712345678" leaves 10 digits and passes, "1234567"
  // has 7 and fails, and "12 34 56 78" has an allowed length but fails on the first space. Empty
  // text counts as 0 digits and is refused.
  std::size_t start = !text.empty() && text.front() == '+' ? 1 : 0;
  const std::size_t digits = text.size() - start;
  if (digits < kMinPhoneDigits || digits > kMaxPhoneDigits) return false;
  for (std::size_t i = start; i < text.size(); ++i) {
    // The cast is required: isdigit is undefined for negative values, which bytes of non-ASCII
    // text can be where char is signed.
    if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) return false;
  }
  return true;
}

void LoginScreenAWS::OnCodeInputChanged() {
  // The button goes off first, so every path that does not find usable input leaves it disabled.
  SetEnableLoginButton(false);
  const std::string text = FieldText(code);
  bool usable = false;
  if (currentCodeState_ == CodeLoginState::InputContact) {
    if (loginType_ == LoginType::CodeSMS) {
      usable = IsPhoneNumber(text);
    } else if (loginType_ == LoginType::CodeMail) {
      usable = text.find('@') != std::string::npos;
    }
  } else {
    // In the code step any non-empty text will do; its content is not checked here.
    usable = !text.empty();
  }
  // Good input typed while offline does not enable the button; SetIsOffline runs this check again
  // once the connection is back.
  if (usable && !IsOffline) SetEnableLoginButton(true);
}

// --- Connection watch ---

void LoginScreenAWS::SetIsOffline(bool offline) {
  const bool wasOffline = IsOffline;
  // Stored before the rest runs, because OnCodeInputChanged below reads it to decide on the
  // button.
  IsOffline = offline;
  if (offline) {
    SetEnableLoginButton(false);
    buttonState_ = ButtonState::Offline;
    if (!supportOfflinePlaythroughs) SetFeedbackText(Localized("no_internet_connection"));
    return;
  }
  // A successful probe while already online changes nothing, so it cannot enable a button that the
  // input check has disabled.
  if (!wasOffline && buttonState_ == ButtonState::LogIn) return;
  // Back online: the screen signs in again, and the offline notice goes.
  buttonState_ = ButtonState::LogIn;
  // Comparing with the same localized text removes only the connection notice; any other message
  // stays.
  if (FeedbackText() == Localized("no_internet_connection")) SetFeedbackText("");
  if (loginType_ == LoginType::CodeSMS || loginType_ == LoginType::CodeMail) {
    OnCodeInputChanged();
  } else {
    SetEnableLoginButton(true);
  }
}

engine::Routine LoginScreenAWS::TestConnection() {
  // Set before the first wait, so that Update cannot start a second probe while this one is
  // pending.
  isTestingConnection_ = true;
  auto request = engine::WebRequest::Head(settings_.connectionProbeUrl);
  // Bounded by the transport as well, so a probe that hangs ends some time.
  request->SetTimeout(settings_.requestTimeoutSeconds);
  request->Send();
  float waited = 0;
  while (!request->IsDone()) {
    co_await engine::WaitForSeconds(kPollSeconds);
    // Adds the nominal wait, not measured time, so on slow frames the limit is reached later than
    // the clock would say.
    waited += kPollSeconds;
    if (!request->IsDone() && waited > settings_.probeLimitSeconds) {
      // Passing the limit reports offline early but does not end the probe. The loop goes on until
      // the request is done, and a late 200 switches the screen back online below.
      SetIsOffline(true);
      nextConnectionTestTime_ = engine::Time::time() + connectionTestIntervalSeconds;
    }
  }
  // A transport error and any status other than 200 count alike, so a redirect or a 204 also means
  // offline.
  if (request->IsNetworkError() || request->ResponseCode() != 200) {
    engine::Debug::LogWarning(
        "Connection test: " + settings_.connectionProbeUrl + " did not answer 200 (" +
        (request->Error().empty() ? std::to_string(request->ResponseCode()) : request->Error()) +
        "); working offline");
    SetIsOffline(true);
  } else {
    SetIsOffline(false);
  }
  // The interval is counted from the end of the probe, and is set before the running flag is
  // cleared so Update never sees an outdated time.
  nextConnectionTestTime_ = engine::Time::time() + connectionTestIntervalSeconds;
  isTestingConnection_ = false;
  co_await engine::NextFrame();
}

engine::Routine LoginScreenAWS::GiveFocus(engine::Ref<engine::ui::InputField> field) {
  // A field that cannot take the focus (its panel hidden) is not asked for ever.
  for (int attempt = 0; attempt < kFocusAttempts; ++attempt) {
    // Resolved again on each attempt, because the field may have gone during the wait.
    auto* input = field.Get();
    if (input == nullptr || input->isFocused()) co_return;
    SelectField(field);
    input->ActivateInputField();
    co_await engine::WaitForSeconds(kFocusRetrySeconds);
  }
}

// --- Failure ---

void LoginScreenAWS::LoginFailed(const std::string& error) {
  // Only the silent sign-in falls back. This comes before the focus check below, so a fallback to
  // a code sign-in gets the focus in its field.
  if (loginType_ == LoginType::Auto) loginType_ = backupLoginType_;
  loginFailed_ = true;
  SetFeedbackText(error);
  // Enabled without looking at the input, so the user can try again at once with what is already
  // typed.
  SetEnableLoginButton(true);
  if (loginType_ == LoginType::CodeSMS || loginType_ == LoginType::CodeMail) {
    StartRoutine(GiveFocus(code), "GiveFocus");
  }
}

// --- Shared request helper ---

engine::Routine LoginScreenAWS::SendAndWait(engine::WebRequest::Ptr request) {
  request->SetTimeout(settings_.requestTimeoutSeconds);
  request->Send();
  co_await engine::WaitUntilDone(request);
}

}  // namespace Core
