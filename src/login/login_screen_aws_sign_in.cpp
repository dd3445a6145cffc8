// The requests that obtain an access token, and the remembered password sign-in.

#include <nlohmann/json.hpp>

#include "app/js_mediator.h"
#include "backend/api/aws_helper.h"
#include "backend/playthroughs/crypto.h"
#include "engine/core/debug.h"
#include "engine/core/preferences.h"
#include "engine/text/json.h"
#include "engine/web/web_form.h"
#include "login/login_screen_aws.h"

namespace Core {

namespace {

// Both paths are appended directly to JSMediator::APIUrl(), so they start without a slash and that
// root has to end in one.
constexpr const char* kSignInPath = "api/v1/signin";
constexpr const char* kTokenPath = "api/v1/oauth/token";

bool IsUnauthorized(long code) { return code == 401; }
// A 502 counts as a refusal next to 401, so the learner is told the credentials are wrong; a 500
// falls through to the connection message.
bool IsRefused(long code) { return code == 401 || code == 502; }

// The token request reached nobody or broke off: the screen's own failure path, so the sign-in
// never goes on without a token. The reply of a request that failed is not logged: it may echo
// what was sent.
void LogUnreachable(const engine::WebRequest& request) {
  engine::Debug::LogError("Could not connect to portal " + request.Error());
}

}  // namespace

// First half of the code sign-in: sends the typed contact and, once accepted, turns the same input
// field into the field for the code. The state moves to InputCode only on success, so after a
// failure the learner can submit the contact again.
engine::Routine LoginScreenAWS::SendCodeContact() {
  // Kept in a member because the field is emptied for the code below, while LoginWithCode has to
  // send the same contact again.
  codeContact_ = FieldText(code);
  engine::WebForm form;
  if (loginType_ == LoginType::CodeMail) {
    form.AddField("mail", codeContact_);
  } else if (loginType_ == LoginType::CodeSMS) {
    form.AddField("phone_number", codeContact_);
  }
  auto request = Network::AWSHelper::Post(JSMediator::APIUrl() + kSignInPath, form);
  co_await StartRoutine(SendAndWait(request));
  if (request->IsNetworkError() || request->IsHttpError()) {
    LogUnreachable(*request);
    SetFeedbackText(Localized("login_error"));
    co_return;
  }
  // With exceptions switched off, a body that is no JSON, an empty one included, gives a discarded
  // value instead of a throw inside the coroutine.
  const nlohmann::json reply = nlohmann::json::parse(request->TextWithoutBom(), nullptr, false);
  if (reply.is_discarded() || reply.is_null()) {
    engine::Debug::LogWarning(std::string(kSignInPath) + " answered no JSON document");
    SetFeedbackText(Localized("login_error"));
    co_return;
  }
  if (engine::Json::Get<bool>(reply, "success", false)) {
    SetFieldText(code, "");
    currentCodeState_ = CodeLoginState::InputCode;
    StartRoutine(GiveFocus(code), "GiveFocus");
    SetLoginInputText("code");
    SetLoginInfoText(Localized("enter_code", codeContact_));
    SetLoginText("login");
    canGoBack_ = true;
    SetBackButtonText("back_button");
  } else {
    SetFeedbackText(Localized("login_error_no_user"));
    StartRoutine(GiveFocus(code), "GiveFocus");
  }
}

// Second half of the code sign-in; it relies on codeContact_ from SendCodeContact. Success shows
// only as the token that ParseLoginResponse stores, and the other ways out go through LoginFailed.
engine::Routine LoginScreenAWS::LoginWithCode() {
  SetEnableLoginButton(false);
  engine::WebForm form;
  form.AddField("grant_type", "verification");
  if (loginType_ == LoginType::CodeSMS) {
    form.AddField("phone_number", codeContact_);
  } else {
    form.AddField("email", codeContact_);
  }
  form.AddField("code", FieldText(code));
  auto request = Network::AWSHelper::Post(JSMediator::APIUrl() + kTokenPath, form);
  co_await StartRoutine(SendAndWait(request));
  const long status = request->ResponseCode();
  // The order of the tests matters: a broken connection has no status worth reading, and refusals
  // must be picked out before the general HTTP error. So 401 gives "incorrect_code", 502 the
  // password wording and 500 "login_error".
  if (request->IsNetworkError()) {
    LogUnreachable(*request);
    LoginFailed(Localized("login_error"));
  } else if (IsRefused(status)) {
    LoginFailed(
        Localized(IsUnauthorized(status) ? "incorrect_code" : "incorrect_username_or_password"));
  } else if (request->IsHttpError()) {
    LogUnreachable(*request);
    LoginFailed(Localized("login_error"));
  } else if (!ParseLoginResponse(request->TextWithoutBom())) {
    LoginFailed(Localized("incorrect_code"));
  }
}

engine::Routine LoginScreenAWS::LoginWithUserPass() {
  SetEnableLoginButton(false);
  // Copied before the wait, so the comparison after it uses what was sent even if the fields have
  // changed meanwhile.
  const std::string typedUser = FieldText(username);
  const std::string typedPassword = FieldText(password);
  engine::WebForm form;
  form.AddField("grant_type", "password");
  form.AddField("username", typedUser);
  form.AddField("password", typedPassword);
  form.AddField("company_name_key", JSMediator::CompanyName().value_or(""));
  auto request = Network::AWSHelper::Post(JSMediator::APIUrl() + kTokenPath, form);
  co_await StartRoutine(SendAndWait(request));
  const long status = request->ResponseCode();
  if (request->IsNetworkError() || (request->IsHttpError() && !IsRefused(status))) {
    LogUnreachable(*request);
    LoginFailed(Localized("login_error"));
    co_return;
  }
  if (IsRefused(status) || !ParseLoginResponse(request->TextWithoutBom())) {
    LoginFailed(Localized("incorrect_username_or_password"));
    co_return;
  }
  // A password equal to the user name has to be replaced before the sign-in goes on. The token is
  // already stored at this point, and awaiting the reset holds back the save below.
  if (!typedPassword.empty() && typedPassword == typedUser) {
    co_await StartRoutine(WaitForPasswordReset(), "WaitForPasswordReset");
  } else {
    usedPassword_ = typedPassword;
  }
  // Reached only after an accepted sign-in, because the failures above return early and so leave
  // the remembered password as it was.
  if (!autoLogin) SaveUserPass();
}

// Returns true only after the token has been handed to JSMediator; on false the access token is
// untouched. A body of two characters or fewer, such as "{}", is refused without a log line.
bool LoginScreenAWS::ParseLoginResponse(const std::string& response) {
  if (response.size() <= 2) return false;
  const nlohmann::json reply = nlohmann::json::parse(response, nullptr, false);
  if (reply.is_discarded() || !reply.is_object()) {
    engine::Debug::LogWarning(std::string(kTokenPath) + " answered no JSON object");
    return false;
  }
  if (!engine::Json::Get<bool>(reply, "success", false)) return false;
  // A reply that claims success without a token would sign in as nobody.
  const std::string token = engine::Json::GetString(reply, "access_token");
  if (token.empty()) {
    engine::Debug::LogWarning(std::string(kTokenPath) + " answered success without a token");
    return false;
  }
  JSMediator::SetAccess(token);
  return true;
}

void LoginScreenAWS::SaveUserPass() {
  engine::Preferences::SetString(kUserKey, FieldText(username));
  engine::Preferences::SetString(kPassKey, Utilities::Crypto::Encrypt(usedPassword_));
  engine::Preferences::Save();
}

// Name and password are filled in independently: a value that is absent, or a password that fails
// to decrypt, leaves its own field as it is.
void LoginScreenAWS::FillRememberedCredentials() {
  const std::string user = engine::Preferences::GetString(kUserKey);
  std::string pass;
  const std::string stored = engine::Preferences::GetString(kPassKey);
  if (!stored.empty()) {
    try {
      pass = Utilities::Crypto::Decrypt(stored);
    } catch (const std::exception&) {
      // A damaged or foreign value: the learner types the password; the next sign-in replaces
      // it. The value itself is not logged.
      engine::Debug::LogWarning("The remembered password could not be read; it is not filled in");
    }
  }
  if (!user.empty()) SetFieldText(username, user);
  if (!pass.empty()) SetFieldText(password, pass);
}

}  // namespace Core
