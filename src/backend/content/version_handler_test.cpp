// The content version handler against the loopback content host: version lists, downloads into
// the device cache, missing files and failing hosts.
#include "backend/content/version_handler.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/content/versioned_audio_collection.h"
#include "engine/core/scene_object.h"
#include "engine/resources/files.h"
#include "tests/support/backend_platform_fixture.h"

namespace Core::Utilities {
namespace {

using Answers = std::vector<std::optional<std::string>>;

class VersionHandlerTest : public testsupport::BackendPlatformTest {
 protected:
  void SetUp() override {
    BackendPlatformTest::SetUp();
    handler_ = &VersionHandler::Instance();
    handler_->SetCdnPath(platform_->BaseUrl() + "/data-test/");
    handler_->SetFtpPath("");
    handler_->VersionsRead.AddListener([this] { ++versionsRead_; });
    handler_->DownloadError.AddListener([this] { ++downloadErrors_; });
  }

  static std::string ServerList(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Versions>" + entries + "</Versions>";
  }
  static std::string Entry(const std::string& name, int version, const std::string& path) {
    return "<Version name=\"" + name + "\" versionnumber=\"" + std::to_string(version) +
           "\" type=\"XML\" path=\"" + path + "\" />";
  }
  std::filesystem::path DevicePath(const std::string& relative) const {
    return dataDir / kCompany / JSMediator::ModuleName() / relative;
  }
  void PutOnDevice(const std::string& relative, const std::string& text) {
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(DevicePath(relative), text));
  }
  std::string OnDevice(const std::string& relative) const {
    auto text = engine::Files::ReadAllText(DevicePath(relative));
    return text ? *text : std::string("<missing>");
  }
  int RequestsFor(const std::string& pathFragment) const {
    int n = 0;
    for (const auto& entry : platform_->Requests())
      if (entry.path.find(pathFragment) != std::string::npos) ++n;
    return n;
  }

  // Asks for the text before the lists are read, reads them and waits for an item.
  Answers ReadAndGet(const std::string& name) {
    Answers answers;
    VersionedText::Get(
        name, [&answers](const std::optional<std::string>& text) { answers.push_back(text); });
    handler_->GetVersions();
    RunFrames([&] {
      return (!answers.empty() && answers.back()) || downloadErrors_ > 0 ||
             (handler_->HasLoadedVersions() && !answers.empty() && RequestsInFlight() == 0);
    });
    return answers;
  }
  static std::size_t RequestsInFlight() { return engine::WebRequestPump::InFlightCount(); }

