/*
 * Runs the sign-in screen from the first connection test to loading the next scene. Start pings
 * the portal and its answer decides whether the login button signs in or starts offline play.
 * Login is one long routine that awaits the others in turn: credentials, a forced password change,
 * upload of a stored offline playthrough, content download and opening a playthrough. These
 * routines return nothing, so they report back through members such as downloadFailed_,
 * readyToPlay_, passwordReset_ and usedPassword_, which Login reads after each await. The view
 * follows the observed properties written with Put and calls back through the methods registered
 * by name.
 */
#include "login/login_screen.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <string_view>

#include "app/app_log.h"
#include "app/config.h"
#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "backend/playthroughs/crypto.h"
#include "backend/playthroughs/offline_playthrough.h"
#include "backend/playthroughs/session_manager.h"
#include "dialogs/dialog_cache.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/input.h"
#include "engine/core/preferences.h"
#include "engine/core/random.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/web/web_form.h"
#include "engine/web/web_utility.h"
#include "app/persistent_call.h"
#include "engine/core/format.h"
#include "foundation/observed_property.h"
#include "foundation/texts.h"
#include "foundation/web_request_extensions.h"
#include "login/older_requests.h"
#include "login/session_start_reply.h"
#include "ui/widgets/scene_field_readers.h"

namespace Core {
namespace {

using engine::LegacyWebRequest;
using Request = std::shared_ptr<LegacyWebRequest>;

// Serves both as a pause and as the polling step of the request loops. Being a double, it also
// turns the integer retry count in FetchItem into seconds without a cast.
constexpr double kOneSecond = 1;

// The three log helpers put the class name before the member, so a call with "Login()" is logged
// under "LoginScreen.Login()".
void Info(const std::string& member, const std::string& message) {
  OlderRequests::LogInfo("LoginScreen." + member, message);
}
void Warn(const std::string& member, const std::string& message) {
  OlderRequests::LogWarning("LoginScreen." + member, message);
}
void Error(const std::string& member, const std::string& message) {
  OlderRequests::LogError("LoginScreen." + member, message);
}

// Applied to typed or configured values before they go into an address. Without it a password such
// as "a&b" would end at the "&" and the rest would be read as another parameter.
std::string Escape(const std::string& text) { return engine::WebUtility::EscapeUrl(text); }


bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// An error page in place of the plain reply of the older services.
bool LooksLikeHtml(const std::string& text) {
  // Leading white space is skipped first, so "\n <html>" still counts as HTML. Text that is empty
  // or all blanks has no first character to test and gives false, so a caller has to check for an
  // empty reply itself.
  const auto start = text.find_first_not_of(" \t\r\n");
  return start != std::string::npos && text[start] == '<';
}

// A translation with a broken placeholder shows as it stands rather than failing the reset.
std::string FormatText(const std::string& format, const std::string& value) {
  try {
    return engine::Format(format, {engine::Value(value)});
  } catch (const std::exception& error) {
    engine::Debug::LogWarning("LoginScreen ~ cannot format \"" + format + "\": " + error.what());
    return format;
  }
}

// Accepts a text only if the whole of it is a decimal number that fits 32 bits. "12" gives 12;
// "12a" stops at the "a", so next is not end and the result is nullopt. Empty text, a leading
// space or plus sign and an overflowing number give nullopt too.
std::optional<std::int32_t> ParseInt32(const std::string& text) {
  std::int32_t value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || next != end) return std::nullopt;
  return value;
}

using Gui::ComponentRefField;
using PropertyBindingSystem::ObservedProperty;

// The lambda runs once while this constant is initialised, before any screen is looked up by type
// name. The strings are keys independent of the C++ identifiers: renaming a member here does not
// rename the key, and changing a key breaks whatever refers to it.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<LoginScreen>("Core.LoginScreen")
      .BaseType<PropertyBindingSystem::ObservableBehaviour>()
      .Field("username", ComponentRefField(&LoginScreen::username))
      .Field("password", ComponentRefField(&LoginScreen::password))
      .Field("passwordResetInput", ComponentRefField(&LoginScreen::passwordResetInput))
      .Field("passwordResetRepeatInput", ComponentRefField(&LoginScreen::passwordResetRepeatInput))
      .Field("loginDetailsInput", ComponentRefField(&LoginScreen::loginDetailsInput))
      .Field("downloadGameDescription", &LoginScreen::downloadGameDescription)
      .Field("supportOfflinePlaythroughs", &LoginScreen::supportOfflinePlaythroughs)
      .Field("nextSceneNameOverride", &LoginScreen::nextSceneNameOverride)
      .Field("portalWebRoot", &LoginScreen::portalWebRoot)
      .Property(ObservedProperty("ShowLoginPanel", "Boolean", &LoginScreen::ShowLoginPanel))
      .Property(ObservedProperty("EnableLoginButton", "Boolean", &LoginScreen::EnableLoginButton))
      .Property(ObservedProperty("EnableResetPasswordButton", "Boolean",
                                 &LoginScreen::EnableResetPasswordButton))
      .Property(ObservedProperty("ProgressFill", "Single", &LoginScreen::ProgressFill))
      .Property(ObservedProperty("ShowDownloadPanel", "Boolean", &LoginScreen::ShowDownloadPanel))
      .Property(ObservedProperty("ShowPasswordPanel", "Boolean", &LoginScreen::ShowPasswordPanel))
      .Property(ObservedProperty("ShowGetLoginDetailsPanel", "Boolean",
                                 &LoginScreen::ShowGetLoginDetailsPanel))
      .Property(ObservedProperty("EnableGetLoginDetailsButton", "Boolean",
                                 &LoginScreen::EnableGetLoginDetailsButton))
      .Property(ObservedProperty("ShowFeedback", "Boolean", &LoginScreen::ShowFeedback))
      .Property(ObservedProperty("LoginText", "String", &LoginScreen::LoginText))
      .Property(ObservedProperty("FeedbackText", "String", &LoginScreen::FeedbackText))
      .Property(ObservedProperty("DownloadText", "String", &LoginScreen::DownloadText))
      .Property(ObservedProperty("PercentText", "String", &LoginScreen::PercentText))
      .Property(ObservedProperty("SupportsForgottenPassword", "Boolean",
                                 &LoginScreen::SupportsForgottenPassword))
      ;
  using Call = void (LoginScreen::*)();
  // Only methods without arguments fit this table, since every entry shares one member pointer
  // type. OnEndEdit takes the edited text and is therefore registered on its own below. The names
  // are spelled exactly as the methods are.
  const std::pair<const char*, Call> entries[] = {
      {"OnClickLogin", &LoginScreen::OnClickLogin},
      {"GoToLoginDetailsPanel", &LoginScreen::GoToLoginDetailsPanel},
      {"GoToLoginPanel", &LoginScreen::GoToLoginPanel},
      {"OnClickUpdatePassord", &LoginScreen::OnClickUpdatePassord},
      {"OnLoginDetailsInputChanged", &LoginScreen::OnLoginDetailsInputChanged},
      {"OnGetLoginDetialsButtonClicked", &LoginScreen::OnGetLoginDetialsButtonClicked}};
  for (const auto& [name, call] : entries) {
    // The member pointer is captured by value, because the table is a local array that is gone
    // once registration has finished.
    PersistentCall::RegisterMethod<LoginScreen>(
        name, [call](LoginScreen& screen, const engine::Value&) { (screen.*call)(); });
  }
  PersistentCall::RegisterMethod<LoginScreen>(
      "OnEndEdit", [](LoginScreen& screen, const engine::Value& text) {
        screen.OnEndEdit(text.ToString());
      });
  return true;
}();

}  // namespace

