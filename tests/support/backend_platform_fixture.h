#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/js_mediator.h"
#include "devplatform/dev_platform.h"
#include "devplatform/platform_log.h"
#include "engine/resources/files.h"
#include "engine/web/web_request_pump.h"
#include "tests/support/engine_fixture.h"

namespace testsupport {

// A fresh engine plus the loopback platform on a free port, over a database and content root in
// a temporary folder, with one seeded learner. The session context points every root at the
// platform and signs the learner in; TearDown puts the context back.
class BackendPlatformTest : public EngineTest {
 protected:
  static constexpr const char* kApiToken =
      "backend0test0api0token0000000000000000000000000000000000000000";
  static constexpr const char* kEmail = "learner@example.com";
  static constexpr const char* kAccessToken = "backend-test-access-token";
  static constexpr const char* kCompany = "dovek";

  void SetUp() override {
    EngineTest::SetUp();
    devplatform::PlatformLog::SetEnabled(false);
    config_.databasePath = (root_.path() / "platform.sqlite").string();
    // A test may point the content host at another root before calling SetUp.
    if (config_.dataRoot.empty()) config_.dataRoot = (root_.path() / "data").string();
    config_.apiToken = kApiToken;
    devplatform::UserSeed seed;
    seed.email = kEmail;
    seed.password = "backend test password";
    seed.accessToken = kAccessToken;
    seed.companyNameKey = kCompany;
    config_.users = {seed};
    std::filesystem::create_directories(config_.dataRoot);
    StartPlatform();
    userId_ = platform_->Store().UserByLogin(kEmail)->id;

    Core::JSMediator::ResetToDefaults();
    const std::string root = platform_->BaseUrl() + "/";
    Core::JSMediator::SetAPIUrl(root);
    Core::JSMediator::SetURLScoreDB(root);
    Core::JSMediator::SetURLData(root + "data-test/");
    Core::JSMediator::SetAPIToken(kApiToken);
    Core::JSMediator::SetAccess(kAccessToken);
    Core::JSMediator::SetDataCompany(std::string(kCompany));
    Core::JSMediator::SetUserDataId(userId_);
  }

  void TearDown() override {
    engine::WebRequestPump::AbortAll();
    engine::WebRequestPump::CloseIdleConnections();
    EngineTest::TearDown();
    platform_.reset();
    Core::JSMediator::ResetToDefaults();
  }

  void StartPlatform() {
    platform_ = std::make_unique<devplatform::DevPlatform>(config_);
    ASSERT_TRUE(platform_->Start());
  }
  // Stops the platform and starts it again on the same database and port-free address.
  void RestartPlatform() {
    engine::WebRequestPump::CloseIdleConnections();
    platform_.reset();
    StartPlatform();
    const std::string root = platform_->BaseUrl() + "/";
    Core::JSMediator::SetAPIUrl(root);
    Core::JSMediator::SetURLScoreDB(root);
  }

  // Puts a file below the content host's data root for the learner's company and module.
  void PutContent(const std::string& relativePath, const std::string& text) {
    const auto path = std::filesystem::path(config_.dataRoot) / kCompany /
                      Core::JSMediator::ModuleName() / relativePath;
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(path, text));
  }

  TempDir root_;
  devplatform::DevPlatformConfig config_;
  std::unique_ptr<devplatform::DevPlatform> platform_;
  std::int64_t userId_ = 0;
};

}  // namespace testsupport