  VersionHandler* handler_ = nullptr;
  int versionsRead_ = 0;
  int downloadErrors_ = 0;
};

TEST_F(VersionHandlerTest, DownloadsANewTextAndRecordsItOnTheDevice) {
  PutContent("Versions.xml", ServerList(Entry("Texts", 3, "Texts/Texts.xml")));
  PutContent("Texts/Texts.xml", "<Texts>server</Texts>");
  int readWhenAnswered = -1;
  VersionedText::Get("Texts", [&](const std::optional<std::string>&) {
    if (readWhenAnswered < 0) readWhenAnswered = versionsRead_;
  });

  const Answers answers = ReadAndGet("Texts");
  ASSERT_FALSE(answers.empty());
  EXPECT_EQ(answers.back(), "<Texts>server</Texts>");
  EXPECT_EQ(readWhenAnswered, 1) << "the download finishes after the lists were announced";
  EXPECT_EQ(OnDevice("Texts/Texts.xml"), "<Texts>server</Texts>");
  EXPECT_EQ(handler_->GetLocalVersion("Texts"), 3);
  auto deviceList = Versions::Parse(OnDevice("Versions.xml"), "device");
  ASSERT_TRUE(deviceList) << deviceList.Error();
  ASSERT_NE(deviceList->GetVersion("Texts"), nullptr);
  EXPECT_EQ(deviceList->GetVersion("Texts")->VersionNumber, 3);
  EXPECT_EQ(RequestsFor("/data-test/dovek/dovek_marlowgrove/Texts/Texts.xml"), 1);
}

TEST_F(VersionHandlerTest, AnEqualVersionComesFromTheDeviceWithoutADownload) {
  PutContent("Versions.xml", ServerList(Entry("Texts", 3, "Texts/Texts.xml")));
  PutContent("Texts/Texts.xml", "<Texts>server</Texts>");
  PutOnDevice("Versions.xml", ServerList(Entry("Texts", 3, "Texts/Texts.xml")));
  PutOnDevice("Texts/Texts.xml", "<Texts>cached</Texts>");

  Answers answers;
  VersionedText::Get("Texts", [&](const std::optional<std::string>& t) { answers.push_back(t); });
  handler_->GetVersions();
  ASSERT_TRUE(RunFrames([&] { return versionsRead_ == 1; }));
  // Answered from the device while the pending requests were resolved.
  EXPECT_EQ(answers, Answers{std::string("<Texts>cached</Texts>")});
  EXPECT_EQ(RequestsFor("Texts/Texts.xml"), 0);

  // A later request is answered from the handler's text cache at once.
  Answers later;
  VersionedText::Get("Texts", [&](const std::optional<std::string>& t) { later.push_back(t); });
  EXPECT_EQ(later, Answers{std::string("<Texts>cached</Texts>")});
}

TEST_F(VersionHandlerTest, AnyDifferenceOfVersionsDownloads) {
  for (int local : {2, 5}) {
    SCOPED_TRACE(local);
    PutContent("Versions.xml", ServerList(Entry("Texts", 3, "Texts/Texts.xml")));
    PutContent("Texts/Texts.xml", "<Texts>v3</Texts>");
    PutOnDevice("Versions.xml", ServerList(Entry("Texts", local, "Texts/Texts.xml")));
    PutOnDevice("Texts/Texts.xml", "<Texts>old</Texts>");
    const int read = versionsRead_;
    handler_->GetVersions();
    ASSERT_TRUE(RunFrames([&] { return versionsRead_ == read + 1; }));
    Answers answers;
    handler_->SetShouldCacheText(false);
    VersionedText::Get("Texts", [&](const std::optional<std::string>& t) { answers.push_back(t); });
    ASSERT_TRUE(RunFrames([&] { return !answers.empty(); }));
    EXPECT_EQ(answers.back(), "<Texts>v3</Texts>");
    EXPECT_EQ(OnDevice("Texts/Texts.xml"), "<Texts>v3</Texts>");
    EXPECT_EQ(handler_->GetLocalVersion("Texts"), 3);
  }
}

TEST_F(VersionHandlerTest, AMissingFileOnTheHostAnswersNothingAndCachesNothing) {
  PutContent("Versions.xml", ServerList(Entry("Dialogs", 2, "Texts/Dialogs.xml")));
  const Answers answers = ReadAndGet("Dialogs");
  EXPECT_EQ(answers, Answers{std::nullopt});
  EXPECT_FALSE(engine::Files::Exists(DevicePath("Texts/Dialogs.xml")));
  EXPECT_EQ(handler_->GetLocalVersion("Dialogs"), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "download of Dialogs failed"), 1);
}

TEST_F(VersionHandlerTest, AFailingHostFallsBackToTheCachedCopy) {
  PutContent("Versions.xml", ServerList(Entry("Texts", 3, "Texts/Texts.xml")));
  PutContent("Texts/Texts.xml", "<Texts>v3</Texts>");
  PutOnDevice("Versions.xml", ServerList(Entry("Texts", 2, "Texts/Texts.xml")));
  PutOnDevice("Texts/Texts.xml", "<Texts>v2</Texts>");
  platform_->FailNextRequests(1, 503, "/data-test/dovek/dovek_marlowgrove/Texts/");

  const Answers answers = ReadAndGet("Texts");
  ASSERT_FALSE(answers.empty());
  EXPECT_EQ(answers.back(), "<Texts>v2</Texts>");
  // The error page is not cached and the old version stays recorded, so the next run retries.
  EXPECT_EQ(OnDevice("Texts/Texts.xml"), "<Texts>v2</Texts>");
  EXPECT_EQ(handler_->GetLocalVersion("Texts"), 2);
}

