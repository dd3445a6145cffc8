// Pictures by name through the content version handler: device cache, built-in pictures and
// downloads from the loopback content host, with the host's failures.
#include "backend/content/versioned_texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/versioned_content_fixture.h"

namespace Core::Utilities {
namespace {

using Answers = std::vector<engine::Texture2DPtr>;

class VersionedTextureTest : public testsupport::VersionedContentTest {
 protected:
  // Returns every answer heard by the time Settle() comes back, so that a test can count the
  // answers as well as look at the last one.
  Answers Get(const std::string& name) {
    Answers answers;
    VersionedTexture::Get(name,
                          [&answers](const engine::Texture2DPtr& t) { answers.push_back(t); });
    Settle([&] { return !answers.empty(); });
    return answers;
  }
};

// The device, built-in and host pictures are 4, 6 and 8 wide, so the width of the answer tells
// which source it came from. The number of requests to the host shows in addition that nothing was
// fetched without need.
TEST_F(VersionedTextureTest, EachSourceAnswersWithThePictureAndItsSize) {
  struct Case {
    const char* label;
    std::string server;  // server entry for "logo", if any
    std::string device;  // device versions file entry, if any
    bool onDevice;       // Images/logo.png in the device cache (4x2)
    bool builtIn;        // built-in Images/logo.png (6x3)
    bool onHost;         // on the content host (8x5)
    int width;
    int hostRequests;
  };
  const std::string listed = Entry("logo", 3, "Images/logo.png");
  const std::vector<Case> cases = {
      {"equal versions: device cache", listed, listed, true, true, true, 4, 0},
      {"unlisted: built in", "", "", false, true, true, 6, 0},
      {"newer on the server: downloaded", listed, Entry("logo", 2, "Images/logo.png"), true, true,
       true, 8, 1},
      {"equal, on neither device nor built in: downloaded", listed, listed, false, false, true, 8,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Removes what the case before left behind; a download is kept on the device and would
    // otherwise answer the next case.
    std::filesystem::remove_all(DevicePath(""));
    std::filesystem::remove_all(builtIn_.path() / "resources");
    if (!c.device.empty()) PutOnDevice("Versions.xml", ServerList(c.device));
    if (c.onDevice) PutOnDevice("Images/logo.png", Png(4, 2));
    if (c.builtIn) PutBuiltIn(JSMediator::ModuleName() + "/Images/logo.png", Png(6, 3));
    if (c.onHost) PutContent("Images/logo.png", Png(8, 5));
    // The host's count runs on through all cases, so each case looks only at the difference.
    const int before = RequestsFor("Images/logo.png");
    ReadVersions(c.server);

    const Answers answers = Get("logo");
    ASSERT_FALSE(answers.empty());
    ASSERT_TRUE(answers.back());
    EXPECT_EQ(answers.back()->Width(), c.width);
    EXPECT_EQ(answers.back()->Name(), "logo");
    EXPECT_EQ(RequestsFor("Images/logo.png") - before, c.hostRequests);
    if (c.hostRequests > 0) {
      EXPECT_EQ(OnDevice("Images/logo.png"), Png(8, 5)) << "a download is kept on the device";
      // With version 2 on the device this shows that the download raised the recorded version to
      // the server's 3. In the last case both lists said 3 from the start and only the file was
      // absent.
      EXPECT_EQ(handler_->GetLocalVersion("logo"), 3);
    }
  }
}

// The request is made before any versions list has been read, so it has to be held and then
// answered without being asked again.
TEST_F(VersionedTextureTest, APictureAskedForBeforeTheListsIsAnsweredWhenTheyArrive) {
  PutOnDevice("Images/logo.png", Png(4, 2));
  PutContent("Versions.xml", ServerList(""));
  int readWhenAnswered = -1;
  VersionedTexture::Get("logo", [&](const engine::Texture2DPtr& t) {
    // Only a picture counts. An answer of nothing would leave the -1 in place and fail the check
    // below.
    if (t) readWhenAnswered = versionsRead_;
  });
  handler_->GetVersions();
  ASSERT_TRUE(RunFrames([&] { return versionsRead_ == 1; }));
  // The counter still stood at 0 when the picture came, so the held request was answered before
  // the reading of the lists was counted as done.
  EXPECT_EQ(readWhenAnswered, 0) << "answered while the held requests were resolved";
}

// An answer of nothing leaves the callback registered, so the first request is still waiting when
// the second is made. The second must search for itself.
TEST_F(VersionedTextureTest, ALaterRequestDoesNotJoinAHeldRequestThatWasAnsweredWithNothing) {
  // Held before the lists, found nowhere: answered with nothing, and still held.
  Answers held;
  VersionedTexture::Get("logo", [&](const engine::Texture2DPtr& t) { held.push_back(t); });
  ReadVersions("");
  // The expected list has one element, a null picture; it is not an empty list.
  ASSERT_EQ(held, Answers{nullptr});

  // The picture appears only after the held request came back empty, so only a new search can find
  // it.
  PutBuiltIn(JSMediator::ModuleName() + "/Images/logo.png", Png(6, 3));
  const Answers later = Get("logo");
  ASSERT_EQ(later.size(), 1u) << "the later caller is answered, not parked on the held request";
  ASSERT_TRUE(later[0]);
  EXPECT_EQ(later[0]->Width(), 6);
}

// Both callers must be served by one download, each with a single answer.
TEST_F(VersionedTextureTest, TwoRequestsDuringOneDownloadShareIt) {
  ReadVersions(Entry("logo", 1, "Images/logo.png"));
  PutContent("Images/logo.png", Png(8, 5));
  // The delay keeps the first download running while the second request is made.
  platform_->SetResponseDelay(std::chrono::milliseconds(200), "/data-test/");
  Answers first, second;
  VersionedTexture::Get("logo", [&](const engine::Texture2DPtr& t) { first.push_back(t); });
  VersionedTexture::Get("logo", [&](const engine::Texture2DPtr& t) { second.push_back(t); });
  Settle([&] { return !first.empty() && !second.empty(); });
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_TRUE(first[0]);
  // The pointers are equal: both callers get the same picture object, not two decoded copies.
  EXPECT_EQ(first[0], second[0]);
  EXPECT_EQ(RequestsFor("Images/logo.png"), 1);

  // Once answered, a later request starts afresh (here from the device).
  const Answers later = Get("logo");
  ASSERT_EQ(later.size(), 1u);
  EXPECT_TRUE(later[0]);
  // The count is still 1, so the later request was answered without going back to the host.
  EXPECT_EQ(RequestsFor("Images/logo.png"), 1);
}

// One JPEG and one PNG are served, and each must reach the device byte for byte, without being
// encoded again.
TEST_F(VersionedTextureTest, ThePictureIsKeptInTheEncodingItsPathNames) {
  struct Case {
    const char* path;
    std::string served;
    const char* format;
  };
  const std::vector<Case> cases = {
      {"Images/photo.jpg", Jpeg(640, 480), "jpeg"},
      {"Images/chart.png", Png(3, 3), "png"},
  };
  std::string entries;
  for (const Case& c : cases) {
    // The entry is named after the file without folder and extension, so "Images/photo.jpg" is
    // asked for as "photo".
    const std::string name = std::filesystem::path(c.path).stem().string();
    entries += Entry(name, 1, c.path);
    PutContent(c.path, c.served);
  }
  ReadVersions(entries);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Answers answers = Get(std::filesystem::path(c.path).stem().string());
    ASSERT_FALSE(answers.empty());
    ASSERT_TRUE(answers.back());
    EXPECT_EQ(answers.back()->EncodedFormat(), c.format);
    EXPECT_EQ(OnDevice(c.path), c.served);
  }
}

// Whatever goes wrong with the download, the caller gets exactly one answer: the older copy if the
// device has one, otherwise null. A failure must change neither the file on the device nor its
// recorded version.
TEST_F(VersionedTextureTest, AFailedDownloadAnswersTheCachedCopyOrNothing) {
  struct Case {
    const char* label;
    std::string onHost;  // empty: missing on the host ("BlobNotFound")
    int failStatus;      // 0: none
    bool dropped;        // the connection breaks during the reply
    bool cached;         // an older copy is on the device
  };
  const std::vector<Case> cases = {
      {"missing on the host", "", 0, false, false},
      {"missing on the host, cached", "", 0, false, true},
      {"not a picture", "<html>hello</html>", 0, false, false},
      {"not a picture, cached", "<html>hello</html>", 0, false, true},
      {"network error", Png(8, 5), 0, true, false},
      {"network error, cached", Png(8, 5), 0, true, true},
      {"HTTP error status, cached", Png(8, 5), 503, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts from empty folders and without leftover faults, so that no file or fault of
    // the case before can decide the result.
    std::filesystem::remove_all(DevicePath(""));
    std::filesystem::remove_all(std::filesystem::path(config_.dataRoot) / kCompany);
    platform_->ClearFaults();
    if (!c.onHost.empty()) PutContent("Images/logo.png", c.onHost);
    // The device holds version 1 and the server lists version 2, so the cached copy is out of date
    // and a download is tried first.
    if (c.cached) {
      PutOnDevice("Versions.xml", ServerList(Entry("logo", 1, "Images/logo.png")));
      PutOnDevice("Images/logo.png", Png(4, 2));
    }
    ReadVersions(Entry("logo", 2, "Images/logo.png"));
    // Set up after ReadVersions(), so that reading the lists cannot use up the single fault. Only
    // one request fails; a second try would bring the picture that is 8 wide, so the results below
    // also show that none is made.
    if (c.failStatus) platform_->FailNextRequests(1, c.failStatus, "/data-test/dovek/");
    if (c.dropped) platform_->DropNextRequests(1, "/data-test/dovek/");

    const Answers answers = Get("logo");
    ASSERT_EQ(answers.size(), 1u);
    if (c.cached) {
      ASSERT_TRUE(answers[0]);
      EXPECT_EQ(answers[0]->Width(), 4);
      EXPECT_EQ(OnDevice("Images/logo.png"), Png(4, 2)) << "the cached copy is untouched";
      EXPECT_EQ(handler_->GetLocalVersion("logo"), 1) << "the old version stays recorded";
    } else {
      EXPECT_FALSE(answers[0]);
      EXPECT_FALSE(OnDevice("Images/logo.png"));
      // A name without a recorded version counts as version 0.
      EXPECT_EQ(handler_->GetLocalVersion("logo"), 0);
    }
  }
}

// The picture is not in the server list, so the file is found under its default path. It is there
// but cannot be decoded, which must end in one null answer.
TEST_F(VersionedTextureTest, ADeviceFileThatIsNotAPictureAnswersNothing) {
  ReadVersions("");
  PutOnDevice("Images/logo.png", "garbage");
  const Answers answers = Get("logo");
  EXPECT_EQ(answers, Answers{nullptr});
  // The warning is what tells a file that cannot be read as a picture from one that does not
  // exist.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "is not a PNG or JPEG picture"), 1);
}

}  // namespace
}  // namespace Core::Utilities
