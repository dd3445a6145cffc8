#pragma once

#include <map>
#include <optional>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace devplatform {

class Router;

class PlatformStore;
struct UserRecord;

// The platform's login page as the app's web view sees it: the page root ("/", also "/login")
// with the query keys "redirect", "access_token_name", "environment", "pick_company" and
// "platform" shows a form; a good sign-in answers 302 to the "redirect" address with the access
// token (under the name given by "access_token_name", "accessToken" by default),
// "company_name_key" and "remember_me" added to its query. For headless runs a GET may carry
// "user" and "password" itself. Also serves the landing page "/api/redirect" and the
// password-recovery pages "/reset/send" and "/reset/sent".
class LoginPage {
 public:
  explicit LoginPage(PlatformStore& store);

  void Register(Router& router);

  // The address the browser is sent to after signing `user` in with a new token.
  static std::string RedirectTarget(const std::string& redirect, const std::string& tokenName,
                                    const std::string& token, const std::string& companyNameKey,
                                    bool rememberMe);

 private:
  struct PageQuery {
    std::string redirect;
    std::string accessTokenName;
    std::string environment;
    std::string pickCompany;
    std::string platform;
  };
  static PageQuery ReadQuery(const httplib::Request& req);
  static std::string RenderForm(const PageQuery& query, const std::string& message);
  void SignIn(const httplib::Request& req, httplib::Response& res, const std::string& login,
              const std::string& password);

  PlatformStore& store_;
};

}  // namespace devplatform
