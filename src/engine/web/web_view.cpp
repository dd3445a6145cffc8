/*
 * Loads a page as a chain of single requests: a navigation starts one hop, and the hop's
 * completion reports to the listeners, then starts the next hop or ends the chain. The data of a
 * view lives in a shared State, while request callbacks hold a weak pointer to it and the
 * navigation number they were started under. A reply that comes after a stop, a newer load or the
 * end of the view fails these checks and is dropped. Listeners run in the middle of the chain and
 * may change the view, so its state is tested again after they return.
 */
#include "engine/web/web_view.h"

#include <utility>
#include <vector>

#include "engine/core/debug.h"
#include "engine/web/web_request.h"
#include "engine/web/web_utility.h"

namespace engine {

// Can outlive its WebView while a callback further up the stack holds it, so owner is null once
// the view is gone.
struct WebView::State {
  WebView* owner = nullptr;
  bool visible = false;
  bool destroyed = false;
  std::string url;
  std::string pageText;
  int statusCode = 0;
  std::string userAgent = kDefaultUserAgent;
  int timeoutSeconds = 0;
  int redirectLimit = kDefaultRedirectLimit;

  // Set from StartHop until the hop completes or Stop takes it; IsLoading tests nothing else.
  WebRequest::Ptr request;
  int navigation = 0;  // bumped by every Load/Stop so stale replies are ignored
  // Redirects counted since Navigate set this to 0; StartHop leaves it alone, so the limit covers
  // the whole chain.
  int hops = 0;

