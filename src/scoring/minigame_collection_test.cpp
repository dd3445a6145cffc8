/*
 * Holds the direct quiz reader to the generic, map-driven one by giving both the same text and
 * comparing what comes back. Results are compared as written XML and failures by their message, so
 * a case needs no expected value of its own. The texts range from a full quiz to odd but readable
 * input and to documents that must be refused, and the last test uses the quiz of the default
 * module.
 */
#include "scoring/minigame_collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "app/xml_converter.h"
#include "engine/resources/files.h"

namespace Core {
namespace {

// The quiz is read straight from the parsed tree for speed; the mapped reader stays the
// definition of the format. Both must give the same data, or fail with the same error.
void ExpectBothReadersAgree(const std::string& text) {
  // Both get the same source name, because it becomes part of the error messages compared below.
  const auto direct = MinigameCollection::Read(text, "quiz");
  const auto mapped =
      XmlConverter::Deserialize<MinigameCollection>(text, "quiz", MinigameCollection::kRootElement);
  // If one reader succeeds and the other fails, the failing one's message is printed. The check
  // also has to stop here, since the lines after it read both results the same way.
  ASSERT_EQ(static_cast<bool>(direct), static_cast<bool>(mapped))
      << (direct ? mapped.Error() : direct.Error());
  if (!direct) {
    EXPECT_EQ(direct.Error(), mapped.Error());
    return;
  }
  // Writing both out compares every mapped member, absent ones included.
  EXPECT_EQ(XmlConverter::Serialize(*direct, MinigameCollection::kRootElement),
            XmlConverter::Serialize(*mapped, MinigameCollection::kRootElement));
}

TEST(MinigameCollectionReadTest, TheDirectReaderAgreesWithTheMappedOne) {
  const std::string question =
      "<MultipleChoiceQuestion><ResourceId>q1</ResourceId><Question>Q</Question>"
      "<OrderMatters>true</OrderMatters><Alternatives>"
      "<MultipleChoiceAlternative><Alternative>A</Alternative><IsCorrect>true</IsCorrect>"
      "<FeedbackChosen>F</FeedbackChosen></MultipleChoiceAlternative>"
      "<MultipleChoiceAlternative><Alternative>B</Alternative></MultipleChoiceAlternative>"
      "</Alternatives></MultipleChoiceQuestion>";
  // The ids hold a repeat and one, q9, that no question has. Reading must keep all three as they
  // stand, since matching them to questions is a later step.
  const std::string basket =
      "<MultipleChoiceBasket><ResourceIds><string>q1</string><string>q9</string>"
      "<string>q1</string></ResourceIds><Name>B</Name><NPC>Cook</NPC></MultipleChoiceBasket>";
  auto pool = [](const std::string& choices) {
    return "<MultipleChoiceCollection><Choices>" + choices +
           "</Choices></MultipleChoiceCollection>";
  };
  auto baskets = [](const std::string& items) {
    return "<MultipleChoiceBasketContainer><Baskets>" + items +
           "</Baskets></MultipleChoiceBasketContainer>";
  };
  struct Case {
    const char* label;
    std::string text;
  };
  // Some cases fix fine points of the format. With repeated members, "Q2" and "a" are kept and the
  // second pool is ignored. Among the ids, `other` is skipped while the empty `string` counts,
  // giving "a" and an empty id. In the case with two bad flags, the question's flag stands last in
  // the text but has to be the one reported.
  const std::vector<Case> cases = {
      {"pool and baskets", "<Minigames>" + pool(question) + baskets(basket) + "</Minigames>"},
      {"lead before the root",
       "\xEF\xBB\xBF\n <?xml version=\"1.0\"?><Minigames>" + pool(question) + "</Minigames>"},
      {"nothing inside the root", "<Minigames/>"},
      {"empty containers", "<Minigames>" + pool("") + baskets("") + "</Minigames>"},
      {"a pool without its list",
       "<Minigames><MultipleChoiceCollection/><MultipleChoiceBasketContainer/></Minigames>"},
      {"empty texts and empty flags",
       "<Minigames>" +
           pool("<MultipleChoiceQuestion><ResourceId/><Name></Name><OrderMatters> false "
                "</OrderMatters></MultipleChoiceQuestion>") +
           "</Minigames>"},
      {"the first of repeated members wins, in any order",
       "<Minigames>" +
           pool("<MultipleChoiceQuestion><Question>Q2</Question><ResourceId>a</ResourceId>"
                "<ResourceId>b</ResourceId><Question>Q3</Question></MultipleChoiceQuestion>") +
           pool("<MultipleChoiceQuestion><ResourceId>later pool</ResourceId>"
                "</MultipleChoiceQuestion>") +
           "</Minigames>"},
      {"unknown elements, other list entries, comments and attributes",
       "<Minigames x=\"1\"><Unknown><Choices/></Unknown><MultipleChoiceCollection><Choices>"
       "<Other><ResourceId>no</ResourceId></Other><!-- note -->" +
           question +
           "text between</Choices></MultipleChoiceCollection>"
           "<MultipleChoiceBasketContainer><Baskets><MultipleChoiceBasket><ResourceIds>"
           "<string>a</string><other>b</other><string/></ResourceIds></MultipleChoiceBasket>"
           "</Baskets></MultipleChoiceBasketContainer></Minigames>"},
      {"texts in pieces, entities and character data",
       "<Minigames>" +
           pool("<MultipleChoiceQuestion><Question>a &amp; <![CDATA[<b>]]> c<!-- x -->d"
                "</Question><Name><![CDATA[only]]></Name></MultipleChoiceQuestion>") +
           "</Minigames>"},
      {"a flag that is no flag, in the second alternative",
       "<Minigames>" +
           pool(question + "<MultipleChoiceQuestion><Alternatives><MultipleChoiceAlternative/>"
                           "<MultipleChoiceAlternative><IsCorrect>yes</IsCorrect>"
                           "</MultipleChoiceAlternative></Alternatives></MultipleChoiceQuestion>") +
           "</Minigames>"},
      {"a bad question flag before a bad alternative flag",
       "<Minigames>" +
           pool("<MultipleChoiceQuestion><Alternatives><MultipleChoiceAlternative><IsCorrect>no"
                "</IsCorrect></MultipleChoiceAlternative></Alternatives><OrderMatters>2"
                "</OrderMatters></MultipleChoiceQuestion>") +
           "</Minigames>"},
      {"another root", "<Quiz>" + pool(question) + "</Quiz>"},
      {"not well-formed", "<Minigames><MultipleChoiceCollection>"},
      {"no element at all", "just text"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    // Adds the label to a failure's output, as the helper's own lines are the same for all cases.
    SCOPED_TRACE(c.label);
    // A failed assertion in the helper leaves just the helper, so the remaining cases still run.
    ExpectBothReadersAgree(c.text);
  }
}

// Covers real content, which may combine elements in ways the small texts above do not.
TEST(MinigameCollectionReadTest, TheModulesQuizReadsTheSameBothWays) {
  const auto text = engine::Files::ReadAllText(std::string(SIM_CONTENT_DIR) + "/resources/" +
                                               JSMediator::kDefaultModuleName + "/Minigames.xml");
  // Stops if the file cannot be read, because the text is used without a further check below.
  ASSERT_TRUE(text) << text.Error();
  ExpectBothReadersAgree(*text);
  const auto direct = MinigameCollection::Read(*text, "quiz");
  // Checks the result first and then the pool, since both are dereferenced in the next line.
  ASSERT_TRUE(direct && direct->MultipleChoiceCollection);
  // Two readers that both found nothing would agree as well; a filled pool shows that there were
  // questions to compare.
  EXPECT_FALSE(direct->MultipleChoiceCollection->Choices.empty());
}

}  // namespace
}  // namespace Core