LoginScreen::LoginScreen() = default;

std::string LoginScreen::Text(const std::string& key) const {
  return Utilities::Texts::Instance().GetText(key, this);
}

// An unassigned field reads as an empty string, so callers need no null check, but they also
// cannot tell a missing field from an empty one.
std::string LoginScreen::Field(const engine::Ref<engine::ui::InputField>& field) const {
  return field ? field->text() : std::string();
}

// Does nothing for an unassigned field, the counterpart of Field returning an empty string.
void LoginScreen::SetField(const engine::Ref<engine::ui::InputField>& field,
                           const std::string& text) {
  if (field) field->SetText(text);
}

// A root set on the component wins over the score service's address. The ping and the password
// change go through here; the sign-in and the playthrough calls use the score address directly.
std::string LoginScreen::PortalRoot() const {
  return portalWebRoot.empty() ? JSMediator::URLScoreDB() : portalWebRoot;
}

// The path has to begin with "/" and end in an open query parameter, because the random value is
// appended straight after it. With company "acme", module "intro" and path "/config?time=", the
// address ends in "data/acme/intro/config?time=" plus that value, which keeps a cached copy from
// being served.
std::string LoginScreen::ContentUrl(const std::string& path) const {
  return JSMediator::URLData() + "data/" + JSMediator::CompanyName().value_or("") + "/" +
         JSMediator::ModuleName() + path + OlderRequests::RandomQueryValue();
}

// Text and visibility change together here: an empty text hides the feedback, any other text shows
// it. Passing "" is how the other methods clear an old message.
void LoginScreen::SetFeedbackText(const std::string& text) {
  Put(feedbackText_, text);
  Put(showFeedback_, !text.empty());
}

void LoginScreen::Awake() {
  using Utilities::Texts;
  if (!Texts::Initialized()) {
    // English is tried only when the Norwegian texts fail to initialise. The outer check keeps
    // texts that are already set up from being initialised again.
    if (!Texts::Initialize("norwegian")) Texts::Initialize("english");
  }
}

void LoginScreen::Start() {
  // The language is set before the connection test starts, since going offline may fetch a
  // sentence from these texts.
  Utilities::Texts::Instance().SetLanguage(JSMediator::Language(), true);
  isOffline_ = false;
  Put(showFeedback_, false);
  Put(enableResetPasswordButton_, true);
  ShowLogin();
  // With offline play the button is usable at once, otherwise only once the portal answered.
  Put(enableLoginButton_, supportOfflinePlaythroughs);
  // The test waits one polling step before it changes any button state, so the label and the LogIn
  // state set just below cannot overwrite its outcome.
  StartRoutine(TestConnection(), "TestConnection");
  Put(loginText_, std::string("login"));
  buttonState_ = ButtonState::LogIn;

  // SaveUserPass writes these two keys, the password encrypted. An empty stored password means
  // none is remembered and is not passed to Decrypt.
  const std::string user = engine::Preferences::GetString("user");
  std::string pass = engine::Preferences::GetString("pass");
  if (!pass.empty()) {
    try {
      pass = Utilities::Crypto::Decrypt(pass);
    } catch (const std::exception&) {
      // Never show a stored value that is not ours as a password; the learner types it again.
      Warn("Start()", "the remembered password cannot be read and is not used");
      pass.clear();
    }
  }
  if (!user.empty()) SetField(username, user);
  if (!pass.empty()) SetField(password, pass);

  // The fields report their edits here, as the view's wiring would.
  engine::Ref<LoginScreen> self(this);
  // The loop goes over the addresses of the two members, so one handler serves both fields, and a
  // field that is not assigned is passed over.
  for (const auto* field : {&username, &password}) {
    if (*field) {
      (*field)->onEndEdit.Add([self](const std::string& text) {
        // The reference is tested when the edit arrives, not when the handler is added, because
        // the field may still report edits when the screen is gone.
        if (self) self->OnEndEdit(text);
      });
    }
  }
  if (loginDetailsInput) {
    // The reported text is ignored because OnLoginDetailsInputChanged reads the field itself.
    loginDetailsInput->onValueChanged.Add([self](const std::string&) {
      if (self) self->OnLoginDetailsInputChanged();
    });
  }

  // Runs after the remembered values were filled in, so the focus goes to the first field still
  // left to type: the user name, else the password. With both filled, nothing is selected.
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  if (events) {
    if (username && Field(username).empty()) {
      events->SetSelectedGameObject(&username->Owner());
    } else if (password && Field(password).empty()) {
      events->SetSelectedGameObject(&password->Owner());
    }
  }
}

