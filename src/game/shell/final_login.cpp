/*
 * Runs the sign-in scene. Start obtains an access token, either from the stored preferences or
 * from a login page in a web view, and places it in JSMediator. FetchUser then requests the user
 * record, stores the ids and loads the next scene. On the web path PageFinished settles the static
 * tokenPromise that OpenWebSignIn created. Failures on the way go to Fail, whose overlay action
 * reloads the scene, while Update separately brings the login page back after a password reset.
 */
#include "game/shell/final_login.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/js_mediator.h"
#include "app/string_extensions.h"
#include "backend/api/aws_helper.h"
#include "backend/playthroughs/crypto.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/preferences.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/text/json.h"
#include "engine/web/web_utility.h"
#include "engine/web/web_view_component.h"
#include "foundation/execute.h"
#include "game/shell/login_error.h"
#include "game/shell/sign_in_settings.h"
#include "ui/panels/panel_supervisor.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<FinalLogin>("FinalLogin").Requires("Engine.WebViewComponent");
  return true;
}();

std::string SuccessUrlFromSettings() {
  return SignInSettings::Current().successHost + FinalLogin::kRedirectPath;
}

// The stored token, or empty when it does not decrypt (a changed key, a damaged store).
std::string RememberedAccess() {
  try {
    return Core::Utilities::Crypto::Decrypt(engine::Preferences::GetString(FinalLogin::kAccessKey));
  } catch (const std::exception&) {
    engine::Debug::LogError("The remembered sign-in could not be read; signing in again");
    return {};
  }
}

}  // namespace

// These are static and outlive one instance, so a reloaded scene must set them afresh: Awake
// recomputes the URL, and OpenWebSignIn replaces the promise and raises the flag.
std::string FinalLogin::successUrl;
engine::Promise<void> FinalLogin::tokenPromise;
bool FinalLogin::isInitializing = false;

std::string FinalLogin::GetQuery() {
  // LoginPageUrl is static and may be called before an instance has run Awake, so the URL is also
  // filled here.
  if (successUrl.empty()) successUrl = SuccessUrlFromSettings();
  // The redirect is itself an address with its own query marks, so it travels escaped.
  return "?&redirect=" + engine::WebUtility::EscapeUrl(successUrl) +
         "&access_token_name=accessToken&environment=Production&pick_company=true&platform=" +
         engine::WebUtility::EscapeUrl(SignInSettings::Current().platformTag);
}

std::string FinalLogin::LoginPageUrl() {
  return SignInSettings::Current().loginPageRoot + GetQuery();
}

// Splits first and unescapes afterwards, so an escaped "&" or "=" stays inside its value.
// "p?a=1&b&c=x%26y" gives a = "1" and c = "x&y"; "b" has no "=" and is skipped. For a repeated key
// emplace keeps the first value.
std::map<std::string, std::string> FinalLogin::ReadRedirect(const std::string& url) {
  // Only the text after the last "?" is read: "p?x=1?y=2" gives just y. Without a mark the whole
  // string is taken as the query.
  const std::size_t mark = url.rfind('?');
  const std::string query = mark == std::string::npos ? url : url.substr(mark + 1);
  std::map<std::string, std::string> values;
  std::size_t begin = 0;
  // An empty query, or one ending in "&", gives one last empty part that is skipped; begin then
  // passes the size and the loop ends.
  while (begin <= query.size()) {
    std::size_t end = query.find('&', begin);
    if (end == std::string::npos) end = query.size();
    const std::string part = query.substr(begin, end - begin);
    const std::size_t equals = part.find('=');
    if (equals != std::string::npos) {
      // Keys are compared whole: "accessToken" never matches "old_accessToken" or a value.
      values.emplace(engine::WebUtility::UnescapeUrl(part.substr(0, equals), true),
                     engine::WebUtility::UnescapeUrl(part.substr(equals + 1), true));
    }
    begin = end + 1;
  }
  return values;
}

void FinalLogin::Awake() {
  engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
  if (Core::Gui::PanelSupervision::PanelSupervisor::Exists()) {
    Core::Gui::PanelSupervision::PanelSupervisor::Instance().ShowPanel(kPanelName);
  } else {
    engine::Debug::LogWarning("FinalLogin: no panel supervisor to show \"" +
                              std::string(kPanelName) + "\"");
  }
  // Fetched before Start, because OpenWebSignIn rejects the sign-in when this reference is empty.
  webView_ = Owner().GetComponent<engine::WebViewComponent>();
  successUrl = SuccessUrlFromSettings();
}

