#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/web/web_form.h"

namespace engine {

// A headless in-app browser: it loads addresses with GET, follows redirects itself one hop at a
// time and reports every finished load with its address. A redirect to an address whose scheme
// is not http(s) (an app's custom callback scheme, say) is reported as loaded without being
// fetched, so the token in its query reaches the listeners and nothing else is contacted.
// Nothing is drawn; visibility is a state flag, and PageText() holds the last page's body for
// a presenter to show.
class WebView {
 public:
  using PageFinishedHandler =
      std::function<void(WebView& view, int statusCode, const std::string& url)>;
  using LoadErrorHandler =
      std::function<void(WebView& view, const std::string& url, const std::string& error)>;

  static constexpr int kDefaultRedirectLimit = 20;
  static constexpr const char* kDefaultUserAgent = "Mozilla/5.0 (X11; Linux x86_64) SimWebView/1.0";

  WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;
  ~WebView();

  // Starts loading; a load still running is abandoned.
  void Load(const std::string& url);
  // Submits a form (a sign-in page's, say) with POST; the redirects that follow are loaded with
  // GET and reported as for Load.
  void Post(const std::string& url, const WebForm& form);
  void Stop();
  bool IsLoading() const;

  void Show();
  void Hide();
  bool IsVisible() const;
  // Stops loading, drops the listeners and ignores every later call.
  void Destroy();
  bool IsDestroyed() const;

  // The address of the last finished load (the current page).
  const std::string& Url() const;
  const std::string& PageText() const;
  int LastStatusCode() const;

  const std::string& UserAgent() const;
  void SetUserAgent(std::string userAgent);
  void AppendUserAgent(const std::string& suffix);
  // Per-hop time-out in seconds; 0 means none.
  void SetTimeout(int seconds);
  void SetRedirectLimit(int hops);

  int AddPageFinishedListener(PageFinishedHandler handler);
  void RemovePageFinishedListener(int id);
  int AddLoadErrorListener(LoadErrorHandler handler);
  void RemoveLoadErrorListener(int id);

  // The web-view system as a whole (resumed before a sign-in, paused after); a state flag here.
  static void ResumeSystem();
  static void PauseSystem();
  static bool IsSystemPaused();

  struct State;

 private:
  void Navigate(const std::string& url, const WebForm* form);
  std::shared_ptr<State> state_;
};

}  // namespace engine