// Only an offline screen tests again, so no further pings are sent once the portal has answered.
// The isTestingConnection_ flag keeps a second test from starting while one is still waiting.
void LoginScreen::Update() {
  if (isOffline_ && !isTestingConnection_ && engine::Time::time() > nextConnectionTestTime_) {
    StartRoutine(TestConnection(), "TestConnection");
  }
}

// Polls the ping at a fixed step and ends in one of two ways: an answer, which is then judged, or
// a wait longer than kPingAnswerSeconds, which counts as offline.
engine::Routine LoginScreen::TestConnection() {
  isTestingConnection_ = true;
  auto request = std::make_shared<LegacyWebRequest>(PortalRoot() + "sim/ping");
  double waited = 0;
  while (true) {
    co_await engine::WaitForSeconds(kPingPollSeconds);
    waited += kPingPollSeconds;
    // Checked before the time limit, so an answer found on the last poll still counts.
    if (request->IsDone()) {
      const auto headers = request->ResponseHeaders();
      const auto status = headers.find("STATUS");
      // Having no error is not enough: the STATUS header must be present and contain "200". An
      // answer without that header is treated as offline.
      if (!request->Error().empty() || status == headers.end() ||
          !Contains(status->second, "200")) {
        SetIsOfflineMode();
      } else {
        Put(enableLoginButton_, true);
        LeaveOfflineMode();
      }
      break;
    }
    if (waited > kPingAnswerSeconds) {
      SetIsOfflineMode();
      request->Dispose();
      break;
    }
  }
  // Set when the test ends rather than when it starts, so the full interval lies between one
  // result and the next ping however long the answer took.
  nextConnectionTestTime_ = engine::Time::time() + kConnectionTestInterval;
  isTestingConnection_ = false;
}

// Changes what the login button does, not whether it can be pressed. With offline play supported,
// Start has already enabled it; otherwise it stays disabled until a ping succeeds, and the
// sentence shown here tells the learner why.
void LoginScreen::SetIsOfflineMode() {
  isOffline_ = true;
  buttonState_ = ButtonState::Offline;
  if (!supportOfflinePlaythroughs) SetFeedbackText(Text(kOfflineSentence));
}

void LoginScreen::LeaveOfflineMode() {
  // The portal answers again: the button signs in once more instead of starting offline.
  if (!isOffline_) return;
  isOffline_ = false;
  buttonState_ = ButtonState::LogIn;
  // Only the offline sentence is removed. Any other message, such as one about a wrong password,
  // stays on the screen.
  if (FeedbackText() == Text(kOfflineSentence)) SetFeedbackText("");
  Info("TestConnection()", "the portal answers again");
}

void LoginScreen::OnClickLogin() {
  SetFeedbackText("");
  // No credentials are checked on this path. The offline flag is set before the scene loads, so
  // the next scene can read it from its start.
  if (buttonState_ == ButtonState::Offline) {
    JSMediator::SetIsOffline(true);
    LoadScene(1);
    return;
  }
  // Pressing Enter in a field also leads here, and that path does not look at the button's enabled
  // state. The handle of the running routine is what stops a second sign-in from starting beside
  // the first.
  if (login_.IsRunning()) return;
  JSMediator::SetIsOffline(false);
  login_ = StartRoutine(Login(), "Login");
}

void LoginScreen::OnEndEdit(const std::string&) {
  // An edit starts the sign-in only if Return or the keypad's Enter went down in the same frame.
  // An edit that ends in another way does nothing.
  if (engine::Input::GetKeyDown(engine::KeyCode::Return) ||
      engine::Input::GetKeyDown(engine::KeyCode::KeypadEnter)) {
    OnClickLogin();
  }
}

void LoginScreen::GoToLoginDetailsPanel() {
  Put(showGetLoginDetailsPanel_, true);
  Put(showLoginPanel_, false);
  Put(showFeedback_, false);
}

void LoginScreen::GoToLoginPanel() {
  Put(showGetLoginDetailsPanel_, false);
  Put(showLoginPanel_, true);
  Put(showFeedback_, false);
}

// ShowLogin, ShowDownload and ShowPasswordReset each write all three flags, so exactly one of
// these panels is visible afterwards. They leave the feedback alone, which lets a caller set an
// error text and then return to the login panel with it still showing.
void LoginScreen::ShowLogin() {
  Put(showLoginPanel_, true);
  Put(showDownloadPanel_, false);
  Put(showPasswordPanel_, false);
}

