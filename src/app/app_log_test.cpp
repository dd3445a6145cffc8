/*
 * Checks the log's line format, its upload queue and its files, each group with its own fixture.
 * The line tests read what the engine log captured after each call. The upload tests set the
 * status a loopback server answers with, run frames until the upload ends, and compare the
 * requests received with the records still queued. The file tests switch the process to a folder
 * under the test's data directory, because saving follows the current working directory. The
 * address override and the company name are static state, so teardown clears them.
 */
#include "app/app_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/js_mediator.h"
#include "engine/core/engine.h"
#include "engine/resources/files.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

namespace Core {
namespace {

using engine::LogLevel;
using Level = AppLog::Level;

class AppLogLineTest : public testsupport::EngineTest {};

TEST_F(AppLogLineTest, EachLevelWritesItsPrefixAtItsEngineLevel) {
  struct Case {
    // A function pointer carries no default arguments, so the call below passes all five.
    void (*write)(std::string_view, std::string_view, int, std::string_view, std::string_view);
    const char* line;
    LogLevel level;
  };
  const Case cases[] = {
      {&AppLog::Critical, "CRITICAL: x [m] @r", LogLevel::Error},
      {&AppLog::Fail, "FAIL: x [m] @r", LogLevel::Warning},
      {&AppLog::Debug, "DBG: x [m] @r", LogLevel::Message},
      {&AppLog::Info, "INF: x [m] @r", LogLevel::Message},
      {&AppLog::Trace, "TRC: x [m] @r", LogLevel::Message},
  };
  for (const Case& c : cases) {
    log.Clear();
    // The file and line given here are absent from the expected text, which pins down that they
    // are not printed.
    c.write("x", "Game.cs", 12, "r", "m");
    ASSERT_EQ(log.Lines().size(), 1u) << c.line;
    EXPECT_EQ(log.Lines()[0].text, c.line);
    EXPECT_EQ(log.Lines()[0].level, c.level) << c.line;
  }
}

TEST_F(AppLogLineTest, AbsentTextsPrintEmptyAndUnknownLevelsWriteNothing) {
  AppLog::Critical("no playthrough");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "CRITICAL: no playthrough [] @");
  log.Clear();
  // 0 and 6 lie just outside the enumerators, which run from 1 to 5.
  AppLog::Log(static_cast<Level>(0), "x");
  AppLog::Log(static_cast<Level>(6), "x");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AppLogLineTest, AssertionsLogCriticallyOnlyWhenTheyFail) {
  AppLog::Assert(true, "fine");
  AppLog::AssertEq(3, 3, "equal");
  // With std::string the contents are compared; two bare literals would be compared by address.
  AppLog::AssertNeq(std::string("a"), std::string("b"), "different");
  EXPECT_TRUE(log.Lines().empty());
  AppLog::Assert(false, "broken", "", 0, "here");
  AppLog::AssertEq(3, 4, "not equal");
  AppLog::AssertNeq(5, 5, "same");
  EXPECT_EQ(log.Count(LogLevel::Error, "CRITICAL: broken [] @here"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "CRITICAL: not equal"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "CRITICAL: same"), 1);
}

// Uploads against a loopback log service whose answers the test chooses.
class AppLogUploadTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The handler reads the status at each request, so a test can change the answer between two
    // saves.
    server.Server().Post("/api/log.jsonp", [this](const httplib::Request&, httplib::Response& res) {
      res.status = status.load();
      res.set_content("ok", "text/plain");
    });
    ASSERT_NE(server.Start(), 0);
    // The address comes from the running server, so this follows Start.
    AppLog::SetUrl(server.Url("/api/log.jsonp"));
  }
  void TearDown() override {
    // An empty string would still count as an override; nullopt removes it.
    AppLog::SetUrl(std::nullopt);
    server.Stop();
    EngineTest::TearDown();
  }

  // Fills every field with a non-default value, apart from the level a caller may choose, so a
  // form field left out or mixed up shows in the posted parameters.
  static AppLog::AppLogEntry Entry(const std::string& message, Level level = Level::FAIL) {
    AppLog::AppLogEntry entry;
    entry.LogLevel = level;
    entry.UserId = 42;
    entry.Project = "dovek_marlowgrove";
    entry.File = "Login";
    entry.Message = message;
    entry.Line = 7;
    entry.Refer = "menu";
    entry.Meta = "m";
    return entry;
  }

  testsupport::LoopbackServer server;
  // Atomic because the server's handler reads it on another thread while the test writes it.
  std::atomic<int> status{200};
};