TEST_F(VersionHandlerTest, AVersionsFileFromNeitherHostRaisesDownloadErrorAndKeepsRequestsPending) {
  handler_->SetFtpPath("ftp://content:mirror-secret@127.0.0.1:1/");
  Answers answers;
  VersionedText::Get("Texts", [&](const std::optional<std::string>& t) { answers.push_back(t); });
  handler_->GetVersions();
  ASSERT_TRUE(RunFrames([&] { return downloadErrors_ == 1; }));
  EXPECT_FALSE(handler_->HasLoadedVersions());
  EXPECT_FALSE(handler_->Ftp());
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(versionsRead_, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "FROM FTP! ATTEMPTING ONLINE SERVERS"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "FAILED TO DOWNLOAD VERSION FILE!"), 1);
  EXPECT_FALSE(log.Contains("mirror-secret"));

  // Once the host has the file, reading again resolves what waited.
  PutContent("Versions.xml", ServerList(Entry("Texts", 1, "Texts/Texts.xml")));
  PutContent("Texts/Texts.xml", "<Texts/>");
  handler_->GetVersions();
  ASSERT_TRUE(RunFrames([&] { return !answers.empty() && answers.back(); }));
  EXPECT_EQ(answers.back(), "<Texts/>");
}

TEST_F(VersionHandlerTest, AnUnversionedTextNeitherCachedNorBuiltInIsDownloadedAfterNothing) {
  PutContent("Versions.xml", ServerList(Entry("Config", 0, "Texts/Config.xml")));
  PutContent("Texts/Config.xml", "<Config/>");
  const Answers answers = ReadAndGet("Config");
  EXPECT_EQ(answers, (Answers{std::nullopt, std::string("<Config/>")}));
}

TEST_F(VersionHandlerTest, WaitForGetTextYieldsOnlyTheText) {
  PutContent("Versions.xml", ServerList(Entry("Config", 0, "Texts/Config.xml")));
  PutContent("Texts/Config.xml", "<Config/>");
  handler_->GetVersions();
  engine::RoutineHandle wait = handler_->StartRoutine(handler_->WaitForGetText("Config"));
  std::optional<std::string> yielded;
  RunFrames([&] {
    if (wait.Current().has_value()) yielded = std::any_cast<std::string>(wait.Current());
    return yielded.has_value();
  });
  EXPECT_EQ(yielded, "<Config/>");
}

TEST_F(VersionHandlerTest, AnEmptyServerListDownloadsNothing) {
  PutContent("Versions.xml", ServerList(""));
  PutOnDevice("Texts/Texts.xml", "<Texts>cached</Texts>");
  const Answers answers = ReadAndGet("Texts");
  EXPECT_EQ(answers, Answers{std::string("<Texts>cached</Texts>")});
  EXPECT_FALSE(handler_->ShouldDownloadResource("Texts"));
}

TEST_F(VersionHandlerTest, QuittingWritesTheDeviceListOnceTheListsWereRead) {
  engine::Engine::SendApplicationQuit();
  EXPECT_FALSE(engine::Files::Exists(DevicePath("Versions.xml")))
      << "nothing read, nothing written";
  PutContent("Versions.xml", ServerList(Entry("Texts", 3, "Texts/Texts.xml")));
  PutOnDevice("Versions.xml", ServerList(Entry("Texts", 2, "Texts/Texts.xml")));
  handler_->GetVersions();
  ASSERT_TRUE(RunFrames([&] { return versionsRead_ == 1; }));
  ASSERT_TRUE(engine::Files::Delete(DevicePath("Versions.xml")));
  engine::Engine::SendApplicationQuit();
  auto written = Versions::Parse(OnDevice("Versions.xml"), "device");
  ASSERT_TRUE(written) << written.Error();
  ASSERT_NE(written->GetVersion("Texts"), nullptr);
  EXPECT_EQ(written->GetVersion("Texts")->VersionNumber, 2);
}

