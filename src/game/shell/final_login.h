#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/promise/promise.h"

namespace engine {
class WebView;
class WebViewComponent;
}  // namespace engine

// The login scene's controller: it takes the access token from a remembered sign-in or from the
// platform's login page in the web view of its own object, asks the platform who the learner
// is, keeps the id and e-mail in the session context and the device preferences, and loads the
// scene after the login scene in the build. Failures show the LoginError overlay, whose retry
// loads the login scene again.
class FinalLogin : public engine::Component {
 public:
  static constexpr const char* kSceneName = "FinalLogin";
  static constexpr const char* kPanelName = "StartSimPanelLogin";
  static constexpr const char* kRedirectPath = "/api/redirect";
  static constexpr const char* kDataCompany = "dovek";
  // Device preferences of the sign-in; the menu's log-out and user wipe clear them.
  static constexpr const char* kRememberedKey = "Remembered";
  static constexpr const char* kAccessKey = "Access";
  static constexpr const char* kCompanyKey = "Company";
  static constexpr const char* kUserDataIdKey = "UserDataId";
  static constexpr const char* kEmployeeIdKey = "EmployeeId";
  // Who the signed-in learner is; the menu asks it too, to see whether the platform answers.
  static constexpr const char* kUsersMePath = "api/v1/users/me";
  static constexpr float kRecoveryReloadSeconds = 3.0f;
  static constexpr const char* kMissingTokenError = "Failed to aquire access token.";
  static constexpr const char* kOfflineResumeFailed =
      "Offline session failed to resume!\nTry again when online";
  static constexpr const char* kServerUnreachable = "Failed to reach server!";
  static constexpr const char* kSignInIncomplete = "Sign-in did not complete.\nPlease try again";
  static constexpr const char* kUserUnreadable = "The server's answer could not be read.";

  // The redirect address that ends the web sign-in (the success host and kRedirectPath).
  static std::string successUrl;
  // Pending while the web sign-in runs.
  static engine::Promise<void> tokenPromise;
  // From requesting the login page until its first load has finished.
  static bool isInitializing;

  // The login page's query string; it begins with "?&".
  static std::string GetQuery();
  // The login page address: the login-page root followed by the query.
  static std::string LoginPageUrl();

  // The redirect's query values by key, percent-decoded; the first of a repeated key wins. The
  // query is the text after the last "?", or the whole address when it holds none.
  static std::map<std::string, std::string> ReadRedirect(const std::string& url);

  // UI entry: starts the user fetch, as the token's arrival does.
  void OnEverythingReady();
  // The web view's page-finished event.
  void PageFinished(engine::WebView& webView, int statusCode, const std::string& url);

  bool Remembered() const { return remembered_; }
  bool RememberMe() const { return rememberMe_; }
  bool RecoveringPassword() const { return recoveringPassword_; }
  bool HasWebView() const { return static_cast<bool>(webView_); }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Promise<void> GetStartupToken();
  engine::Promise<void> OpenWebSignIn();
  void CloseWebView();
  // Shows the overlay; retry loads the login scene again.
  void Fail(const std::string& message);
  engine::Routine FetchUser();

  engine::Ref<engine::WebViewComponent> webView_;
  int pageFinishedListener_ = 0;
  bool remembered_ = false;
  bool rememberMe_ = false;
  bool recoveringPassword_ = false;
};
