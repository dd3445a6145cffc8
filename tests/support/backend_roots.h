#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/js_mediator.h"
#include "app/session_settings.h"
#include "backend/api/api.h"
#include "backend/backend_settings.h"
#include "engine/core/application.h"
#include "engine/resources/files.h"
#include "tests/support/engine_fixture.h"

namespace testsupport {

// Points the session settings of a temporary content folder, and so the REST client's every
// environment, the analytics gateway and the session context's roots, at `base` (a loopback
// address without a trailing "/") while it lives. Requests such as a playthrough's never leave
// the machine. `apiKey` becomes the settings' API key.
class BackendRoots {
 public:
  explicit BackendRoots(const std::string& base, const std::string& apiKey = {})
      : previousContent_(engine::Application::contentPath()) {
    const std::string root = base + "/";
    Write(content_.path() / Core::SessionSettings::kRelativePath,
          R"({"apiRoot": ")" + root + R"(", "environments": {"production": ")" + root +
              R"(", "staging": ")" + root + R"(", "rc": ")" + root + R"("}, "apiKey": ")" + apiKey +
              R"("})");
    Write(content_.path() / Core::Backend::BackendSettings::kRelativePath,
          R"({"analyticsGatewayRoot": ")" + base + "\"}");
    engine::Application::SetContentPath(content_.path().string());
    Reload();
    Core::JSMediator::SetAPIUrl(root);
    Core::JSMediator::SetURLScoreDB(root);
  }
  ~BackendRoots() {
    engine::Application::SetContentPath(previousContent_);
    Reload();
  }
  BackendRoots(const BackendRoots&) = delete;
  BackendRoots& operator=(const BackendRoots&) = delete;

 private:
  static void Write(const std::filesystem::path& path, const std::string& text) {
    const auto written = engine::Files::WriteAllTextAtomic(path, text);
    EXPECT_TRUE(written) << path;
  }
  static void Reload() {
    Core::SessionSettings::Reload();
    Core::Backend::BackendSettings::Reload();
    Core::Backend::API::ResetToDefaults();
  }

  TempDir content_;
  std::string previousContent_;
};

}  // namespace testsupport