TEST_F(AppLogUploadTest, PostsEveryQueuedRecordInOrderAndEmptiesTheQueue) {
  AppLog& appLog = AppLog::Instance();
  appLog.Queue(Entry("first", Level::CRITICAL));
  appLog.Queue(Entry("second"));
  appLog.Queue(Entry("third", Level::TRACE));
  appLog.DoSave();
  EXPECT_TRUE(appLog.entered());
  appLog.DoSave();  // a second call while one runs starts nothing
  // The upload is a coroutine and goes on only as frames run, so the test drives them until the
  // handle reports the end.
  ASSERT_TRUE(RunFrames([&] { return !appLog.entered(); }, 10, 1.0f / 60.0f));

  EXPECT_TRUE(appLog.logQueue().empty());
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  const char* messages[] = {"first", "second", "third"};
  // The enumerators' numbers: CRITICAL is 1, FAIL, the default of Entry, is 2 and TRACE is 5.
  const char* levels[] = {"1", "2", "5"};
  for (int i = 0; i < 3; ++i) {
    auto& params = requests[i].params;
    auto field = [&](const char* name) {
      auto it = params.find(name);
      // The marker tells an absent field from a wrong value and avoids dereferencing end().
      return it == params.end() ? std::string("<missing>") : it->second;
    };
    EXPECT_EQ(field("message"), messages[i]);
    EXPECT_EQ(field("level"), levels[i]);
    EXPECT_EQ(field("userId"), "42");
    EXPECT_EQ(field("project"), "dovek_marlowgrove");
    EXPECT_EQ(field("file"), "Login");
    EXPECT_EQ(field("line"), "7");
    EXPECT_EQ(field("refer"), "menu");
    EXPECT_EQ(field("meta"), "m");
  }
}

TEST_F(AppLogUploadTest, RecordsQueuedDuringTheUploadGoOutInTheSameRun) {
  AppLog& appLog = AppLog::Instance();
  appLog.Queue(Entry("first"));
  appLog.DoSave();
  // Queued before any frame has run, so the upload is still open; its loop looks at the queue
  // again after the first answer and finds this record.
  appLog.Queue(Entry("late"));
  ASSERT_TRUE(RunFrames([&] { return !appLog.entered(); }, 10, 1.0f / 60.0f));
  ASSERT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(server.Requests()[1].params.find("message")->second, "late");
}

TEST_F(AppLogUploadTest, FailedRecordStaysForTheNextSave) {
  AppLog& appLog = AppLog::Instance();
  appLog.Queue(Entry("first"));
  appLog.Queue(Entry("second"));
  // 503 is in the range worth retrying, so the record has to be kept.
  status = 503;
  appLog.DoSave();
  ASSERT_TRUE(RunFrames([&] { return !appLog.entered(); }, 10, 1.0f / 60.0f));
  EXPECT_EQ(server.RequestCount(), 1u) << "the run stops at the failure, keeping the order";
  ASSERT_EQ(appLog.logQueue().size(), 2u);
  EXPECT_EQ(appLog.logQueue()[0].Message, "first");
  EXPECT_EQ(log.Count(LogLevel::Warning, "2 records kept for a retry"), 1);

  status = 200;
  appLog.DoSave();
  ASSERT_TRUE(RunFrames([&] { return !appLog.entered(); }, 10, 1.0f / 60.0f));
  EXPECT_TRUE(appLog.logQueue().empty());
  auto requests = server.Requests();
  // One failed attempt plus two posts from the second run. Index 0 is the failed attempt at
  // "first", so the checks below begin at 1.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].params.find("message")->second, "first");
  EXPECT_EQ(requests[2].params.find("message")->second, "second");
}

