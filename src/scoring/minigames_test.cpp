/*
 * Exercises quiz loading against small XML documents built in code and against the real content
 * folder. The helpers assemble a document from questions and baskets, the fixture puts it in a
 * temporary content root or hands it over through JSMediator, and waking the component triggers
 * the load. Checks then read the collection and the captured log, so the content root, session
 * context and texts are reset around each test.
 */
#include "scoring/minigames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/resources/files.h"
#include "engine/resources/resources.h"
#include "foundation/texts.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// A question without an id shows up as "?", which keeps positions comparable instead of shortening
// the list.
std::vector<std::string> Ids(const std::vector<MultipleChoiceQuestion>& questions) {
  std::vector<std::string> ids;
  for (const auto& question : questions) ids.push_back(question.ResourceId.value_or("?"));
  return ids;
}

std::string Question(const std::string& id) {
  return "<MultipleChoiceQuestion><ResourceId>" + id + "</ResourceId><Question>Q_" + id +
         "</Question></MultipleChoiceQuestion>";
}

std::string Document(const std::string& pool, const std::string& baskets) {
  return "<Minigames><MultipleChoiceCollection><Choices>" + pool +
         "</Choices></MultipleChoiceCollection><MultipleChoiceBasketContainer><Baskets>" + baskets +
         "</Baskets></MultipleChoiceBasketContainer></Minigames>";
}

// Ids go into the XML unescaped here and in Question, so test ids must not contain characters such
// as & or <.
std::string Basket(const std::vector<std::string>& ids) {
  std::string text = "<MultipleChoiceBasket><ResourceIds>";
  for (const auto& id : ids) text += "<string>" + id + "</string>";
  return text + "</ResourceIds><Name>B</Name></MultipleChoiceBasket>";
}

// A fresh engine whose built-in resources are a temporary folder (or the app's content), with the
// session context at its defaults.
class MinigamesTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Saved before the root is redirected, since TearDown must give later tests the original root
    // back.
    previousRoot_ = engine::Resources::ContentRoot();
    JSMediator::ResetToDefaults();
    engine::Resources::SetContentRoot(dir_.path());
    engine::Scenes::CreateScene("Quiz");
  }
  void TearDown() override {
    EngineTest::TearDown();
    Utilities::Texts::Reset();
    JSMediator::ResetToDefaults();
    engine::Resources::SetContentRoot(previousRoot_);
  }

  // ASSERT_TRUE needs a function returning void; when it fails it leaves only this helper, and the
  // calling test goes on.
  void PutModuleResource(const std::string& text) {
    const auto path = dir_.path() / "resources" / JSMediator::kDefaultModuleName / "Minigames.xml";
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(path, text));
  }

  // Adding the component is what runs OnAwake, so the resource or page text must be in place
  // before this call. The scene object owns the component; the reference dies with it.
  Minigames& Wake() { return *engine::SceneObject::Create("Minigames")->AddComponent<Minigames>(); }

  testsupport::TempDir dir_;
  std::filesystem::path previousRoot_;
};

TEST_F(MinigamesTest, TheModulesQuizFromTheContentLoadsWithItsBasket) {
  engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
  Utilities::Texts::Initialize("english", std::nullopt);
  Minigames& games = Wake();
  ASSERT_TRUE(games.MinigameCollection().has_value()) << "content quiz did not load";
  EXPECT_TRUE(log.Contains("Minigames loaded"));

  const auto& data = *games.MinigameCollection();
  ASSERT_TRUE(data.MultipleChoiceCollection);
  ASSERT_TRUE(data.MultipleChoiceBasketContainer);
  const auto& pool = data.MultipleChoiceCollection->Choices;
  EXPECT_GE(pool.size(), 4u);
  ASSERT_EQ(data.MultipleChoiceBasketContainer->Baskets.size(), 1u);
  const auto& basket = data.MultipleChoiceBasketContainer->Baskets[0];
  EXPECT_EQ(basket.Name, "GalleySafety");
  // Resolving drops unknown ids, so the two lists are equal only if none was dropped.
  EXPECT_EQ(Ids(basket.Items), basket.ResourceIds) << "every id of the basket is in the pool";
  EXPECT_FALSE(basket.PreviouslyUsed);

  // Every question has one right answer, and its texts are in the module's table.
  for (const auto& question : pool) {
    SCOPED_TRACE(question.ResourceId.value_or("?"));
    int correct = 0;
    for (const auto& alternative : question.Alternatives) {
      correct += alternative.IsCorrect ? 1 : 0;
      EXPECT_NE(alternative.GetAlternativeText(), alternative.Alternative.value_or(""));
    }
    EXPECT_EQ(correct, 1);
    EXPECT_NE(question.GetQuestionText(), question.Question.value_or(""));
  }
  const auto& fire = pool[0];
  EXPECT_EQ(fire.GetQuestionText(), "Fat in a pan catches fire. What do you do?");
  // An alternative without feedback for not choosing it gives an empty text.
  EXPECT_EQ(fire.Alternatives[0].GetFeedbackNotChosenText(), "");
}