TEST_F(VersionHandlerTest, ANewerVideoIsHandedOutAsItsAddressWhileTheFileIsFetched) {
  PutContent(
      "Versions.xml",
      ServerList("<Version name=\"intro\" versionnumber=\"7\" path=\"Videos/intro.mp4\" />"));
  PutContent("Videos/intro.mp4", "video bytes");
  handler_->GetVersions();
  ASSERT_TRUE(RunFrames([&] { return versionsRead_ == 1; }));
  std::vector<std::optional<std::string>> answers;
  VersionedVideo::Get("intro", [&](const std::optional<std::string>& v) { answers.push_back(v); });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], platform_->BaseUrl() +
                            "/data-test/dovek/dovek_marlowgrove/Videos/intro.mp4"
                            "?version=7");
  ASSERT_TRUE(RunFrames([&] { return handler_->GetLocalVersion("intro") == 7; }));
  EXPECT_EQ(OnDevice("Videos/intro.mp4"), "video bytes");
}

// A mono 16-bit PCM WAV file of `frames` silent frames.
std::string Wav(int frames) {
  auto le = [](std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    return out;
  };
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * 2;
  return "RIFF" + le(36 + dataBytes, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
         le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2) + "data" + le(dataBytes, 4) +
         std::string(dataBytes, '\0');
}

class VersionHandlerAudioTest : public VersionHandlerTest {
 protected:
  std::vector<engine::AudioClipPtr> Get(const std::string& name,
                                        const std::optional<std::string>& language) {
    std::vector<engine::AudioClipPtr> answers;
    VersionedAudioClip::Get(name, language,
                            [&](const engine::AudioClipPtr& clip) { answers.push_back(clip); });
    RunFrames([&] { return !answers.empty() && (answers.back() || RequestsInFlight() == 0); });
    Frames(2);
    return answers;
  }
};

TEST_F(VersionHandlerAudioTest, ANewerClipIsDownloadedDecodedAndCached) {
  PutContent("Versions.xml",
             ServerList("<Version name=\"hello\" versionnumber=\"2\" language=\"english\" "
                        "path=\"Sounds/english/hello.wav\" />"));
  PutContent("Sounds/english/hello.wav", Wav(80));
  handler_->GetVersions();
  ASSERT_TRUE(RunFrames([&] { return versionsRead_ == 1; }));
  const auto answers = Get("hello", std::string("english"));
  ASSERT_FALSE(answers.empty());
  ASSERT_TRUE(answers.back());
  EXPECT_EQ(answers.back()->Samples(), 80);
  EXPECT_EQ(OnDevice("Sounds/english/hello.wav"), Wav(80));
  EXPECT_EQ(handler_->GetLocalVersion("hello"), 2);
}

TEST_F(VersionHandlerAudioTest, ADeviceFileThatDoesNotDecodeAnswersNothing) {
  PutContent("Versions.xml", ServerList(""));
  handler_->GetVersions();
  ASSERT_TRUE(RunFrames([&] { return versionsRead_ == 1; }));
  PutOnDevice("Sounds/english/hi.wav", Wav(10));
  PutOnDevice("Sounds/english/broken.wav", "not a wave file");
  struct Case {
    const char* name;
    bool clip;
  };
  for (const Case& c : {Case{"hi", true}, Case{"broken", false}}) {
    SCOPED_TRACE(c.name);
    const auto answers = Get(c.name, std::string("english"));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0] != nullptr, c.clip);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Couldn't find clip on server: hi"), 1);
}

TEST_F(VersionHandlerAudioTest, TheVoiceClipProviderCallsBackOnceWithTheFinalAnswer) {
  // "intro" has an equal version but is on neither the device nor built in: nothing first, then
  // the download. "gone" is listed but missing on the host. "unknown" is not listed at all.
  PutContent("Versions.xml",
             ServerList("<Version name=\"intro\" versionnumber=\"1\" path=\"Sounds/intro.wav\" />"
                        "<Version name=\"gone\" versionnumber=\"1\" path=\"Sounds/gone.wav\" />"));
  PutOnDevice("Versions.xml",
              ServerList("<Version name=\"intro\" versionnumber=\"1\" path=\"Sounds/intro.wav\" />"
                         "<Version name=\"gone\" versionnumber=\"1\" path=\"Sounds/gone.wav\" />"));
  PutContent("Sounds/intro.wav", Wav(20));
  handler_->GetVersions();
  ASSERT_TRUE(RunFrames([&] { return versionsRead_ == 1; }));
  VersionedAudioCollection& provider =
      *engine::SceneObject::Create("Voices")->AddComponent<VersionedAudioCollection>();
  struct Case {
    const char* name;
    bool clip;
  };
  for (const Case& c : {Case{"intro", true}, Case{"gone", false}, Case{"unknown", false}}) {
    SCOPED_TRACE(c.name);
    std::vector<engine::AudioClipPtr> played;
    EXPECT_TRUE(
        provider.GetClip(c.name, [&](engine::AudioClipPtr clip) { played.push_back(clip); }));
    RunFrames([&] { return !played.empty() && RequestsInFlight() == 0; });
    Frames(3);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0] != nullptr, c.clip);
  }
}

