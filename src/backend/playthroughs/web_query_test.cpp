// Web queries over the bus: the provider runs them against a scripted server and reports those
// that completed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "backend/playthroughs/provider_web_query.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/web/web_request_pump.h"
#include "foundation/argument_exception.h"
#include "foundation/invalid_cast_exception.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

namespace Core::Utilities {
namespace {

using MessageSystem::Message;

// Posts queries on the bus as a client would and collects what comes back in reported_. The
// provider works on a static queue, so the fixture empties it both before and after a test.
class WebQueryTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ProviderWebQuery::Queries().clear();
    // Echoes the last word of the path, so a test chooses the server's answer through the URL:
    // /answer/duplicate answers "duplicate".
    server_.Server().Get(R"(/answer/(\w+))",
                         [](const httplib::Request& req, httplib::Response& res) {
                           res.set_content(req.matches[1].str(), "text/plain");
                         });
    ASSERT_NE(server_.Start(), 0);
    scene_ = &engine::Scenes::CreateScene("Menu");
    engine::Scenes::SetActiveScene(scene_);
    provider_ = engine::SceneObject::Create("Provider", scene_)->AddComponent<ProviderWebQuery>();
    Bus().Register(Message::Type::WEB_QUERY_RESULT, [this](const MessageSystem::MessageData& data) {
      // The cast throws std::bad_any_cast if a result is sent as anything but a shared pointer to
      // WebQueryResult.
      reported_.push_back(std::any_cast<std::shared_ptr<WebQueryResult>>(data));
    });
    // Lets the provider start and register its handler, which must happen before the first Post.
    Frames(1);
  }
  void TearDown() override {
    engine::WebRequestPump::AbortAll();
    server_.Stop();
    ProviderWebQuery::Queries().clear();
    EngineTest::TearDown();
  }

  static MessageSystem::MessageBus& Bus() { return DataCarrier::Instance().MessageBus(); }
  void Post(WebQuery::Type type, const std::string& answer) {
    Bus().SendMessage(
        Message(Message::Type::WEB_QUERY, WebQuery(type, server_.Url("/answer/" + answer))));
  }
  // Frames until the server has answered everything and the provider has looked once more.
  void Settle() {
    engine::WebRequestPump::RunUntil(
        [&] {
          Frames(1);
          // No request is in flight before the first one is sent either, so the request count
          // keeps the wait from ending too early.
          return engine::WebRequestPump::InFlightCount() == 0 && server_.RequestCount() > 0;
        },
        10);
    Frames(3);
  }

  testsupport::LoopbackServer server_;
  engine::Scene* scene_ = nullptr;
  ProviderWebQuery* provider_ = nullptr;
  std::vector<std::shared_ptr<WebQueryResult>> reported_;
};

TEST_F(WebQueryTest, TheProviderRegistersWhenItStarts) {
  EXPECT_TRUE(
      log.Contains("ProviderWebQuery.Start() ~ Register ProviderWebQuery handler with MessageBus"));
}

// Shows that the answer text matters only for the saving kinds: RECOVER completes with "anything",
// while SAVE_SCORE needs "success" or "duplicate".
TEST_F(WebQueryTest, WhichAnswersCompleteAQuery) {
  struct Case {
    WebQuery::Type type;
    const char* answer;
    bool reported;
  };
  for (const Case& c : {Case{WebQuery::Type::RECOVER, "anything", true},
                        Case{WebQuery::Type::SAVE_SCORE, "success", true},
                        Case{WebQuery::Type::SAVE_FEEDBACK, "duplicate", true},
                        Case{WebQuery::Type::SAVE_SCORE, "ok", false}}) {
    SCOPED_TRACE(c.answer);
    reported_.clear();
    ProviderWebQuery::Queries().clear();
    // Settle waits for a request count above zero, so requests of the previous case must not be
    // counted.
    server_.ClearRequests();
    Post(c.type, c.answer);
    Settle();
    ASSERT_EQ(reported_.size(), c.reported ? 1u : 0u);
    // A save answered "ok" is not reported and not dropped either; it remains as the one entry in
    // the queue.
    EXPECT_EQ(ProviderWebQuery::Queries().size(), c.reported ? 0u : 1u);
    if (c.reported) {
      EXPECT_EQ(reported_[0]->Type, c.type);
      EXPECT_EQ(reported_[0]->Web->Text(), c.answer);
    }
  }
  EXPECT_TRUE(log.Contains("QUERY WAS ALLREADY SAVED: "));
}

TEST_F(WebQueryTest, AFailedQueryIsLoggedAndDroppedUnreported) {
  // No route matches /missing, so the server replies 404 and the request ends with an error.
  // Unlike the refused save above, this query leaves the queue.
  Bus().SendMessage(
      Message(Message::Type::WEB_QUERY, WebQuery(WebQuery::Type::PING, server_.Url("/missing"))));
  Settle();
  EXPECT_TRUE(reported_.empty());
  EXPECT_TRUE(ProviderWebQuery::Queries().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Web query failed and is dropped"), 1);
}

TEST_F(WebQueryTest, PayloadsThatAreNoQueryAreRefused) {
  // Tries an empty payload, a null pointer and a wrong type in turn; the first two are argument
  // errors, the last a cast error.
  EXPECT_THROW(provider_->OnWebQuery(MessageSystem::MessageData{}), ArgumentException);
  EXPECT_THROW(provider_->OnWebQuery(std::shared_ptr<WebQuery>()), ArgumentException);
  EXPECT_THROW(provider_->OnWebQuery(std::string("ping")), InvalidCastException);
  // A shared pointer to a query is accepted as well as the plain WebQuery that Post sends. No
  // frame has run since, so the query is still queued.
  provider_->OnWebQuery(
      std::make_shared<WebQuery>(WebQuery::Type::PING, server_.Url("/answer/pong")));
  EXPECT_EQ(ProviderWebQuery::Queries().size(), 1u);
}

// With the carrier disabled, a delivery can come only from the provider's own pumping in this
// scene. The exact count of 1 also rules out a double delivery.
TEST_F(WebQueryTest, OnTheEndScreenTheProviderPumpsTheBus) {
  engine::Scene& end = engine::Scenes::CreateScene(ProviderWebQuery::kEndScreenScene);
  engine::Scenes::SetActiveScene(&end);
  DataCarrier::Instance().SetEnabled(false);  // the carrier's own pump is off
  int delivered = 0;
  Bus().Register(Message::Type::WEB_QUERY_RESULT,
                 [&](const MessageSystem::MessageData&) { ++delivered; });
  Post(WebQuery::Type::RECOVER, "moods");
  Settle();
  EXPECT_EQ(delivered, 1);
}

}  // namespace
}  // namespace Core::Utilities