void LoginScreen::ShowDownload() {
  Put(showLoginPanel_, false);
  Put(showDownloadPanel_, true);
  Put(showPasswordPanel_, false);
}

void LoginScreen::ShowPasswordReset() {
  Put(showLoginPanel_, false);
  Put(showDownloadPanel_, false);
  Put(showPasswordPanel_, true);
}

// Disables the button first, so each way out of the routine has to enable it again. A new early
// exit that forgets this would leave the learner unable to retry.
engine::Routine LoginScreen::Login() {
  Put(enableLoginButton_, false);
  // Both values are copied before the first suspension. The fields stay editable while the request
  // runs, and the comparison further down must use the password that was really sent.
  const std::string user = Field(username);
  const std::string pass = Field(password);
  // The older account service reads the credentials from the query; the address is never logged.
  auto request = std::make_shared<LegacyWebRequest>(
      JSMediator::URLScoreDB() + "account/GetSessionInfo.json?username=" + Escape(user) +
      "&password=" + Escape(pass) + "&company=" + JSMediator::CompanyName().value_or("") +
      "&module=" + JSMediator::ModuleName());
  {
    // The awaitable is a named local in its own block: it lives across the suspension and is
    // destroyed as soon as the wait is over, before the reply is read. The other requests here
    // follow the same pattern.
    auto wait = OlderRequests::WaitForRequest(request, kAnswerLimitSeconds);
    co_await wait;
  }
  if (!request->Error().empty()) {
    // The status is recognised by its digits within the error text. Only a 401 blames the
    // credentials; every other failure is logged and shown as a connection problem.
    if (Contains(request->Error(), "401")) {
      SetFeedbackText(Text("incorrect_username_or_password"));
    } else {
      Error("Login()", "the account service failed: " + request->Error());
      SetFeedbackText(Text("connection_problem"));
    }
    Put(enableLoginButton_, true);
    co_return;
  }
  // ParseLoginResponse has already set the fitting feedback when it returns false, so only the
  // button is left to restore.
  if (!ParseLoginResponse(Extension::WebRequestExtensions::GetText(*request))) {
    Put(enableLoginButton_, true);
    co_return;
  }

  // A password equal to the user name has to be changed before the login goes on. On that branch
  // UpdatePassword fills usedPassword_ with the new password, so both branches leave it holding
  // the one that is valid now.
  if (pass == user) {
    co_await StartRoutine(WaitForPasswordReset(), "WaitForPasswordReset");
  } else {
    usedPassword_ = pass;
  }
  // Needs the sign-in to have succeeded. A failed upload does not stop the login, since the
  // routine sets no result that is checked here.
  if (supportOfflinePlaythroughs && Utilities::OfflinePlaythrough::HasOfflinePlaythrough()) {
    co_await StartRoutine(RegisterPlaythrough(), "RegisterPlaythrough");
  }
  // Has to come after the password branch above, because it stores usedPassword_ and not the
  // content of the field.
  if (!autoLogin) SaveUserPass();

  // Must match the table in DownloadTextResources: four required items and the minigames make 5,
  // the game description makes 6. A new item there needs a higher total here, or the progress
  // would be worked out from the wrong number.
  SetFilesToDownload(downloadGameDescription ? 6 : 5);
  SetFilesDownloaded(0);
  co_await StartRoutine(DownloadTextResources(), "DownloadTextResources");
  // The download has already set its feedback, and ShowLogin does not clear it, so the learner
  // sees the reason on the login panel.
  if (downloadFailed_) {
    ShowLogin();
    Put(enableLoginButton_, true);
    co_return;
  }
  co_await engine::WaitForSeconds(kOneSecond);
  co_await StartRoutine(CreatePlaythrough(), "CreatePlaythrough");
  co_await engine::WaitForSeconds(kOneSecond);
  // CreatePlaythrough has by now shown its own message and the login panel, which leaves only the
  // button to restore.
  if (!readyToPlay_) {
    Put(enableLoginButton_, true);
    co_return;
  }
  Put(downloadText_, Text("connection_start"));
  co_await engine::WaitForSeconds(kOneSecond);
  // Looked up only after the download, because the configuration fetched there may name the scene.
  // An empty name falls back to the scene that follows this one by index.
  const std::string next = NextSceneName();
  if (next.empty()) {
    LoadScene(GetCurrentSceneIndex() + 1);
  } else {
    LoadScene(next);
  }
  Put(enableLoginButton_, true);
}

// The first non-empty name wins: the override on this component, then the configuration, then the
// company name. The result is empty only if all three are.
std::string LoginScreen::NextSceneName() const {
  if (!nextSceneNameOverride.empty()) return nextSceneNameOverride;
  const auto& configured = Config::Instance().SceneName();
  if (configured && !configured->empty()) return *configured;
  return JSMediator::CompanyName().value_or("");
}