void FinalLogin::Start() {
  // Only the exact text "true", as PageFinished writes it, counts as remembered.
  remembered_ = engine::Preferences::GetString(kRememberedKey) == "true";
  engine::Ref<FinalLogin> self(this);
  GetStartupToken().Then(
      [self] {
        if (auto* login = self.Get()) login->OnEverythingReady();
      },
      [self](const std::exception_ptr& error) {
        // This reason stands when the promise is rejected without an exception. The reason goes to
        // the log, while the overlay shows the general message.
        std::string reason = kMissingTokenError;
        try {
          if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
          reason = e.what();
        }
        engine::Debug::LogError("Sign-in failed: " + reason);
        if (auto* login = self.Get()) login->Fail(kSignInIncomplete);
      });
}

engine::Promise<void> FinalLogin::GetStartupToken() {
  // A stored token that cannot be read comes back empty, so this path falls through to the web
  // sign-in instead of failing.
  if (remembered_) {
    Core::JSMediator::SetAccess(RememberedAccess());
    Core::JSMediator::SetCompanyName(engine::Preferences::GetString(kCompanyKey));
    Core::JSMediator::SetDataCompany(std::string(kDataCompany));
    if (!Core::JSMediator::Access().empty()) return engine::Promise<void>::Resolved();
    engine::Debug::LogError(Core::Extension::StringExtensions::C(
        Core::Extension::StringExtensions::B(
            "   !!!!!   SOMETING completely WRONG with remember me "),
        engine::Color::Red()));
  }
  return OpenWebSignIn();
}

engine::Promise<void> FinalLogin::OpenWebSignIn() {
  // Each attempt needs a fresh promise, since a settled one cannot carry a new result. It is
  // replaced before the first check that may reject it.
  tokenPromise = engine::Promise<void>();
  auto* component = webView_.Get();
  if (component == nullptr) {
    tokenPromise.Reject(std::runtime_error("the login scene has no web view"));
    return tokenPromise;
  }
  isInitializing = true;
  engine::WebView::ResumeSystem();
  engine::WebView& view = component->View();
  // The user agent and the listener are set before Load, so that they already apply to the first
  // page.
  view.AppendUserAgent(SignInSettings::Current().userAgentTag);
  engine::Ref<FinalLogin> self(this);
  pageFinishedListener_ = view.AddPageFinishedListener(
      [self](engine::WebView& webView, int status, const std::string& url) {
        if (auto* login = self.Get()) login->PageFinished(webView, status, url);
      });
  view.Load(LoginPageUrl());
  return tokenPromise;
}

void FinalLogin::PageFinished(engine::WebView& webView, int /*statusCode*/,
                              const std::string& url) {
  // The view is shown when the first page finishes, whatever its address or status; later pages
  // skip this.
  if (isInitializing) {
    webView.Show();
    isInitializing = false;
  }
  // A prefix match, because the redirect carries its values in a query after the success address.
  if (url.starts_with(successUrl)) {
    const auto values = ReadRedirect(url);
    if (auto company = values.find("company_name_key"); company != values.end()) {
      Core::JSMediator::SetCompanyName(company->second);
    }
    Core::JSMediator::SetDataCompany(std::string(kDataCompany));
    const auto token = values.find("accessToken");
    const bool hasToken = token != values.end() && !token->second.empty();
    auto remember = values.find("remember_me");
    rememberMe_ = remember != values.end() && remember->second == "true";
    // The sign-in is over either way; the view goes before the promise's handlers run, so a
    // failure's overlay is not covered by the page.
    CloseWebView();
    if (!hasToken) {
      tokenPromise.Reject(std::runtime_error(kMissingTokenError));
      return;
    }
    // The token must be in JSMediator before the promise resolves, because the handler goes
    // straight on to the user request.
    Core::JSMediator::SetAccess(token->second);
    engine::Debug::Log("Login successful");
    // These three values are what GetStartupToken reads on a later start; the token is stored
    // encrypted and Decrypt reverses it.
    if (rememberMe_) {
      engine::Preferences::SetString(kRememberedKey, "true");
      engine::Preferences::SetString(kAccessKey,
                                     Core::Utilities::Crypto::Encrypt(Core::JSMediator::Access()));
      engine::Preferences::SetString(kCompanyKey, Core::JSMediator::CompanyName().value_or(""));
      engine::Preferences::Save();
    }
    tokenPromise.Resolve();
    return;
  }
  // First half of the recovery: "/reset/send" only raises the flag, and Update then waits for
  // "/reset/sent".
  if (url.find("/reset/send") != std::string::npos) recoveringPassword_ = true;
}

// The listener is removed while the view still exists, and the view is destroyed before its
// component. Clearing the reference makes Update, OnDestroy and a pending recovery reload find
// nothing. The pause matches ResumeSystem in OpenWebSignIn and happens even if the component is
// already gone.
void FinalLogin::CloseWebView() {
  if (auto* component = webView_.Get()) {
    engine::WebView& view = component->View();
    view.Hide();
    view.RemovePageFinishedListener(pageFinishedListener_);
    view.Destroy();
    engine::Destroy(component);
  }
  webView_ = nullptr;
  engine::WebView::PauseSystem();
}

