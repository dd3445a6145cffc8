/*
 * Answers the sign-in pages and turns a good login into a redirect that carries a fresh access
 * token. Register puts the handlers on the router; the sign-in ones read the query keys and either
 * render the form or go on to SignIn. The form holds those keys as hidden fields, so the server
 * keeps no state between showing the page and receiving the post. SignIn checks the redirect, the
 * password and the company in that order, and asks the store for a token only after all three have
 * passed.
 */
#include "devplatform/login_page.h"

#include <httplib.h>

#include <algorithm>

#include "devplatform/platform_log.h"
#include "devplatform/platform_store.h"
#include "devplatform/router.h"
#include "devplatform/url_coding.h"

namespace devplatform {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

// Escapes the title only; the body goes in as markup, so callers must escape any request text
// before they put it there.
std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" +
         UrlCoding::HtmlEscape(title) + "</title></head>\n<body>\n" + body + "\n</body></html>\n";
}

// The value comes from the request and is escaped so that a quote in it cannot end the attribute.
// The name is written as it is, which suits the literals passed below.
std::string Hidden(const char* name, const std::string& value) {
  return std::string("<input type=\"hidden\" name=\"") + name + "\" value=\"" +
         UrlCoding::HtmlEscape(value) + "\">\n";
}

// The lambda takes unsigned char on purpose: with a signed char, UTF-8 bytes from 0x80 up would be
// negative, count as below 0x20 and be refused. Carriage return and line feed are the important
// hits, as the text ends up in a Location header.
bool HasControlCharacters(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// The comparison is exact, so "TRUE", "yes" and an empty or absent value all count as false.
bool IsTrue(const std::string& value) {
  return value == "true" || value == "on" || value == "1" || value == "True";
}

}  // namespace

LoginPage::LoginPage(PlatformStore& store) : store_(store) {}

// A key that is absent reads as an empty string. The same code serves GET and POST, because
// httplib puts the fields of a URL-encoded form into the same parameters as the query.
LoginPage::PageQuery LoginPage::ReadQuery(const httplib::Request& req) {
  PageQuery query;
  query.redirect = req.get_param_value("redirect");
  query.accessTokenName = req.get_param_value("access_token_name");
  query.environment = req.get_param_value("environment");
  query.pickCompany = req.get_param_value("pick_company");
  query.platform = req.get_param_value("platform");
  return query;
}

// A refused sign-in comes back here with a message and the same query, so a second try still knows
// its redirect. The user name and password are not filled in again.
std::string LoginPage::RenderForm(const PageQuery& query, const std::string& message) {
  std::string body = "<h1>Sign in</h1>\n";
  if (!message.empty()) body += "<p class=\"error\">" + UrlCoding::HtmlEscape(message) + "</p>\n";
  body += "<form method=\"post\" action=\"/login\">\n";
  body += Hidden("redirect", query.redirect);
  body += Hidden("access_token_name", query.accessTokenName);
  body += Hidden("environment", query.environment);
  body += Hidden("pick_company", query.pickCompany);
  body += Hidden("platform", query.platform);
  body +=
      "<label>E-mail or user name <input name=\"user\" autocomplete=\"username\"></label><br>\n";
  body +=
      "<label>Password <input name=\"password\" type=\"password\" "
      "autocomplete=\"current-password\"></label><br>\n";
  // The company field appears only on request; SignIn reads "pick_company" again from the hidden
  // field to decide whether the answer counts.
  if (IsTrue(query.pickCompany)) {
    body += "<label>Company <input name=\"company\" placeholder=\"your company\"></label><br>\n";
  }
  body +=
      "<label><input name=\"remember_me\" type=\"checkbox\" value=\"true\"> Remember me"
      "</label><br>\n";
  body += "<button type=\"submit\">Sign in</button>\n</form>\n";
  body += "<p><a href=\"/reset/send\">Forgot your password?</a></p>\n";
  return Page("Sign in", body);
}

std::string LoginPage::RedirectTarget(const std::string& redirect, const std::string& tokenName,
                                      const std::string& token, const std::string& companyNameKey,
                                      bool rememberMe) {
  return UrlCoding::AppendQuery(redirect, {{tokenName.empty() ? "accessToken" : tokenName, token},
                                           {"company_name_key", companyNameKey},
                                           {"remember_me", rememberMe ? "true" : "false"}});
}

void LoginPage::SignIn(const httplib::Request& req, httplib::Response& res,
                       const std::string& login, const std::string& password) {
  const PageQuery query = ReadQuery(req);
  // Tested before the credentials, so a request without a usable target gets 400 even when the
  // password is right, and no token is created for it.
  if (query.redirect.empty() || HasControlCharacters(query.redirect)) {
    res.status = 400;
    res.set_content(Page("Sign in", "<p>The sign-in request has no usable redirect address.</p>"),
                    kHtml);
    return;
  }
  const auto user = store_.UserByLogin(login);
  // An unknown user and a wrong password share one branch and one message, so the answer does not
  // tell which of the two it was.
  if (!user || !store_.CheckPassword(user->id, password)) {
    PlatformLog::Info("login page: refused sign-in");
    res.status = 401;
    res.set_content(RenderForm(query, "Wrong user name or password."), kHtml);
    return;
  }
  const std::string company = req.get_param_value("company");
  // A company field left empty is accepted and the user's own company is used; only a different,
  // non-empty name is refused.
  if (IsTrue(query.pickCompany) && !company.empty() && company != user->companyNameKey) {
    res.status = 401;
    res.set_content(RenderForm(query, "You do not belong to that company."), kHtml);
    return;
  }
  const std::string token = store_.IssueAccessToken(user->id);
  const bool rememberMe = IsTrue(req.get_param_value("remember_me"));
  PlatformLog::Info("login page: signed in user " + std::to_string(user->id));
  res.set_redirect(RedirectTarget(query.redirect, query.accessTokenName, token,
                                  user->companyNameKey, rememberMe),
                   302);
}

void LoginPage::Register(Router& router) {
  // The handler captures this, so the page object must outlive the routes that use it.
  auto show = [this](const httplib::Request& req, httplib::Response& res) {
    // Headless runs put the credentials into the page address itself.
    if (req.has_param("user") || req.has_param("password")) {
      return SignIn(req, res, req.get_param_value("user"), req.get_param_value("password"));
    }
    res.set_content(RenderForm(ReadQuery(req), ""), kHtml);
  };
  router.Get("/", show);
  router.Get("/login", show);
  router.Post("/login", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string login =
        req.has_param("user") ? req.get_param_value("user") : req.get_param_value("username");
    SignIn(req, res, login, req.get_param_value("password"));
  });
  router.Get("/api/redirect", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(Page("Signed in", "<p>You are signed in. You can return to the app.</p>"),
                    kHtml);
  });
  router.Get("/reset/send", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(Page("Reset password",
                         "<form method=\"post\" action=\"/reset/send\">\n"
                         "<label>E-mail <input name=\"email\"></label>\n"
                         "<button type=\"submit\">Send</button>\n</form>"),
                    kHtml);
  });
  router.Post("/reset/send", [](const httplib::Request&, httplib::Response& res) {
    // Nothing is mailed from a loopback stand-in; the flow only has to reach its end page.
    res.set_redirect("/reset/sent", 302);
  });
  router.Get("/reset/sent", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(Page("Reset password",
                         "<p>If the address is known, a reset link is on its way.</p>"
                         "<p><a href=\"/\">Back to sign-in</a></p>"),
                    kHtml);
  });
}

}  // namespace devplatform