// Checks the whole reply before it writes anything to JSMediator, so a false result leaves the
// session as it was. Each failing path sets its own feedback.
bool LoginScreen::ParseLoginResponse(const std::string& response) {
  // Two characters or fewer, such as an empty body, "{}" or "[]", hold no account and are reported
  // as wrong credentials rather than as a broken service.
  if (response.size() <= 2) {
    Warn("ParseLoginResponse()", "Username or password incorrect");
    SetFeedbackText(Text("incorrect_username_or_password"));
    return false;
  }
  // With the last argument false the parser does not throw on malformed text but returns a
  // discarded value, which the next test catches together with arrays and bare values.
  const auto json = nlohmann::json::parse(response, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Error("ParseLoginResponse()", "the account service's reply is not a JSON object");
    SetFeedbackText(Text("connection_problem"));
    return false;
  }
  // Lets the service send a number either way: 17 and "17" both come out as "17". A missing
  // member, null, a boolean or a fraction such as 17.5 gives nullopt, and for the three ids that
  // becomes an empty text which ParseInt32 rejects.
  const auto member = [&json](const char* name) -> std::optional<std::string> {
    const auto it = json.find(name);
    if (it == json.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
    return std::nullopt;
  };
  // Nothing of a reply without its numbers reaches the session.
  const auto companyId = ParseInt32(member("companyId").value_or(""));
  const auto scheduleId = ParseInt32(member("scheduleId").value_or(""));
  const auto userId = ParseInt32(member("userId").value_or(""));
  if (!companyId || !scheduleId || !userId) {
    Error("ParseLoginResponse()",
          "the account service's reply lacks a numeric companyId, scheduleId or userId");
    SetFeedbackText(Text("connection_problem"));
    return false;
  }
  JSMediator::SetCompanyId(*companyId);
  JSMediator::SetScheduleId(*scheduleId);
  JSMediator::SetEmployeeId(Field(username));
  JSMediator::SetUserDataId(*userId);
  // Unlike the ids, the token is optional: without one the session gets an empty string and the
  // login still succeeds.
  JSMediator::SetAccess(member("accessToken").value_or(""));
  Info("ParseLoginResponse()", "LOGIN: " + std::to_string(*companyId) + " " + Field(username) +
                                   " " + std::to_string(*scheduleId) + " " +
                                   std::to_string(*userId));
  return true;
}

// Relies on usedPassword_ being set first. Start reads the same two keys back and decrypts the
// password, so the keys and the cipher have to stay the same in both places.
void LoginScreen::SaveUserPass() {
  engine::Preferences::SetString("user", Field(username));
  engine::Preferences::SetString("pass", Utilities::Crypto::Encrypt(usedPassword_));
  engine::Preferences::Save();
  Info("SaveUserPass()", "remembered the sign-in of " + Field(username));
}

// ---------------------------------------------------------------- password change and reset

engine::Routine LoginScreen::WaitForPasswordReset() {
  // The user name is the old password here, since Login enters this routine only when the two are
  // equal. UpdatePassword sends it as such and also refuses it as the new one.
  oldPassword_ = Field(username);
  ShowPasswordReset();
  // Cleared before the wait, or a true left from an earlier change would end it at once. The loop
  // then looks once a second and has no time limit: only a successful UpdatePassword releases
  // Login.
  passwordReset_ = false;
  while (!passwordReset_) co_await engine::WaitForSeconds(kOneSecond);
  co_await engine::NextFrame();
}

void LoginScreen::OnClickUpdatePassord() {
  SetFeedbackText("");
  // Keeps a second click from sending another change while the first is under way. Every failing
  // path of UpdatePassword enables the button again.
  Put(enableResetPasswordButton_, false);
  StartRoutine(UpdatePassword(), "UpdatePassword");
}

engine::Routine LoginScreen::UpdatePassword() {
  // The repeat is compared first, so two empty fields pass that test as equal and are caught by
  // the check for an empty password after it.
  const std::string newPassword = Field(passwordResetInput);
  if (newPassword != Field(passwordResetRepeatInput)) {
    Put(enableResetPasswordButton_, true);
    SetFeedbackText(Text("incorrect_repeat_password"));
    co_return;
  }
  // An empty password, or the user name again, would sign in no safer than before.
  if (newPassword.empty() || newPassword == oldPassword_) {
    Put(enableResetPasswordButton_, true);
    SetFeedbackText(Text("invalid_new_password"));
    co_return;
  }
  engine::WebForm form;
  form.AddField("test", "test");
  Info("UpdatePassword()", "UPDATE PASSWORD");
  auto request = std::make_shared<LegacyWebRequest>(
      PortalRoot() + "account/" + std::to_string(JSMediator::UserDataId()) +
          "/password?newPassword=" + Escape(newPassword) + "&oldPassword=" + Escape(oldPassword_) +
          "&sms=true",
      form);
  {
    auto wait = OlderRequests::WaitForRequest(request, kAnswerLimitSeconds);
    co_await wait;
  }
  if (DownloadSuccess(request)) {
    // There is no suspension between these assignments, so by the time the waiting routine sees
    // the flag, usedPassword_ already holds the new password that Login goes on to save.
    passwordReset_ = true;
    usedPassword_ = newPassword;
    SetField(passwordResetInput, "");
    SetField(passwordResetRepeatInput, "");
  } else {
    Put(enableResetPasswordButton_, true);
  }
}

// Enables the button for anything with an "@" or longer than 7 characters: "1234567" is too short,
// "12345678" is accepted as a phone number, and "a@b" passes despite its length.
void LoginScreen::OnLoginDetailsInputChanged() {
  const std::string details = Field(loginDetailsInput);
  Put(enableGetLoginDetailsButton_,
      !details.empty() && (Contains(details, "@") || details.size() > 7));
}

// The "@" alone decides between mail and phone. The other argument stays empty, and
// DoResetPassword chooses its address by whether the phone number is empty.
void LoginScreen::OnGetLoginDetialsButtonClicked() {
  const std::string details = Field(loginDetailsInput);
  const bool isMail = Contains(details, "@");
  ResetPassword(isMail ? details : std::string(), isMail ? std::string() : details,
                [screen = engine::Ref<LoginScreen>(this)](bool success, const std::string& text) {
                  if (screen) screen->OnPasswordReset(success, text);
                });
}

void LoginScreen::ResetPassword(const std::string& email, const std::string& phonenumber,
                                ResetPasswordCallback resetPasswordCallback) {
  StartRoutine(DoResetPassword(email, phonenumber, std::move(resetPasswordCallback)),
               "DoResetPassword");
}

// The strings and the callback are taken by value on purpose: a coroutine copies such parameters
// into its own frame, whereas references to the caller's locals would dangle after the first
// suspension.
engine::Routine LoginScreen::DoResetPassword(std::string email, std::string phonenumber,
                                             ResetPasswordCallback resetPasswordCallback) {
  const bool byPhone = !phonenumber.empty();
  const std::string address = JSMediator::URLData() + "reset/" +
                              JSMediator::CompanyName().value_or("") + "/password/" +
                              (byPhone ? "phone" : "email");
  engine::WebForm form;
  form.AddField("phoneNumberInput", phonenumber);
  form.AddField("emailInput", email);
  Info("DoResetPassword()", "RESETTING PASSWORD " + address);
  auto request = std::make_shared<LegacyWebRequest>(address, form);
  {
    auto wait = OlderRequests::WaitForRequest(request, kAnswerLimitSeconds);
    co_await wait;
  }
  // Accepts an empty callback, so the paths below can report without testing for one. Capturing by
  // reference works because the lambda is used only within this routine's own frame.
  const auto report = [&](bool success, const std::string& message) {
    if (resetPasswordCallback) resetPasswordCallback(success, message);
  };
  auto& texts = Utilities::Texts::Instance();
  if (!request->Error().empty()) {
    report(false, request->Error());
    co_return;
  }
  const std::string reply = Extension::WebRequestExtensions::GetText(*request);
  // The service answers a known user with plain text; an empty reply or an error page is no
  // confirmation that a message went out.
  if (reply.empty() || LooksLikeHtml(reply)) {
    Error("DoResetPassword()", "the reset service gave no confirmation");
    report(false, texts.GetText("connection_problem"));
    co_return;
  }
  if (byPhone) {
    // An unknown user comes back as an ordinary reply and not as a request error, so it is
    // recognised by the service's Norwegian sentence. Should that wording change, the reply would
    // be taken as a success.
    if (Contains(reply, "Fant ingen bruker med det telefonnummeret")) {
      report(false, texts.GetText("reset_password_non_existent_phone_number"));
    } else {
      report(true, FormatText(texts.GetText("reset_password_phone_success"), phonenumber));
    }
  } else if (Contains(reply, "Fant ingen bruker med")) {
    report(false, texts.GetText("reset_password_non_existent_mail"));
  } else {
    report(true, FormatText(texts.GetText("reset_password_mail_success"), email));
  }
}

void LoginScreen::OnPasswordReset(bool success, const std::string& message) {
  SetFeedbackText(message);
  if (success) GoToLoginPanel();
}

// ---------------------------------------------------------------- offline playthrough upload

engine::Routine LoginScreen::RegisterPlaythrough() {
  // Uploads a playthrough that was played offline: it opens a new one on the score service, sends
  // the stored parts under that id and closes it.
  const std::string root = JSMediator::URLScoreDB();
  const std::string start = OlderRequests::SessionStartAddress(root, "sim/start", false);
  std::optional<std::int32_t> id;
  // Stops at the first id or when the attempts run out. Each attempt has its own time limit, and
  // its request is disposed of whether it answered, failed or ran late.
  for (int attempt = 0; attempt < kPlaythroughAttempts && !id; ++attempt) {
    auto request = std::make_shared<LegacyWebRequest>(start);
    double waited = 0;
    while (!request->IsDone() && waited < kOfflineStartAttemptSeconds) {
      co_await engine::WaitForSeconds(kOneSecond);
      waited += kOneSecond;
    }
    if (request->IsDone() && request->Error().empty()) {
      if (const auto reply = SessionStartReply::Parse(request->Text())) id = reply->id;
    }
    request->Dispose();
  }
  // The stored data is fetched only after an id is known, so giving up here has not touched it.
  if (!id) {
    Warn("RegisterPlaythrough()", "the score service opened no playthrough; the stored one stays");
    co_return;
  }
  auto data = Utilities::OfflinePlaythrough::GetOfflineData();
  if (!data) co_return;
  const std::string playthroughId = std::to_string(*id);

  // One field per stored entry, named by the text before its first ":" and valued up to the next.
  const auto entriesForm = [&](const std::vector<std::string>& entries, bool passed) {
    engine::WebForm form;
    form.AddField("PlaythroughId", playthroughId);
    for (const std::string& entry : entries) {
      // For "task1:40:100" the first colon is at 5 and the second at 8, so the field is "task1"
      // with the value "40". "task1:40" has no second colon and takes the rest, also "40". An
      // entry without a colon is skipped.
      const auto colon = entry.find(':');
      if (colon == std::string::npos) continue;
      const auto end = entry.find(':', colon + 1);
      form.AddField(entry.substr(0, colon),
                    entry.substr(colon + 1, end == std::string::npos ? std::string::npos
                                                                     : end - colon - 1));
    }
    if (passed) form.AddField("Passed", "True");
    return form;
  };
  engine::WebForm moods;
  moods.AddField("PlaythroughId", playthroughId);
  // The service gets the fields mood0, mood1 and mood2, so the stored array must hold at least
  // three values.
  for (int i = 0; i < 3; ++i) {
    moods.AddField("mood" + std::to_string(i), std::to_string(data->Moods[i]));
  }

  // Sent one after the other, each awaited; the form-less close last.
  const std::vector<std::pair<std::string, std::optional<engine::WebForm>>> parts{
      {root + "sim/save", entriesForm(data->Scores, true)},
      {root + "sim/saveachievement", entriesForm(data->Achievements, false)},
      {root + "sim/savemoods", moods},
      {root + "sim/stop?playthroughId=" + playthroughId + "&score=" + std::to_string(data->Score),
       std::nullopt}};
  std::vector<Request> requests;
  // A failed part does not stop the ones after it. The requests are kept so that their errors can
  // be examined together once all have been sent.
  for (const auto& [address, form] : parts) {
    // A part with no form is requested by its address alone; its values are already in the query.
    requests.push_back(form ? std::make_shared<LegacyWebRequest>(address, *form)
                            : std::make_shared<LegacyWebRequest>(address));
    auto wait = OlderRequests::WaitForRequest(requests.back(), kAnswerLimitSeconds);
    co_await wait;
  }

  // The stored play counts as reported only when every part arrived; otherwise it stays on the
  // device and goes up again, whole, at the next login.
  for (const Request& request : requests) {
    // One failure is enough to keep the whole playthrough, so the search ends at the first and
    // only that one is logged.
    if (!request->Error().empty()) {
      Warn("RegisterPlaythrough()", "the report of the stored playthrough failed at " +
                                        engine::WebUtility::UrlForLog(request->Url()) + ": " +
                                        request->Error() + "; it stays stored");
      engine::Preferences::SetInt(Utilities::OfflinePlaythrough::kHasOfflinePlaythrough, 1);
      engine::Preferences::Save();
      break;
    }
  }
  co_await engine::NextFrame();
}

// ---------------------------------------------------------------- content and playthrough

engine::Routine LoginScreen::FetchItem(std::string name, int attempts,
                                       std::optional<std::string>* text) {
  const std::string path = "/" + name + "?time=";
  // The result goes out through the text pointer, which stays empty if every attempt fails. It
  // points into the frame of the awaiting routine, so that routine must wait for this one to end.
  for (int attempt = 0; attempt < attempts; ++attempt) {
    // The first attempt starts at once. The pauses before the later ones are 1, 2, 3, 4 and 5
    // seconds, and from then on they stay at 5.
    if (attempt > 0) {
      // A little longer each time, so a struggling service is not asked again at once.
      co_await engine::WaitForSeconds(std::min(attempt, 5) * kOneSecond);
    }
    auto request = std::make_shared<LegacyWebRequest>(ContentUrl(path));
    SetCurrentDownload(request);
    {
      auto wait = OlderRequests::WaitForRequest(request, kAnswerLimitSeconds);
      co_await wait;
    }
    if (DownloadSuccess(request)) {
      *text = Extension::WebRequestExtensions::GetText(*request);
      co_return;
    }
    Warn("DownloadTextResources()",
         "no " + name + " yet (attempt " + std::to_string(attempt + 1) + ")");
  }
}

engine::Routine LoginScreen::DownloadTextResources() {
  // Switches panels before the first request so that the progress is visible from the start, and
  // clears downloadFailed_ so that a retry is not judged by the previous run.
  ShowDownload();
  downloadFailed_ = false;
  SetFilesDownloaded(0);
  CalculateLoading();
  // Each row joins a content name with the place its text is stored. The lambdas capture nothing,
  // which lets them convert to plain function pointers and the table be static.
  struct Item {
    const char* name;
    bool required;
    void (*store)(const std::string& text);
  };
  // The order carries meaning. The configuration comes first because the requirement check depends
  // on it, and the game description has to stay last because the loop breaks off there when it is
  // not wanted.
  static const Item kItems[] = {
      {"config", true, [](const std::string& text) { Config::Instance().SetConfigResource(text); }},
      {"dialogs", true,
       [](const std::string& text) { Dialogs::DialogCache::DialogsResource = text; }},
      {"achievements", true, [](const std::string& text) { JSMediator::SetAchievements(text); }},
      {"texts", true,
       [](const std::string& text) { Utilities::Texts::Instance().SetTextsResource(text); }},
      {"minigames", false, [](const std::string& text) { JSMediator::SetMinigames(text); }},
      {"gamedescription", false,
       [](const std::string& text) { JSMediator::SetGameDescription(text); }}};
  for (const Item& item : kItems) {
    const std::string_view name = item.name;
    if (name == "gamedescription" && !downloadGameDescription) break;
    std::optional<std::string> text;
    co_await StartRoutine(FetchItem(item.name,
                                    item.required ? kRequiredItemAttempts : kOptionalItemAttempts,
                                    &text));
    // A missing required item ends the download at once. A missing optional one falls through and
    // merely skips its store.
    if (!text && item.required) {
      Error("DownloadTextResources()", "gave up on " + std::string(name) + " after " +
                                           std::to_string(kRequiredItemAttempts) + " attempts");
      SetFeedbackText(Text("connection_problem"));
      downloadFailed_ = true;
      co_return;
    }
    if (text) item.store(*text);
    // Counts an optional item even if it could not be fetched, so the progress still reaches the
    // total set in Login.
    SetFilesDownloaded(FilesDownloaded() + 1);
    CalculateLoading();
    // The configuration names the schedule the module requires.
    if (name == "config") co_await StartRoutine(CheckRequirements(), "CheckRequirements");
  }
}

// Returning early lets the login go on. That happens when no schedule is required, when either
// request fails and when the first reply is no JSON object, so a service that is down does not
// lock learners out.
engine::Routine LoginScreen::CheckRequirements() {
  const auto& required = Config::Instance().RequiredFinishedSchedule();
  if (!required || required->empty()) co_return;
  auto played = std::make_shared<LegacyWebRequest>(
      JSMediator::URLData() + "api/users/" + Escape(JSMediator::EmployeeId().value_or("")) +
      "/schedule/" + Escape(*required) + "/has_played.json");
  {
    auto wait = OlderRequests::WaitForRequest(played, kAnswerLimitSeconds);
    co_await wait;
  }
  if (!played->Error().empty()) co_return;
  const auto reply = nlohmann::json::parse(Extension::WebRequestExtensions::GetText(*played),
                                           nullptr, false);
  if (reply.is_discarded() || !reply.is_object()) {
    Warn("CheckRequirements()", "the has_played reply is not a JSON object; the check passes");
    co_return;
  }
  // Only a boolean true passes. {"has_played":false}, {"has_played":"true"} and an object without
  // the member all go on to the request for the schedule's name.
  const auto hasPlayed = reply.find("has_played");
  if (hasPlayed != reply.end() && hasPlayed->is_boolean() && hasPlayed->get<bool>()) co_return;

  auto schedule = std::make_shared<LegacyWebRequest>(JSMediator::URLData() + "api/schedules/" +
                                                     Escape(*required) + ".json");
  {
    auto wait = OlderRequests::WaitForRequest(schedule, kAnswerLimitSeconds);
    co_await wait;
  }
  if (!schedule->Error().empty()) co_return;
  const auto details = nlohmann::json::parse(Extension::WebRequestExtensions::GetText(*schedule),
                                             nullptr, false);
  // The name only completes the message. If the reply does not supply one it stays empty, and the
  // application still quits after the text has been shown.
  std::string name;
  if (!details.is_discarded() && details.is_object() && details.contains("name") &&
      details["name"].is_string()) {
    name = details["name"].get<std::string>();
  }
  Put(downloadText_, std::string(kUnfinishedSchedule) + name);
  Put(progressFill_, 0.0f);
  // Leaves the message on the screen long enough to be read before the application closes.
  co_await engine::WaitForSeconds(kRequirementQuitSeconds);
  engine::Application::Quit();
}

engine::Routine LoginScreen::CreatePlaythrough() {
  // This flag is the routine's only result for Login. It starts as false and turns true solely on
  // the path that has an id.
  readyToPlay_ = false;
  Put(downloadText_, Text("connection_start"));
  // Whether recovery is asked for comes from the configuration, so the content download must have
  // finished first.
  const std::string address = OlderRequests::SessionStartAddress(
      JSMediator::URLScoreDB(), "sim/start.json", Config::Instance().SupportsRecovery());
  Info("CreatePlaythrough()", "CREATE PLAYTHROUGH: " + address);
  // Zero stands for "no playthrough yet". It clears an id from an earlier run, and a reply whose
  // id is 0 would therefore lead to another attempt.
  DataCarrier::playthroughId = 0;
  for (int attempt = 0; attempt < kPlaythroughAttempts; ++attempt) {
    auto request = std::make_shared<LegacyWebRequest>(address);
    double waited = 0;
    // An attempt that runs out of time is still not done here, so neither branch below applies: it
    // is dropped without a log entry or feedback and the next one starts.
    while (!request->IsDone() && waited < kPlaythroughAttemptSeconds) {
      co_await engine::WaitForSeconds(kOneSecond);
      waited += kOneSecond;
    }
    if (request->IsDone() && request->Error().empty()) {
      if (const auto reply = SessionStartReply::Parse(request->Text())) {
        DataCarrier::playthroughId = reply->id;
        DataCarrier::recover = reply->recover;
        Info("CreatePlaythrough()", "CREATED PLAYTHOUGH: " + std::to_string(reply->id));
      } else {
        Error("CreatePlaythrough()", "ERROR CREATE PLAYTHROUGH (" + std::to_string(attempt) +
                                         "): the reply is no playthrough id");
      }
    } else if (request->IsDone()) {
      Error("CreatePlaythrough()", "ERROR CREATE PLAYTHROUGH (" + std::to_string(attempt) +
                                       "): " + request->Error());
      Put(downloadText_, Text("connection_slow"));
      SetFeedbackText(Text("connection_problem"));
      ShowLogin();
    }
    request->Dispose();
    // The reply's values were copied out before the request was disposed of, so this test needs
    // nothing from it.
    if (DataCarrier::playthroughId != 0) {
      AppLog::PlaythroughId = DataCarrier::playthroughId;
      readyToPlay_ = true;
      co_return;
    }
  }
  // Reached only when every attempt ended without an id. readyToPlay_ is still false, which makes
  // Login stop instead of loading a scene.
  Put(downloadText_, Text("connection_problem"));
  SetFeedbackText(Text("connection_problem"));
  OlderRequests::ReportNoPlaythrough("LoginScreen.CreatePlaythrough()");
  co_await engine::WaitForSeconds(5);
  ShowLogin();
}

// Expects a fraction from 0 to 1. The fill takes it as it is, while the label drops the decimals:
// 0.427 becomes 42.7 and shows as "42%", so "100%" appears only at the very end.
void LoginScreen::UpdateDownloadText(float downloadPercentage, const std::string&) {
  Put(progressFill_, downloadPercentage);
  Put(percentText_, std::to_string(static_cast<int>(downloadPercentage * 100.0f)) + "%");
  Put(downloadText_, Text("downloading_data"));
}

}  // namespace Core