  std::vector<std::pair<int, PageFinishedHandler>> pageFinished;
  std::vector<std::pair<int, LoadErrorHandler>> loadError;
  // Starts at 1 because the Add methods return 0 for a refused listener. Both lists draw from it.
  int nextId = 1;
};

namespace {

bool systemPaused = false;

bool IsHttp(const std::string& url) {
  std::string scheme = WebUtility::UrlScheme(url);
  return scheme == "http" || scheme == "https";
}

// The list comes as a member pointer so that the live list can be read again before each call.
template <class Handler, class... Args>
void Dispatch(const std::shared_ptr<WebView::State>& state,
              std::vector<std::pair<int, Handler>> WebView::State::*list, Args&&... args) {
  // Listeners may destroy the view, reload it or unsubscribe: iterate over a copy and stop
  // once the view is gone.
  auto listeners = (*state).*list;
  for (auto& [id, handler] : listeners) {
    if (state->destroyed || state->owner == nullptr) return;
    const auto& current = (*state).*list;
    bool stillSubscribed = false;
    // The copy still holds handlers removed since it was taken, so an id missing from the live
    // list is skipped. A listener added meanwhile is not in the copy and first hears the next
    // report.
    for (const auto& entry : current) stillSubscribed = stillSubscribed || entry.first == id;
    if (!stillSubscribed) continue;
    // An exception ends just the handler that threw it; the remaining listeners and the redirect
    // chain go on.
    try {
      handler(*state->owner, args...);
    } catch (...) {
      Debug::LogCurrentException("web view listener");
    }
  }
}

// Declared ahead because OnHopDone starts the next hop and StartHop registers OnHopDone.
void StartHop(const std::shared_ptr<WebView::State>& state, const std::string& url,
              const WebForm* form = nullptr);

// Leaves url and statusCode alone, so after a failure they still describe the last finished load.
void ReportError(const std::shared_ptr<WebView::State>& state, const std::string& url,
                 const std::string& error) {
  Debug::LogWarning("Web view: loading " + WebUtility::UrlForLog(url) + " failed: " + error);
  Dispatch(state, &WebView::State::loadError, url, error);
}

void ReportFinished(const std::shared_ptr<WebView::State>& state, int status,
                    const std::string& url) {
  // Stored before the dispatch, so a listener that asks the view for Url() or LastStatusCode()
  // gets the values being reported.
  state->url = url;
  state->statusCode = status;
  Dispatch(state, &WebView::State::pageFinished, status, url);
}

void OnHopDone(const std::weak_ptr<WebView::State>& weak, int navigation, WebRequest& request) {
  auto state = weak.lock();
  if (!state || state->destroyed || state->navigation != navigation) return;
  // Cleared before any report: a listener that calls Load then finds no request to abort, and
  // IsLoading is false when the listeners are called, even between two hops.
  state->request.reset();
  const std::string url = request.Url();
  if (request.IsNetworkError()) {
    ReportError(state, url, request.Error());
    return;
  }
  long status = request.ResponseCode();
  std::string location = request.GetResponseHeader("Location");
  // A 3xx reply without a Location, such as a 304, falls through and is reported as an ordinary
  // page.
  if (status >= 300 && status < 400 && !location.empty()) {
    std::string target = WebUtility::ResolveUrl(url, location);
    if (target.empty()) {
      ReportError(state, url, "Cannot follow the redirect to '" + location + "'");
      return;
    }
    ReportFinished(state, static_cast<int>(status), url);
    // If a listener destroyed the view or began another load, following this redirect would revive
    // the old chain beside the new one.
    if (state->destroyed || state->navigation != navigation) return;
    // Counted before the comparison: with a limit of 0 the first redirect is refused, with 20 the
    // twenty-first. The redirecting hop itself has been reported by then.
    if (++state->hops > state->redirectLimit) {
      ReportError(state, target, "Too many redirects");
      return;
    }
    if (IsHttp(target)) {
      StartHop(state, target);
    } else {
      state->pageText.clear();
      ReportFinished(state, 0, target);
    }
    return;
  }
  // Set before the report so listeners find the new body. Redirect hops to http addresses skip
  // this, so PageText() keeps the earlier page until the chain ends.
  state->pageText = request.TextWithoutBom();
  ReportFinished(state, static_cast<int>(status), url);
}

void StartHop(const std::shared_ptr<WebView::State>& state, const std::string& url,
              const WebForm* form) {
  auto request = form != nullptr ? WebRequest::Post(url, *form) : WebRequest::Get(url);
  request->SetRedirectLimit(0);  // hop by hop, so every address is seen
  request->SetRequestHeader("User-Agent", state->userAgent);
  request->SetTimeout(state->timeoutSeconds);
  // Stored before Send: if the request completed at once, the reset in OnHopDone would have to
  // come after this assignment, or the view would seem busy for good.
  state->request = request;
  // State owns the request and the request keeps the callback, so a shared pointer captured here
  // would close an ownership cycle.
  std::weak_ptr<WebView::State> weak = state;
  int navigation = state->navigation;
  request->Send().AddCompletedListener(
      [weak, navigation](WebRequest& done) { OnHopDone(weak, navigation, done); });
}

}  // namespace

WebView::WebView() : state_(std::make_shared<State>()) { state_->owner = this; }

WebView::~WebView() {
  // Tells a Dispatch that is still looping to stop when one of its listeners deletes the view.
  state_->owner = nullptr;
  Stop();
}

void WebView::Load(const std::string& url) { Navigate(url, nullptr); }

void WebView::Post(const std::string& url, const WebForm& form) { Navigate(url, &form); }

void WebView::Navigate(const std::string& url, const WebForm* form) {
  if (state_->destroyed) {
    Debug::LogWarning("Web view: a load was asked of a destroyed view");
    return;
  }
  Stop();
  state_->hops = 0;
  if (!IsHttp(url)) {
    // Nothing to fetch: report it as loaded, as for a redirect to such an address.
    state_->pageText.clear();
    // The listeners run before Load returns here, as there is no request to wait for.
    ReportFinished(state_, 0, url);
    return;
  }
  StartHop(state_, url, form);
}

void WebView::Stop() {
  // Bumped before Abort and even with no request running, so that a completion set off by Abort
  // fails the number check, and so does an OnHopDone whose listener called this.
  ++state_->navigation;
  if (state_->request) {
    auto request = std::move(state_->request);
    request->Abort();
  }
}

bool WebView::IsLoading() const { return state_->request != nullptr; }

void WebView::Show() {
  if (!state_->destroyed) state_->visible = true;
}

void WebView::Hide() { state_->visible = false; }

bool WebView::IsVisible() const { return state_->visible; }

// Final, as nothing sets destroyed back to false; the last address, page text and status stay
// readable.
void WebView::Destroy() {
  Stop();
  state_->destroyed = true;
  state_->visible = false;
  state_->pageFinished.clear();
  state_->loadError.clear();
}

bool WebView::IsDestroyed() const { return state_->destroyed; }

const std::string& WebView::Url() const { return state_->url; }

const std::string& WebView::PageText() const { return state_->pageText; }

int WebView::LastStatusCode() const { return state_->statusCode; }

const std::string& WebView::UserAgent() const { return state_->userAgent; }

void WebView::SetUserAgent(std::string userAgent) {
  // The text goes into a request header, where a line break would begin a new header line. A
  // refused value leaves the old one in place, also for AppendUserAgent.
  if (userAgent.find_first_of("\r\n") != std::string::npos) {
    Debug::LogWarning("Web view: a user agent with a line break was refused");
    return;
  }
  state_->userAgent = std::move(userAgent);
}

void WebView::AppendUserAgent(const std::string& suffix) {
  SetUserAgent(state_->userAgent + suffix);
}

void WebView::SetTimeout(int seconds) { state_->timeoutSeconds = seconds < 0 ? 0 : seconds; }

void WebView::SetRedirectLimit(int hops) { state_->redirectLimit = hops < 0 ? 0 : hops; }

int WebView::AddPageFinishedListener(PageFinishedHandler handler) {
  if (state_->destroyed || !handler) return 0;
  int id = state_->nextId++;
  state_->pageFinished.emplace_back(id, std::move(handler));
  return id;
}

void WebView::RemovePageFinishedListener(int id) {
  std::erase_if(state_->pageFinished, [id](const auto& entry) { return entry.first == id; });
}

int WebView::AddLoadErrorListener(LoadErrorHandler handler) {
  if (state_->destroyed || !handler) return 0;
  int id = state_->nextId++;
  state_->loadError.emplace_back(id, std::move(handler));
  return id;
}

void WebView::RemoveLoadErrorListener(int id) {
  std::erase_if(state_->loadError, [id](const auto& entry) { return entry.first == id; });
}

void WebView::ResumeSystem() { systemPaused = false; }

void WebView::PauseSystem() { systemPaused = true; }

bool WebView::IsSystemPaused() { return systemPaused; }

}  // namespace engine
