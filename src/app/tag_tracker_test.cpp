/*
 * Runs TagTracker against a local HTTP server and checks both of its outputs: the requests that
 * arrive and the TRACKED_TAG messages on the bus. Tests send a DIALOG_TAG message, then step
 * frames until the expected number of requests is in. The fixture changes process-wide state,
 * namely the score server address, the playthrough id and the context provider, and puts it back
 * afterwards. The address format has a plain test of its own.
 */
#include "app/tag_tracker.h"

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "engine/core/engine.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

namespace Core {
namespace {

using MessageSystem::Message;
using MessageSystem::MessageData;

class TagTrackerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    server_.Server().Get("/sim/track", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("ok", "text/plain");
    });
    ASSERT_NE(server_.Start(), 0);
    // Kept so that TearDown can restore the address for later tests.
    previousUrl_ = JSMediator::URLScoreDB();
    JSMediator::SetURLScoreDB(server_.Url("/"));
    DataCarrier::playthroughId = 4711;
    TagTracker::SetContextProvider([] { return std::string("D3N12"); });
    // Called for its effect only: the tracker has to exist and be subscribed before a test sends a
    // tag.
    TagTracker::Instance();
    DataCarrier::Instance().MessageBus().Register(
        Message::Type::TRACKED_TAG, [this](const MessageData& data) {
          // A payload of another type makes any_cast throw, so the message format is checked along
          // the way.
          tracked_.push_back(std::any_cast<std::vector<std::string>>(data));
        });
  }
  void TearDown() override {
    // Leaves an empty function behind, which sends the tracker back to the dialog node's name.
    TagTracker::SetContextProvider(nullptr);
    DataCarrier::playthroughId = 0;
    JSMediator::SetURLScoreDB(previousUrl_);
    server_.Stop();
    EngineTest::TearDown();
  }

  void SendTag(const std::string& tag) {
    DataCarrier::Instance().MessageBus().SendMessage(Message::Type::DIALOG_TAG, MessageData(tag));
  }

  static std::string Param(const testsupport::LoopbackServer::RecordedRequest& request,
                           const std::string& key) {
    auto it = request.params.find(key);
    // The marker tells a key that was not sent from one sent with an empty value.
    return it == request.params.end() ? std::string("<missing>") : it->second;
  }

  testsupport::LoopbackServer server_;
  std::string previousUrl_;
  std::vector<std::vector<std::string>> tracked_;
};

TEST_F(TagTrackerTest, ReservedCharactersReachTheServerAsOneValueEach) {
  // Unescaped, "&" would start another parameter and "#" would end the query. The one colon after
  // the prefix separates name from value.
  SendTag("track:fire & smoke=yes?:big #1 & more=2");
  ASSERT_TRUE(RunFrames([&] { return server_.RequestCount() == 1; }, 10, 1.0f / 60.0f));

  const auto request = server_.LastRequest();
  EXPECT_EQ(request.path, "/sim/track");
  // A fifth parameter would mean that a value had been split.
  EXPECT_EQ(request.params.size(), 4u);
  EXPECT_EQ(Param(request, "playthroughId"), "4711");
  EXPECT_EQ(Param(request, "context"), "D3N12");
  EXPECT_EQ(Param(request, "tag"), "fire & smoke=yes?");
  EXPECT_EQ(Param(request, "value"), "big #1 & more=2");
  ASSERT_EQ(tracked_.size(), 1u);
  EXPECT_EQ(tracked_[0],
            (std::vector<std::string>{"D3N12", "fire & smoke=yes?", "big #1 & more=2"}));
}

TEST_F(TagTrackerTest, SplitsNameAndValueAndIgnoresOtherTags) {
  struct Case {
    const char* tag;
    bool tracked;
    const char* name;
    const char* value;
  };
  // "track:" alone still counts, with both texts empty. The last three are ignored: the prefix is
  // not at the start, differs in case, or is another word.
  const Case cases[] = {
      {"track:door", true, "door", ""}, {"track:door:open:extra", true, "door", "open"},
      {"track:", true, "", ""},         {"say track:door", false, "", ""},
      {"Track:door", false, "", ""},    {"addtag:door", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // Emptied for each case, so the counts below cover this case and its marker only.
    tracked_.clear();
    server_.ClearRequests();
    SendTag(c.tag);
    SendTag("track:marker");  // proves the case above has been handled
    // A tracked case makes two requests, its own and the marker's; an ignored one leaves just the
    // marker's.
    ASSERT_TRUE(RunFrames([&] { return server_.RequestCount() == (c.tracked ? 2u : 1u); }, 10,
                          1.0f / 60.0f));
    ASSERT_EQ(tracked_.size(), c.tracked ? 2u : 1u);
    if (!c.tracked) continue;
    // Announcements keep the order of sending, so the case comes before the marker.
    EXPECT_EQ(tracked_[0], (std::vector<std::string>{"D3N12", c.name, c.value}));
    const auto requests = server_.Requests();
    bool found = false;
    // Searched by content, so the test assumes no order of arrival for the two requests.
    for (const auto& r : requests) {
      found = found || (Param(r, "tag") == c.name && Param(r, "value") == c.value);
    }
    EXPECT_TRUE(found);
  }
}

TEST_F(TagTrackerTest, WithoutADialogTheContextIsEmpty) {
  // Removes the provider that SetUp installed; with no dialog running, the fallback has no node to
  // name.
  TagTracker::SetContextProvider(nullptr);
  SendTag("track:alarm:on");
  ASSERT_TRUE(RunFrames([&] { return server_.RequestCount() == 1; }, 10, 1.0f / 60.0f));
  // Empty and not "<missing>": the key is sent even without a context.
  EXPECT_EQ(Param(server_.LastRequest(), "context"), "");
  ASSERT_EQ(tracked_.size(), 1u);
  EXPECT_EQ(tracked_[0][0], "");
}

TEST_F(TagTrackerTest, FailingServerIsIgnored) {
  // Stopped before the tag is sent, so the request finds no server.
  server_.Stop();
  SendTag("track:alarm:on");
  engine::Engine::Step(1.0f / 60.0f);
  // The sleeps give the request at least 40 ms of real time to fail, which stepping frames alone
  // would not.
  for (int i = 0; i < 20; ++i) {
    engine::Engine::Step(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(tracked_.size(), 1u);  // announced whatever the reply
  // A failed request must not be logged as an error.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Needs neither engine nor server, since TrackUrl only builds a string. Blanks must come out as
// %20, not as "+".
TEST(TagTrackerUrlTest, EncodesEveryValueInKeyOrder) {
  EXPECT_EQ(TagTracker::TrackUrl("https://score.example/", 7, "D1N2", "a&b=c d", "x y"),
            "https://score.example/sim/track?playthroughId=7&context=D1N2&tag=a%26b%3Dc%20d"
            "&value=x%20y");
}

}  // namespace
}  // namespace Core
