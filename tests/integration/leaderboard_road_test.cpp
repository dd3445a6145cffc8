// The company's leaderboard as the learner sees it: the content's board scene fetches the company,
// department and national lists and the learner's own high score from the loopback platform on
// stepped time, follows the platform when values change, and keeps what the learner had when the
// platform fails.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/web/web_request_pump.h"
#include "scoring/high_score_getter.h"
#include "tests/support/backend_platform_fixture.h"

namespace Core {
namespace {

// "Name score" for each row, the way a board reads.
std::vector<std::string> Rows(const std::vector<CoWorkerAndScore>& list) {
  std::vector<std::string> rows;
  for (const auto& row : list) rows.push_back(row.name + " " + std::to_string(row.score));
  return rows;
}

// The learner works in the galley in Norway; co-workers of the company serve in the galley and on
// deck in Norway and Sweden, one crew member of another company stands highest of all.
class LeaderboardRoadTest : public testsupport::BackendPlatformTest {
 protected:
  void SetUp() override {
    BackendPlatformTest::SetUp();
    Seed(kEmail, "Lea", "Rner", "Galley", "NO", 300, kCompany);
    Seed("cook@example.com", "Ingrid", "Bakke", "Galley", "NO", 820, kCompany);
    Seed("bosun@example.com", "Tomas", "Lind", "Deck", "NO", 760, kCompany);
    Seed("chief@example.com", "Maja", "Holm", "Engine", "DK", 640, kCompany);
    Seed("steward@example.com", "Ola", "Strand", "Galley", "SE", 410, kCompany);
    Seed("rival@example.com", "Rolf", "Other", "Galley", "NO", 990, "othership");
    JSMediator::SetModuleID(std::nullopt);

    engine::Scenes::RegisterBuilder("Leaderboard", [](engine::Scene& scene) {
      ASSERT_TRUE(engine::SceneFile::BuildFromFile(
          scene, SIM_CONTENT_DIR "/scenes/tests/Leaderboard.json"));
    });
    ASSERT_TRUE(engine::Scenes::LoadScene("Leaderboard"));
    ASSERT_TRUE(HighScoreGetter::Exists());
    getter = &HighScoreGetter::Instance();
    getter->onHighScoresUpdated.AddListener([this] { events.push_back("company"); });
    getter->onNationalScoresUpdated.AddListener([this] { events.push_back("national"); });
    getter->onDepartmentScoresUpdated.AddListener([this] { events.push_back("department"); });
    getter->onScoresRequestFailed.AddListener([this] { events.push_back("failed"); });
  }

  void Seed(const std::string& email, const std::string& first, const std::string& last,
            const std::string& department, const std::string& country, int value,
            const std::string& company) {
    devplatform::UserSeed seed;
    seed.email = email;
    seed.firstName = first;
    seed.lastName = last;
    seed.department = department;
    seed.country = country;
    seed.companyNameKey = company;
    seed.highScore = value;
    platform_->AddUser(seed);
  }

  // Steps game time until the three lists have answered.
  void AwaitAnswers() {
    ASSERT_TRUE(RunFrames([&] { return events.size() >= 3; })) << testing::PrintToString(events);
  }
  void Refresh() {
    events.clear();
    getter->UpdateScoresFromServer(0.5f);
    AwaitAnswers();
  }

  HighScoreGetter* getter = nullptr;
  std::vector<std::string> events;
};

TEST_F(LeaderboardRoadTest, TheThreeListsAndTheOwnHighScoreComeFromThePlatform) {
  AwaitAnswers();
  EXPECT_EQ(events, (std::vector<std::string>{"department", "national", "company"}));
  EXPECT_EQ(Rows(getter->HighScoreList()),
            (std::vector<std::string>{"Ingrid Bakke 820", "Tomas Lind 760", "Maja Holm 640",
                                      "Ola Strand 410", "Lea Rner 300"}));
  EXPECT_EQ(Rows(getter->DepartmentHighscoreList()),
            (std::vector<std::string>{"Ingrid Bakke 820", "Ola Strand 410", "Lea Rner 300"}));
  EXPECT_EQ(Rows(getter->NationalHighScoreList()),
            (std::vector<std::string>{"Ingrid Bakke 820", "Tomas Lind 760", "Lea Rner 300"}));
  EXPECT_EQ(getter->HighScoreList()[1].department, "Deck");
  EXPECT_EQ(getter->CurrentPlayerHighscoreAsNumber(), 300);
  EXPECT_EQ(getter->CurrentPlayerHighscore(), "300");
  EXPECT_EQ(getter->CurrentPlayerName(), "Lea");
  EXPECT_FALSE(JSMediator::ModuleID().has_value()) << "the board leaves the session's module";

  // The learner's better play elsewhere and a co-worker's new best show on the next refresh.
  Seed(kEmail, "Lea", "Rner", "Galley", "NO", 780, kCompany);
  Seed("steward@example.com", "Ola", "Strand", "Galley", "SE", 900, kCompany);
  Refresh();
  EXPECT_EQ(Rows(getter->DepartmentHighscoreList()),
            (std::vector<std::string>{"Ola Strand 900", "Ingrid Bakke 820", "Lea Rner 780"}));
  EXPECT_EQ(Rows(getter->NationalHighScoreList()),
            (std::vector<std::string>{"Ingrid Bakke 820", "Lea Rner 780", "Tomas Lind 760"}));
  EXPECT_EQ(getter->CurrentPlayerHighscoreAsNumber(), 780);
  EXPECT_EQ(getter->CurrentPlayerHighscore(), "780");
}

TEST_F(LeaderboardRoadTest, AFailingPlatformLeavesWhatTheLearnerHad) {
  AwaitAnswers();
  const auto company = Rows(getter->HighScoreList());
  const auto department = Rows(getter->DepartmentHighscoreList());
  const auto national = Rows(getter->NationalHighScoreList());
  ASSERT_EQ(company.size(), 5u);

  struct Case {
    const char* what;
    std::function<void()> fail;
  };
  const Case cases[] = {
      {"server errors",
       [this] { platform_->FailNextRequests(3, 503, HighScoreGetter::kResource); }},
      {"dropped connections",
       [this] { platform_->DropNextRequests(3, HighScoreGetter::kResource); }},
      {"platform gone",
       [this] {
         engine::WebRequestPump::CloseIdleConnections();
         platform_->Stop();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.fail();
    Refresh();
    EXPECT_EQ(events, (std::vector<std::string>{"failed", "failed", "failed"}));
    EXPECT_EQ(Rows(getter->HighScoreList()), company);
    EXPECT_EQ(Rows(getter->DepartmentHighscoreList()), department);
    EXPECT_EQ(Rows(getter->NationalHighScoreList()), national);
    EXPECT_EQ(getter->CurrentPlayerHighscoreAsNumber(), 300);
    EXPECT_EQ(getter->CurrentPlayerHighscore(), "300");
  }
}

}  // namespace
}  // namespace Core