void FinalLogin::Update() {
  if (!recoveringPassword_) return;
  auto* component = webView_.Get();
  if (component == nullptr || component->View().Url().find("/reset/sent") == std::string::npos) {
    return;
  }
  // Cleared before the delay starts, so that the following frames do not schedule further reloads.
  recoveringPassword_ = false;
  engine::Ref<FinalLogin> self(this);
  Core::Utilities::Execute::Delayed(kRecoveryReloadSeconds, [self] {
    auto* login = self.Get();
    if (login == nullptr) return;
    // Looked up again after the delay, because the sign-in may have finished and closed the view
    // meanwhile.
    if (auto* view = login->webView_.Get()) view->View().Load(LoginPageUrl());
  });
}

void FinalLogin::OnDestroy() {
  if (auto* component = webView_.Get()) {
    component->View().RemovePageFinishedListener(pageFinishedListener_);
  }
}

void FinalLogin::OnEverythingReady() { StartRoutine(FetchUser(), "FetchUser"); }

void FinalLogin::Fail(const std::string& message) {
  auto* overlay = LoginError::Instance.Get();
  if (overlay == nullptr) {
    engine::Debug::LogError("FinalLogin: no LoginError overlay to show \"" + message + "\"");
    return;
  }
  // Loading the scene again runs Awake and Start anew, so a retry also reads the stored
  // preferences again.
  overlay->ShowError(message, LoginError::Action([] { engine::Scenes::LoadScene(kSceneName); }));
}

engine::Routine FinalLogin::FetchUser() {
  auto request = Core::Network::AWSHelper::Get(Core::JSMediator::APIUrl() + kUsersMePath);
  request->Send();
  co_await engine::WaitUntilDone(request);
  // Someone resuming a remembered sign-in gets a different message from someone who has just used
  // the login page.
  const char* offlineMessage = remembered_ ? kOfflineResumeFailed : kServerUnreachable;
  // With no answer from the server nothing is known about the token, so a remembered one is kept
  // for the retry.
  if (request->IsNetworkError()) {
    engine::Debug::LogError("ERROR: " + request->Error());
    Fail(offlineMessage);
    co_return;
  }
  if (request->IsHttpError()) {
    // An error page is not a user record: going on would sign in user 0.
    engine::Debug::LogError("ERROR: " + std::string(kUsersMePath) + " answered " +
                            request->Error());
    const long code = request->ResponseCode();
    // Only 401 and 403 speak against the token itself. After a 500, for example, it stays stored
    // and a retry can resume with it.
    if (remembered_ && (code == 401 || code == 403)) {
      // The remembered token is no longer accepted; retry must reach the login page.
      engine::Preferences::SetString(kRememberedKey, "false");
      engine::Preferences::DeleteKey(kAccessKey);
      engine::Preferences::Save();
    }
    Fail(offlineMessage);
    co_return;
  }
  // With exceptions turned off, malformed text gives a discarded value; is_object is false for it,
  // so it ends in the same branch as a record without an id.
  const nlohmann::json reply = nlohmann::json::parse(request->TextWithoutBom(), nullptr, false);
  const auto id = reply.is_object() && reply.contains("id")
                      ? engine::Json::TryAs<std::int64_t>(reply["id"])
                      : std::nullopt;
  if (!id || !reply.contains("email") || !reply["email"].is_string()) {
    // The reply holds the learner's e-mail; it is not written to the log.
    engine::Debug::LogError("ERROR: " + std::string(kUsersMePath) +
                            " did not answer with a user record (an \"id\" and an \"email\")");
    Fail(kUserUnreadable);
    co_return;
  }
  Core::JSMediator::SetUserDataId(*id);
  Core::JSMediator::SetEmployeeId(reply["email"].get<std::string>());
  // The id 2147483648 is one above the largest 32-bit int: JSMediator keeps it whole, while the
  // stored preference is removed so that no earlier user's id remains.
  if (*id >= std::numeric_limits<int>::min() && *id <= std::numeric_limits<int>::max()) {
    engine::Preferences::SetInt(kUserDataIdKey, static_cast<int>(*id));
  } else {
    // The preference store keeps 32-bit integers; a cut id would name another user.
    engine::Preferences::DeleteKey(kUserDataIdKey);
    engine::Debug::LogWarning("User id " + std::to_string(*id) +
                              " does not fit the device preference \"UserDataId\"; not stored");
  }
  engine::Preferences::SetString(kEmployeeIdKey, *Core::JSMediator::EmployeeId());
  engine::Preferences::Save();
  engine::Debug::Log("User id: " + std::to_string(*id));
  engine::Debug::Log("Go To next Scene (InitialMenu) (loggedIn)");
  const engine::Scene* active = engine::Scenes::GetActiveScene();
  // The next scene is found by build order, so the sign-in scene must stand directly before it;
  // index 1 is used when no scene is active.
  engine::Scenes::LoadScene(active ? active->buildIndex() + 1 : 1);
}
