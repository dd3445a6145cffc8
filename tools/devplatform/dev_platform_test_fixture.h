/*
 * Gives each test its own platform, HTTP client and temporary folder. SetUp() fills config_,
 * starts the server and looks up the seeded user's id; a test that changes config_ afterwards
 * calls RestartPlatform() to make it count. The client is tied to the port picked at start, so it
 * is replaced together with the platform.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "devplatform/dev_platform.h"
#include "devplatform/platform_log.h"

namespace devplatform {

// Starts a platform on a free loopback port over a fresh database and data root in a temporary
// folder, with one seeded user whose password and access token are known.
class DevPlatformTest : public ::testing::Test {
 protected:
  static constexpr const char* kApiToken = "test-api-token-0123456789";
  static constexpr const char* kEmail = "learner@example.com";
  static constexpr const char* kPassword = "correct horse";
  static constexpr const char* kAccessToken = "known-access-token";

  void SetUp() override {
    PlatformLog::SetEnabled(false);
    static std::atomic<int> counter{0};
    // The process id separates test programs running side by side and the counter separates tests
    // within one: process 4242 uses "devplatform-test-4242-0", then "devplatform-test-4242-1".
    dir_ = std::filesystem::temp_directory_path() /
           ("devplatform-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder left by an aborted run could otherwise bring an old
    // database into this test.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data");
    config_.databasePath = (dir_ / "platform.sqlite").string();
    config_.dataRoot = (dir_ / "data").string();
    config_.apiToken = kApiToken;
    UserSeed seed;
    seed.email = kEmail;
    seed.password = kPassword;
    seed.accessToken = kAccessToken;
    seed.firstName = "Lea";
    seed.lastName = "Rner";
    seed.companyNameKey = "dovek";
    config_.users = {seed};
    StartPlatform();
    userId_ = platform_->Store().UserByLogin(kEmail)->id;
  }

  void TearDown() override {
    client_.reset();
    platform_.reset();
    std::error_code error;
    // With the error code, a failed removal does not throw and so does not fail the test.
    std::filesystem::remove_all(dir_, error);
  }

  void StartPlatform() {
    platform_ = std::make_unique<DevPlatform>(config_);
    ASSERT_TRUE(platform_->Start());
    client_ = std::make_unique<httplib::Client>("127.0.0.1", platform_->Port());
    client_->set_read_timeout(5, 0);
    client_->set_connection_timeout(5, 0);
  }

  // A new server on the same database file, as after a restart of the process.
  void RestartPlatform() {
    client_.reset();
    platform_->Stop();
    // The old instance goes before the new one is made, so two never share the database file.
    platform_.reset();
    StartPlatform();
  }

  httplib::Client& Http() { return *client_; }

  static UserSeed Seed(const std::string& email, const std::string& password,
                       const std::string& token, const std::string& firstName = "",
                       const std::string& company = "dovek") {
    UserSeed seed;
    seed.email = email;
    seed.password = password;
    seed.accessToken = token;
    seed.firstName = firstName;
    seed.companyNameKey = company;
    return seed;
  }

  // An empty access token leaves out the "Authorization" header, which makes a request that is not
  // signed in.
  static httplib::Headers Auth(const std::string& accessToken = kAccessToken,
                               const std::string& apiToken = kApiToken) {
    httplib::Headers headers{{"API-Token", apiToken}};
    if (!accessToken.empty()) headers.emplace("Authorization", "Bearer " + accessToken);
    return headers;
  }

  // No answer gives a null value and an unparsable body a discarded one; neither throws here.
  static nlohmann::json Json(const httplib::Result& result) {
    if (!result) return nlohmann::json();
    return nlohmann::json::parse(result->body, nullptr, false);
  }

  void WriteFile(const std::string& relative, const std::string& content) {
    const auto path = dir_ / "data" / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  std::filesystem::path dir_;
  DevPlatformConfig config_;
  std::unique_ptr<DevPlatform> platform_;
  std::unique_ptr<httplib::Client> client_;
  std::int64_t userId_ = 0;
};

}  // namespace devplatform
