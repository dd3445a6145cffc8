// Content bundles by name: streamed from the loopback content host into the device cache and
// loaded from there, with broken and failing downloads.
#include "backend/content/versioned_asset_bundle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/content/cached_asset_bundle_download_handler.h"
#include "tests/support/loopback_server.h"
#include "tests/support/versioned_content_fixture.h"

namespace Core::Utilities {
namespace {

using Answers = std::vector<AssetBundlePtr>;

// The greeting goes into the JSON unescaped, so it must not contain quotes or backslashes.
// Bundle("new") gives {"name": "scene", "texts": {"Greeting": "new"}}.
std::string Bundle(const std::string& greeting) {
  return R"({"name": "scene", "texts": {"Greeting": ")" + greeting + R"("}})";
}

class VersionedAssetBundleTest : public testsupport::VersionedContentTest {
 protected:
  // Collects every answer, so a test can tell no callback (empty) from one null bundle (a single
  // null entry) and from repeated callbacks. The callback refers to the local vector, which is why
  // Settle comes before the return.
  Answers Get(const std::string& name, bool fallbackToWeb) {
    Answers answers;
    handler_->GetAssetBundle(
        name, [&answers](const AssetBundlePtr& b) { answers.push_back(b); }, fallbackToWeb);
    Settle();
    return answers;
  }
  static std::string Greeting(const AssetBundlePtr& bundle) {
    return bundle ? bundle->LoadText("Greeting").value_or("<none>") : "<null>";
  }
  const std::string entry_ = Entry("scene", 4, "Bundles/scene");
};

TEST_F(VersionedAssetBundleTest, ANewerBundleIsStreamedToTheDeviceAndLoadedFromThere) {
  PutContent("Bundles/scene", Bundle("new"));
  PutOnDevice("Bundles/scene", Bundle("old"));
  // Version 3 on the device against 4 in entry_ makes the stored copy outdated, so the bundle is
  // downloaded even though the fallback is off.
  PutOnDevice("Versions.xml", ServerList(Entry("scene", 3, "Bundles/scene")));
  ReadVersions(entry_);

  const Answers answers = Get("scene", false);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(Greeting(answers[0]), "new");
  // The file itself must have changed, not only the object handed to the callback.
  EXPECT_EQ(OnDevice("Bundles/scene"), Bundle("new"));
  EXPECT_EQ(handler_->GetLocalVersion("scene"), 4);
  EXPECT_FLOAT_EQ(handler_->Progress(), 1.0f);
  EXPECT_EQ(RequestsFor("/Bundles/scene"), 1);
  EXPECT_TRUE(DeviceFilesContaining(".part").empty());

  // Current now: the next request loads the device copy without a download.
  const Answers again = Get("scene", false);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(Greeting(again[0]), "new");
  // The count is cumulative, so staying at 1 shows that the second Get sent no request.
  EXPECT_EQ(RequestsFor("/Bundles/scene"), 1);
}

TEST_F(VersionedAssetBundleTest, TheDeviceCopyAndTheWebFallback) {
  struct Case {
    const char* label;
    const char* onDevice;  // nullptr: no file
    bool fallbackToWeb;
    // One entry per callback, in order: {"<null>"} expects exactly one call, with a null bundle.
    std::vector<std::string> greetings;
    int downloads;
  };
  const std::vector<Case> cases = {
      {"current copy",
       R"({"name": "scene", "texts": {"Greeting": "cached"}})",
       false,
       {"cached"},
       0},
      {"missing, through Get: no download", nullptr, false, {"<null>"}, 0},
      {"missing, with fallback: downloaded", nullptr, true, {"served"}, 1},
      {"does not load, without fallback", "not json", false, {"<null>"}, 0},
      // The download answers the bundle; the waiting list is then empty, so no nothing follows.
      {"does not load, with fallback: downloaded again", "not json", true, {"served"}, 1},
  };
  // The served text differs from the cached one, so the greeting shows which source answered.
  PutContent("Bundles/scene", Bundle("served"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(DevicePath(""));
    // The device list holds the same entry as the server list, so no case downloads because of its
    // version; a download here can only come from the fallback.
    PutOnDevice("Versions.xml", ServerList(entry_));
    if (c.onDevice) PutOnDevice("Bundles/scene", c.onDevice);
    ReadVersions(entry_);
    // Requests add up over the cases, so each case is measured against the count at its start.
    const int before = RequestsFor("/Bundles/scene");

    Answers answers;
    if (c.fallbackToWeb) {
      answers = Get("scene", true);
    } else {
      // The static Get passes false for the fallback, so these cases go through it, while the
      // fallback cases have to ask the handler directly.
      VersionedAssetBundle::Get("scene", [&](const AssetBundlePtr& b) { answers.push_back(b); });
      Settle();
    }
    std::vector<std::string> greetings;
    for (const AssetBundlePtr& bundle : answers) greetings.push_back(Greeting(bundle));
    EXPECT_EQ(greetings, c.greetings);
    EXPECT_EQ(RequestsFor("/Bundles/scene") - before, c.downloads);
  }
}

TEST_F(VersionedAssetBundleTest, AnUnlistedBundleIsFetchedFromItsNameWithVersionZero) {
  PutContent("scene", Bundle("unlisted"));
  // An empty list leaves "scene" without an entry, so the bare name has to serve as its path.
  ReadVersions("");
  const Answers answers = Get("scene", true);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(Greeting(answers[0]), "unlisted");
  bool queried = false;
  for (const auto& request : platform_->Requests())
    if (request.path.find("/dovek_marlowgrove/scene") != std::string::npos) queried = true;
  EXPECT_TRUE(queried);
}

TEST_F(VersionedAssetBundleTest, AFailedDownloadRaisesDownloadErrorAndLeavesNoFile) {
  struct Case {
    const char* label;
    int failStatus;  // 0: the connection breaks during the reply instead
  };
  // JSON allows leading blanks, so the bundle still loads in the later Get, while the 262144 extra
  // bytes make the reply long enough to break off partway.
  PutContent("Bundles/scene", std::string(256 * 1024, ' ') + Bundle("served"));
  for (const Case& c : {Case{"HTTP error status", 500}, Case{"broken transfer", 0},
                        Case{"missing on the host", 404}}) {
    SCOPED_TRACE(c.label);
    // With the device emptied before the versions are read, no earlier copy can satisfy the
    // request, and the file checks below see only what this case leaves behind.
    std::filesystem::remove_all(DevicePath(""));
    platform_->ClearFaults();
    ReadVersions(entry_);
    const int errors = downloadErrors_;
    if (c.failStatus == 404) {
      // This 404 is a real answer from the host: the new entry points to a path where no content
      // was put, so no fault is injected.
      ReadVersions(Entry("scene", 4, "Bundles/absent"));
    } else if (c.failStatus) {
      platform_->FailNextRequests(1, c.failStatus, "/data-test/dovek/");
    } else {
      platform_->DropNextRequests(1, "/data-test/dovek/");
    }

    const Answers answers = Get("scene", false);
    EXPECT_TRUE(answers.empty()) << "a failed download calls nobody back";
    EXPECT_EQ(downloadErrors_, errors + 1);
    // Both counts run on through the cases, so the log is held to the same errors + 1 as the error
    // counter.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Failed to download asset bundle: "), errors + 1);
    EXPECT_TRUE(DeviceFilesContaining("scene").empty()) << "no bundle file, whole or partial";
    EXPECT_TRUE(DeviceFilesContaining("absent").empty());
    EXPECT_EQ(handler_->GetLocalVersion("scene"), 0);

    // The request left the in-flight list: a later one starts afresh.
    platform_->ClearFaults();
    // Also brings back the entry for Bundles/scene, which the 404 case had replaced.
    ReadVersions(entry_);
    const Answers later = Get("scene", false);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(Greeting(later[0]), "served");
    std::filesystem::remove_all(DevicePath(""));
  }
}

TEST_F(VersionedAssetBundleTest, AReplyThatIsNotABundleAnswersNothingAndIsNotRecorded) {
  // The transfer itself succeeds here; only loading the received file as a bundle fails.
  PutContent("Bundles/scene", "<html>maintenance</html>");
  ReadVersions(entry_);
  const Answers answers = Get("scene", false);
  // One answer holding null, unlike a failed download, which gives no answer at all.
  EXPECT_EQ(answers, Answers{nullptr});
  EXPECT_EQ(handler_->GetLocalVersion("scene"), 0) << "fetched again next time";
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "Failed to load AssetBundle!"), 1);
}

TEST_F(VersionedAssetBundleTest, RequestsDuringADownloadShareIt) {
  PutContent("Bundles/scene", Bundle("served"));
  ReadVersions(entry_);
  // The delay keeps the first download running while the second request arrives; with an instant
  // reply the sharing might not be exercised.
  platform_->SetResponseDelay(std::chrono::milliseconds(200), "/data-test/");
  Answers first, second;
  VersionedAssetBundle::Get("scene", [&](const AssetBundlePtr& b) { first.push_back(b); });
  VersionedAssetBundle::Get("scene", [&](const AssetBundlePtr& b) { second.push_back(b); });
  EXPECT_GE(handler_->Progress(), 0.0f);
  // Waits for the first answer only, so the second must have been delivered by then too.
  Settle([&] { return !first.empty(); });
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  // Compares pointers: both callers get the same loaded object, not two equal copies. The next
  // check rules out that both are merely null.
  EXPECT_EQ(first[0], second[0]);
  EXPECT_TRUE(first[0]);
  EXPECT_EQ(RequestsFor("/Bundles/scene"), 1);
}

// The handler that streams a reply to its target file.
class CachedAssetBundleDownloadHandlerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    server_.Server().Get("/bundle", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Bundle("streamed"), "application/octet-stream");
    });
    server_.Server().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      // Announces 1 << 20 = 1048576 bytes but delivers only 4096, so the client can tell that the
      // reply is incomplete.
      res.set_content_provider(1 << 20, "application/octet-stream",
                               [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 // The offset is 0 on the first call and 4096 on the next, where
                                 // returning false ends the transfer.
                                 if (offset > 0)
                                   return false;  // the connection breaks after the first piece
                                 const std::string piece(4096, 'x');
                                 return sink.write(piece.data(), piece.size());
                               });
    });
    ASSERT_GT(server_.Start(), 0);
  }
  // The download handler is attached before Send, so the reply goes to the target file from its
  // first byte. The pump then runs until the request is done or the wait ends, which is why the
  // test asserts IsDone.
  engine::WebRequest::Ptr Fetch(const std::string& path, const std::string& target) {
    auto request = engine::WebRequest::Create(server_.Url(path));
    request->SetDownloadHandler(std::make_unique<CachedAssetBundleDownloadHandler>(target));
    request->Send();
    engine::WebRequestPump::RunUntil([&] { return request->IsDone(); }, 15);
    return request;
  }
  testsupport::LoopbackServer server_;
};

TEST_F(CachedAssetBundleDownloadHandlerTest, ReplacesTheTargetOnlyWithAWholeReply) {
  const std::string target = (dataDir / "cache" / "scene").string();
  auto whole = Fetch("/bundle", target);
  ASSERT_TRUE(whole->IsDone());
  EXPECT_EQ(whole->Result(), engine::WebRequestResult::Success);
  EXPECT_EQ(whole->GetDownloadHandler<CachedAssetBundleDownloadHandler>()->TargetFilePath(),
            target);
  auto bundle = engine::AssetBundle::LoadFromFile(target);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->LoadText("Greeting"), "streamed");

  // Uses the same target again: had the handler written in place, the 4096 'x' bytes would now
  // have damaged the good file.
  auto broken = Fetch("/broken", target);
  EXPECT_TRUE(broken->IsNetworkError());
  EXPECT_EQ(engine::Files::ReadAllText(target).Value(), Bundle("streamed"))
      << "the earlier file is neither replaced nor torn";
  for (const auto& entry : std::filesystem::directory_iterator(dataDir / "cache"))
    EXPECT_EQ(entry.path().filename(), "scene") << "no partial file is left";
}

}  // namespace
}  // namespace Core::Utilities
