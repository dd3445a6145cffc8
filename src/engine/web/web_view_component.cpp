/*
 * Registers the component under its type name during static initialisation, so it can be created
 * from text, and ends its view along with it.
 */
#include "engine/web/web_view_component.h"

#include "engine/core/type_registry.h"

namespace engine {
namespace {

const bool kRegistered = [] {
  TypeRegistry::Register<WebViewComponent>("Engine.WebViewComponent");
  return true;
}();

}  // namespace

WebViewComponent::WebViewComponent(const WebViewComponent& other) : Component(other) {
  view_.SetUserAgent(other.view_.UserAgent());
}

void WebViewComponent::OnDestroy() { view_.Destroy(); }

}  // namespace engine