TEST_F(AppLogUploadTest, UnreachableServiceKeepsTheRecords) {
  AppLog& appLog = AppLog::Instance();
  // Nothing listens on this port, so the request ends without an HTTP status and is kept as a
  // network error, not by its code.
  AppLog::SetUrl("http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) +
                 "/api/log.jsonp");
  appLog.Queue(Entry("first"));
  appLog.DoSave();
  ASSERT_TRUE(RunFrames([&] { return !appLog.entered(); }, 10, 1.0f / 60.0f));
  EXPECT_EQ(appLog.logQueue().size(), 1u);
}

TEST_F(AppLogUploadTest, RecordTheServiceRefusesIsDroppedAndTheRestGoOut) {
  AppLog& appLog = AppLog::Instance();
  // 400 is below 500 and neither 408 nor 429, so a retry is ruled out.
  status = 400;
  appLog.Queue(Entry("malformed"));
  appLog.DoSave();
  ASSERT_TRUE(RunFrames([&] { return !appLog.entered(); }, 10, 1.0f / 60.0f));
  EXPECT_TRUE(appLog.logQueue().empty());
  EXPECT_EQ(log.Count(LogLevel::Warning, "refused a record"), 1);
}

TEST_F(AppLogUploadTest, WithoutAnAddressNothingIsSentAndNothingLost) {
  AppLog& appLog = AppLog::Instance();
  // The empty override hides the session settings, so the outcome does not depend on what they
  // hold.
  AppLog::SetUrl("");
  appLog.Queue(Entry("first"));
  appLog.DoSave();
  // DoSave returns before it starts the routine, so no frames need to run here.
  EXPECT_FALSE(appLog.entered());
  EXPECT_EQ(appLog.logQueue().size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "no log service address"), 1);
}

class AppLogFileTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The working directory belongs to the whole process; it is remembered so that later tests do
    // not run in this folder.
    saved = std::filesystem::current_path();
    std::filesystem::create_directories(dataDir / "work");
    std::filesystem::current_path(dataDir / "work");
  }
  void TearDown() override {
    std::filesystem::current_path(saved);
    JSMediator::SetCompanyName(std::nullopt);
    EngineTest::TearDown();
  }
  std::filesystem::path saved;
};

TEST_F(AppLogFileTest, SessionLogIsNamedAfterCompanyAndModule) {
  JSMediator::SetCompanyName("dovek");
  // The company "dovek", an underscore, the module name "dovek_marlowgrove" and "-Log".
  EXPECT_EQ(AppLog::SessionLogName(), "dovek_dovek_marlowgrove-Log");
  EXPECT_EQ(AppLog::SessionLogFileName(), "dovek_dovek_marlowgrove-Log.txt");
  JSMediator::SetCompanyName(std::nullopt);
  EXPECT_EQ(AppLog::SessionLogFileName(), "_dovek_marlowgrove-Log.txt");
}

TEST_F(AppLogFileTest, HostileCompanyNameCannotPlaceTheFileElsewhere) {
  JSMediator::SetCompanyName("../../outside/x");
  const std::string name = AppLog::SessionLogFileName();
  EXPECT_EQ(name.find('/'), std::string::npos);
  EXPECT_EQ(name.find(".."), std::string::npos);
  ASSERT_TRUE(AppLog::SaveToWorkingDirectory(name, "log"));
  // The checks above cover only the name; this one shows where the file really lands.
  EXPECT_TRUE(std::filesystem::exists(dataDir / "work" / name));
  EXPECT_FALSE(std::filesystem::exists(dataDir / "outside"));
  // Even a name handed in raw stays in the working directory.
  ASSERT_TRUE(AppLog::SaveToWorkingDirectory("../escape.txt", "log"));
  // Taken literally from the work folder, "../escape.txt" would land here, one level up.
  EXPECT_FALSE(std::filesystem::exists(dataDir / "escape.txt"));
}

TEST_F(AppLogFileTest, SavingReplacesTheOldFileWhole) {
  // The older text is the longer one, so writing over it without truncating would leave a tail
  // behind "new".
  ASSERT_TRUE(AppLog::SaveToWorkingDirectory(AppLog::kLogFileName, "a much longer older log"));
  ASSERT_TRUE(AppLog::SaveToWorkingDirectory(AppLog::kLogFileName, "new"));
  auto text = engine::Files::ReadAllText(dataDir / "work" / "Log.txt");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "new");
}

}  // namespace
}  // namespace Core