TEST_F(VersionHandlerAudioTest, ALaterRequestIsAnsweredAfterAHeldOneGotNothing) {
  // Asked for before the lists arrive, "hi" is on neither the host's list nor the device: that
  // request gets nothing. A later request must get its own answer, not wait behind it.
  PutContent("Versions.xml", ServerList(""));
  std::vector<engine::AudioClipPtr> first;
  VersionedAudioClip::Get("hi", std::string("english"),
                          [&](const engine::AudioClipPtr& clip) { first.push_back(clip); });
  handler_->GetVersions();
  ASSERT_TRUE(RunFrames([&] { return versionsRead_ == 1 && !first.empty(); }));
  EXPECT_FALSE(first.back());
  PutOnDevice("Sounds/english/hi.wav", Wav(10));
  const auto later = Get("hi", std::string("english"));
  ASSERT_EQ(later.size(), 1u);
  EXPECT_TRUE(later[0]);
}

TEST_F(VersionHandlerAudioTest, AFailedClipDownloadAnswersNothing) {
  PutContent("Versions.xml",
             ServerList("<Version name=\"bye\" versionnumber=\"1\" path=\"Sounds/bye.wav\" />"
                        "<Version name=\"song\" versionnumber=\"1\" path=\"Sounds/song.mp3\" />"));
  handler_->GetVersions();
  ASSERT_TRUE(RunFrames([&] { return versionsRead_ == 1; }));
  for (const char* name : {"bye", "song"}) {
    SCOPED_TRACE(name);
    const auto answers = Get(name, std::nullopt);
    ASSERT_FALSE(answers.empty());
    EXPECT_FALSE(answers.back());
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Failed to fetch audio clip! "), 1);
  EXPECT_EQ(RequestsFor("song.mp3"), 0) << "only WAV files are downloaded";
}

}  // namespace
}  // namespace Core::Utilities

namespace Core::Utilities {
namespace {

// The content host's data root that ships with the app: every entry it lists must be there.
class ShippedContentTest : public testsupport::BackendPlatformTest {
 protected:
  void SetUp() override {
    config_.dataRoot = std::string(SIM_CONTENT_DIR) + "/platform";
    BackendPlatformTest::SetUp();
  }
};

TEST_F(ShippedContentTest, EveryListedEntryOfTheShippedVersionsFileIsServed) {
  VersionHandler& handler = VersionHandler::Instance();
  handler.SetCdnPath(platform_->BaseUrl() + "/data-test/");
  handler.SetFtpPath("");
  handler.GetVersions();
  ASSERT_TRUE(RunFrames([&] { return handler.HasLoadedVersions(); }));
  ASSERT_TRUE(handler.ServerVersions());
  for (const BrisdalVersion& entry : handler.ServerVersions()->entries) {
    SCOPED_TRACE(entry.NameOrEmpty());
    ASSERT_TRUE(entry.Name && entry.Path);
    EXPECT_GT(entry.VersionNumber, 0);
    // Kept as a file, or gathered by the host from the folder its ".gather" file names.
    const std::string path =
        config_.dataRoot + "/" + kCompany + "/" + JSMediator::ModuleName() + "/" + *entry.Path;
    EXPECT_TRUE(engine::Files::Exists(path) || engine::Files::Exists(path + ".gather"));
    httplib::Client client(platform_->BaseUrl());
    const auto answer = client.Get("/data-test/" + std::string(kCompany) + "/" +
                                   JSMediator::ModuleName() + "/" + *entry.Path);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200) << answer->body;
  }
}

}  // namespace
}  // namespace Core::Utilities
