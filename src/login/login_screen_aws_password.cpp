// The reset of a forgotten password and the forced change of a password that equals the user
// name, against the platform's older account services.

#include <memory>

#include "app/js_mediator.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/web/legacy_web_request.h"
#include "engine/web/web_form.h"
#include "login/login_screen_aws.h"
#include "ui/panels/panel_supervisor.h"

namespace Core {

namespace {

// Lets a learner request a forgotten password by mail or phone, and replaces a password that
// equals the user name. The forgotten-password path posts one form and reports through a callback,
// which shows the message and returns to the login panel on success. The forced change is split
// over two routines that share passwordReset_: one shows the panel and polls the flag, the other,
// started by the button, sends the change and sets it. The waiting routine must run first, since
// it stores the old password and the user id that the change needs.
constexpr const char* kNoUserByMail = "Fant ingen bruker med";
constexpr const char* kNoUserByPhone = "Fant ingen bruker med det telefonnummeret";
// How often the waiting routine looks at passwordReset_, so the panel can stay up to about a
// second after a successful change.
constexpr float kResetPollSeconds = 1.0f;
// A phone number for a forgotten password is longer than this.
constexpr std::size_t kShortestPhoneNumber = 8;

}  // namespace

// Switches the button off first and on again only for plausible input: any text with an "@", or
// one of at least 8 characters. "1234567" leaves it off, "12345678" switches it on. This is a
// rough filter; digits are not checked.
void LoginScreenAWS::OnLoginDetailsInputChanged() {
  SetEnableGetLoginDetailsButton(false);
  const std::string text = FieldText(loginDetailsInput);
  if (!text.empty() &&
      (text.find('@') != std::string::npos || text.size() >= kShortestPhoneNumber)) {
    SetEnableGetLoginDetailsButton(true);
  }
}

void LoginScreenAWS::OnGetLoginDetialsButtonClicked() {
  const std::string text = FieldText(loginDetailsInput);
  const bool isMail = text.find('@') != std::string::npos;
  // The callback holds a reference that it tests on use, not the bare pointer, because the answer
  // may come after the screen is gone.
  engine::Ref<LoginScreenAWS> self(this);
  StartRoutine(DoResetPassword(isMail ? text : std::string(), isMail ? std::string() : text,
                               [self](bool success, const std::string& message) {
                                 if (auto* screen = self.Get()) {
                                   screen->OnPasswordReset(success, message);
                                 }
                               }),
               "DoResetPassword");
}

void LoginScreenAWS::ResetPassword(const std::string& email, const std::string& phonenumber,
                                   ResetPasswordCallback resetPasswordCallback) {
  StartRoutine(DoResetPassword(email, phonenumber, std::move(resetPasswordCallback)),
               "DoResetPassword");
}

// Calls the callback once on every path that finishes, so it must be set. A non-empty phone number
// takes precedence: if both are given, the phone service is asked.
engine::Routine LoginScreenAWS::DoResetPassword(std::string email, std::string phonenumber,
                                                ResetPasswordCallback resetPasswordCallback) {
  const bool byPhone = !phonenumber.empty();
  engine::WebForm form;
  form.AddField("phoneNumberInput", phonenumber);
  form.AddField("emailInput", email);
  auto request = engine::WebRequest::Post(JSMediator::URLData() + "reset/" +
                                              JSMediator::CompanyName().value_or("") +
                                              "/password/" + (byPhone ? "phone" : "email"),
                                          form);
  co_await StartRoutine(SendAndWait(request));
  // An error page is no confirmation: only a reply the account service gave as such counts.
  if (request->IsNetworkError() || request->IsHttpError()) {
    engine::Debug::LogError("Password reset: " + request->Error());
    resetPasswordCallback(false, request->Error());
    co_return;
  }
  // The service reports an unknown user in the text of an ordinary reply, so the text has to be
  // searched. The mail phrase is also the beginning of the phone phrase, which is why each branch
  // looks only for its own.
  const std::string reply = request->TextWithoutBom();
  if (byPhone) {
    if (reply.find(kNoUserByPhone) != std::string::npos) {
      resetPasswordCallback(false, Localized("reset_password_non_existent_phone_number"));
    } else {
      resetPasswordCallback(true, Localized("reset_password_phone_success", phonenumber));
    }
  } else if (reply.find(kNoUserByMail) != std::string::npos) {
    resetPasswordCallback(false, Localized("reset_password_non_existent_mail"));
  } else {
    resetPasswordCallback(true, Localized("reset_password_mail_success", email));
  }
}

void LoginScreenAWS::OnPasswordReset(bool success, const std::string& message) {
  SetFeedbackText(message);
  if (success) {
    ShowLogin();
    // ShowLogin clears the feedback; the confirmation stays in view.
    SetFeedbackText(message);
  }
}

engine::Routine LoginScreenAWS::WaitForPasswordReset() {
  // The forced change applies when the password equals the user name, so the user name field
  // supplies the old password.
  oldPassword_ = FieldText(username);
  // The change goes to the account of the learner who just signed in.
  co_await StartRoutine(GetPlayerData(), "GetPlayerData");
  if (loginFailed_) co_return;
  ShowPasswordReset();
  // Cleared before the wait so that an earlier change does not end it at once. The loop has no
  // deadline: it lasts until UpdatePassword succeeds, however many attempts the learner needs.
  passwordReset_ = false;
  while (!passwordReset_) co_await engine::WaitForSeconds(kResetPollSeconds);
  if (Gui::PanelSupervision::PanelSupervisor::Exists()) {
    Gui::PanelSupervision::PanelSupervisor::Instance().HidePanel(kResetPasswordPanel);
  }
  co_await engine::NextFrame();
}

void LoginScreenAWS::OnClickUpdatePassord() {
  SetFeedbackText("");
  // Off while a change is under way, so a second click cannot send another. UpdatePassword
  // switches it on again on each path that did not change the password.
  SetEnableResetPasswordButton(false);
  StartRoutine(UpdatePassword(), "UpdatePassword");
}

engine::Routine LoginScreenAWS::UpdatePassword() {
  const std::string newPassword = FieldText(passwordResetInput);
  // Two empty fields are equal and pass this test, so emptiness needs its own check below.
  if (newPassword != FieldText(passwordResetRepeatInput)) {
    SetEnableResetPasswordButton(true);
    SetFeedbackText(Localized("incorrect_repeat_password"));
    co_return;
  }
  // An empty password would leave the account open to anyone who knows the user name.
  if (newPassword.empty()) {
    SetEnableResetPasswordButton(true);
    SetFeedbackText(Localized("empty_password"));
    co_return;
  }
  // The passwords go in the body: an address is kept in server and proxy logs.
  engine::WebForm form;
  form.AddField("newPassword", newPassword);
  form.AddField("oldPassword", oldPassword_);
  form.AddField("sms", "true");
  // The user id in the address was stored by GetPlayerData, which WaitForPasswordReset runs before
  // it shows the panel.
  auto change = std::make_shared<engine::LegacyWebRequest>(
      settings_.portalWebRoot + "account/" + std::to_string(JSMediator::UserDataId()) + "/password",
      form);
  SetCurrentDownload(change);
  // This request type does not go through SendAndWait, so the request limit is applied here by
  // hand.
  const double deadline = engine::Time::realtimeSinceStartup() + settings_.requestTimeoutSeconds;
  while (!change->IsDone() && engine::Time::realtimeSinceStartup() < deadline) {
    co_await engine::NextFrame();
  }
  if (!change->IsDone()) {
    engine::Debug::LogError("Password change: no answer within " +
                            std::to_string(settings_.requestTimeoutSeconds) + " s");
    change->Dispose();
  }
  // Cleared after an answer and after a time-out alike, so the screen does not keep a finished or
  // disposed request as its current download.
  SetCurrentDownload(nullptr);
  if (change->IsDone() && DownloadSuccess(*change)) {
    // Releases WaitForPasswordReset at its next poll. The remembered password and the input field
    // both take the new value, so neither keeps the replaced one.
    passwordReset_ = true;
    usedPassword_ = newPassword;
    SetFieldText(password, newPassword);
  } else {
    SetEnableResetPasswordButton(true);
  }
}

}  // namespace Core
