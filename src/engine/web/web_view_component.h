#pragma once

#include "engine/core/component.h"
#include "engine/web/web_view.h"

namespace engine {

// A web view carried by a scene object, so scene code finds it with GetComponent. The view goes
// (stops loading, drops its listeners) when the component is destroyed.
class WebViewComponent : public Component {
 public:
  WebViewComponent() = default;
  // A copy gets a fresh view with the same settings; pages and listeners are not copied.
  WebViewComponent(const WebViewComponent& other);

  WebView& View() { return view_; }
  const WebView& View() const { return view_; }

  void OnDestroy() override;

 private:
  WebView view_;
};

}  // namespace engine
