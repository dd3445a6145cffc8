#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backend/content/version_handler.h"
#include "engine/resources/files.h"
#include "engine/resources/resources.h"
#include "tests/support/backend_platform_fixture.h"
#include "tests/support/web_test_png.h"

namespace testsupport {

// The content version handler pointed at the loopback content host (no FTP mirror), with a
// private built-in resources folder and helpers for the host's files and the device cache.
class VersionedContentTest : public BackendPlatformTest {
 protected:
  void SetUp() override {
    BackendPlatformTest::SetUp();
    previousContentRoot_ = engine::Resources::ContentRoot();
    engine::Resources::SetContentRoot(builtIn_.path());
    handler_ = &Core::Utilities::VersionHandler::Instance();
    handler_->SetCdnPath(platform_->BaseUrl() + "/data-test/");
    handler_->SetFtpPath("");
    handler_->VersionsRead.AddListener([this] { ++versionsRead_; });
    handler_->DownloadError.AddListener([this] { ++downloadErrors_; });
  }

  void TearDown() override {
    BackendPlatformTest::TearDown();
    engine::Resources::SetContentRoot(previousContentRoot_);
  }

  static std::string ServerList(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Versions>" + entries + "</Versions>";
  }
  static std::string Entry(const std::string& name, int version, const std::string& path) {
    return "<Version name=\"" + name + "\" versionnumber=\"" + std::to_string(version) +
           "\" path=\"" + path + "\" />";
  }
  static std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
  }
  static std::string Png(int width, int height) { return Text(MakeTestPng(width, height)); }
  static std::string Jpeg(int width, int height) { return Text(MakeTestJpeg(width, height)); }

  std::filesystem::path DevicePath(const std::string& relative) const {
    return dataDir / kCompany / Core::JSMediator::ModuleName() / relative;
  }
  void PutOnDevice(const std::string& relative, const std::string& bytes) {
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(DevicePath(relative), bytes));
  }
  std::optional<std::string> OnDevice(const std::string& relative) const {
    auto bytes = engine::Files::ReadAllText(DevicePath(relative));
    if (!bytes) return std::nullopt;
    return *bytes;
  }
  // Files of the device cache folder whose names contain `fragment`.
  std::vector<std::string> DeviceFilesContaining(const std::string& fragment) const {
    std::vector<std::string> found;
    std::error_code ec;
    const auto root = DevicePath("");
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.find(fragment) != std::string::npos) found.push_back(name);
    }
    return found;
  }
  // A built-in resource file, e.g. "dovek_marlowgrove/Images/logo.png".
  void PutBuiltIn(const std::string& relative, const std::string& bytes) {
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(builtIn_.path() / "resources" / relative, bytes));
  }
  int RequestsFor(const std::string& pathFragment) const {
    int n = 0;
    for (const auto& entry : platform_->Requests())
      if (entry.path.find(pathFragment) != std::string::npos) ++n;
    return n;
  }
  // Reads the version lists (server list as given) and waits for them.
  void ReadVersions(const std::string& serverEntries) {
    PutContent("Versions.xml", ServerList(serverEntries));
    const int before = versionsRead_;
    const int errors = downloadErrors_;
    handler_->GetVersions();
    ASSERT_TRUE(RunFrames([&] { return versionsRead_ > before || downloadErrors_ > errors; }));
    ASSERT_EQ(versionsRead_, before + 1);
  }
  // Steps frames until no request is in flight and `done` holds, then a few more so that
  // routines waiting on them can finish.
  void Settle(const std::function<bool()>& done = [] { return true; }) {
    RunFrames([&] { return engine::WebRequestPump::InFlightCount() == 0 && done(); });
    Frames(3);
  }

  TempDir builtIn_;
  std::filesystem::path previousContentRoot_;
  Core::Utilities::VersionHandler* handler_ = nullptr;
  int versionsRead_ = 0;
  int downloadErrors_ = 0;
};

}  // namespace testsupport
