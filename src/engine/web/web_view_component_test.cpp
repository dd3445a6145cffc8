/*
 * Checks that a running load ends with the scene object that carries the view, and that the
 * component can be created from its registered name.
 */
#include "engine/web/web_view_component.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/web/web_request_pump.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

namespace engine {
namespace {

class WebViewComponentTest : public testsupport::EngineTest {};

TEST_F(WebViewComponentTest, DestroyingTheObjectStopsTheView) {
  // The load must still be pending when the object goes, so it is sent to a port that gives no
  // reply.
  testsupport::SilentLoopbackPort silent;
  auto* object = SceneObject::Create("LoginWebView");
  auto* component = object->AddComponent<WebViewComponent>();
  ASSERT_EQ(object->GetComponent<WebViewComponent>(), component);
  int loads = 0;
  component->View().AddPageFinishedListener([&](WebView&, int, const std::string&) { ++loads; });
  component->View().Load(silent.Url("/login"));
  WebRequestPump::Poll();
  EXPECT_TRUE(component->View().IsLoading());
  EXPECT_EQ(WebRequestPump::InFlightCount(), 1u);

  Destroy(object);
  Frames(1);
  EXPECT_EQ(WebRequestPump::InFlightCount(), 0u);
  // Further polls would deliver a late completion if one were left; the listener must stay silent.
  for (int i = 0; i < 3; ++i) WebRequestPump::Poll();
  EXPECT_EQ(loads, 0);
}

TEST_F(WebViewComponentTest, IsBuiltByTypeName) {
  auto* object = SceneObject::Create("Holder");
  // The text must match the name given to TypeRegistry::Register; the cast below then checks the
  // real type.
  auto* component = object->AddComponent("Engine.WebViewComponent");
  ASSERT_NE(component, nullptr);
  EXPECT_NE(dynamic_cast<WebViewComponent*>(component), nullptr);
}

}  // namespace
}  // namespace engine