TEST_F(MinigamesTest, BasketsTakeTheirQuestionsInTheirOwnOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> basket;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"unknown ids are skipped", {"q2", "q9", "q1"}, {"q2", "q1"}},
      {"repeated ids repeat", {"q1", "q1"}, {"q1", "q1"}},
      {"no ids", {}, {}},
  };
  // Waking without a resource leaves no data; each Load below then replaces the whole collection,
  // so one instance serves every row.
  Minigames& games = Wake();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(games.Load(Document(Question("q1") + Question("q2"), Basket(c.basket)), "quiz"));
    const auto& data = *games.MinigameCollection();
    EXPECT_EQ(Ids(data.MultipleChoiceBasketContainer->Baskets[0].Items), c.items);
    EXPECT_EQ(Ids(data.MultipleChoiceCollection->Choices), (std::vector<std::string>{"q1", "q2"}));
  }
  // With no pool Resolve receives null, and q1 can't be matched, leaving the basket without items
  // rather than failing the load.
  ASSERT_TRUE(games.Load("<Minigames><MultipleChoiceBasketContainer><Baskets>" + Basket({"q1"}) +
                             "</Baskets></MultipleChoiceBasketContainer></Minigames>",
                         "quiz without a pool"));
  EXPECT_TRUE(games.MinigameCollection()->MultipleChoiceBasketContainer->Baskets[0].Items.empty());
}

TEST_F(MinigamesTest, TheHostingPagesTextWinsAndIsNotLogged) {
  // Both sources are valid, so finding secret_q alone proves that the resource wasn't used.
  PutModuleResource(Document(Question("fromResource"), Basket({"fromResource"})));
  const std::string handed = "\xEF\xBB\xBF" + Document(Question("secret_q"), Basket({"secret_q"}));
  JSMediator::SetMinigames(handed);
  Minigames& games = Wake();
  ASSERT_TRUE(games.MinigameCollection().has_value());
  EXPECT_EQ(Ids(games.MinigameCollection()->MultipleChoiceCollection->Choices),
            (std::vector<std::string>{"secret_q"}));
  EXPECT_TRUE(log.Contains("Minigames from JSMEDIATOR: "));
  // The size is logged before the lead is stripped, so it counts the three mark bytes too.
  EXPECT_TRUE(log.Contains(std::to_string(handed.size()) + " bytes"));
  EXPECT_FALSE(log.Contains("secret_q"));
}

// Whatever goes wrong, nothing is loaded and the log names the source without its content.
TEST_F(MinigamesTest, BadSourcesLoadNothingAndSayWhy) {
  struct Case {
    const char* name;
    std::optional<std::string> resource;  // none: no file
    std::string expected;
  };
  // The 48 bytes are 11 for the opening Minigames tag plus 37 for the unfinished tag after it. A
  // missing file stops in OnAwake, an empty one at Load's first check, and the remaining rows in
  // Read.
  const Case cases[] = {
      {"missing file", std::nullopt, "Minigame datafile not found"},
      {"empty file", std::string(), "Minigame-data is empty"},
      {"not well-formed", "<Minigames><MultipleChoiceCollection secret_bit>",
       "Couldn't deserialize minigame-data: \n" + std::string(JSMediator::kDefaultModuleName) +
           "/Minigames (48 bytes)"},
      {"another root", "<Quiz>secret_bit</Quiz>", "Couldn't deserialize minigame-data"},
      {"no element at all", "secret_bit", "Couldn't deserialize minigame-data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous row's file, so a row without a resource really finds none.
    std::filesystem::remove_all(dir_.path() / "resources");
    if (c.resource) PutModuleResource(*c.resource);
    // Needed for the count of exactly one error to cover this row alone.
    log.Clear();
    Minigames& games = Wake();
    EXPECT_FALSE(games.MinigameCollection().has_value());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.expected), 1);
    EXPECT_FALSE(log.Contains("secret_bit"));
    // Leaves no earlier instance alive when the next row wakes its own.
    engine::Engine::DestroyImmediate(&games.Owner());
  }
}

TEST_F(MinigamesTest, AFailedReloadKeepsWhatWasLoaded) {
  Minigames& games = Wake();
  ASSERT_TRUE(games.Load(Document(Question("q1"), Basket({"q1"})), "quiz"));
  // The unclosed root fails in Read, before data_ is assigned, so the resolved basket from the
  // first load survives.
  EXPECT_FALSE(games.Load("<Minigames>", "broken quiz"));
  ASSERT_TRUE(games.MinigameCollection().has_value());
  EXPECT_EQ(Ids(games.MinigameCollection()->MultipleChoiceBasketContainer->Baskets[0].Items),
            (std::vector<std::string>{"q1"}));
}

}  // namespace
}  // namespace Core
