#include "scoring/minigame_collection.h"

#include "foundation/texts.h"

namespace Core {
namespace {

std::string TextOfToken(const std::optional<std::string>& token) {
  if (!token) return {};
  return Utilities::Texts::Instance().GetText(*token);
}

}  // namespace

std::string MultipleChoiceAlternative::GetAlternativeText() const {
  return TextOfToken(Alternative);
}
std::string MultipleChoiceAlternative::GetFeedbackChosenText() const {
  return TextOfToken(FeedbackChosen);
}
std::string MultipleChoiceAlternative::GetFeedbackNotChosenText() const {
  return TextOfToken(FeedbackNotChosen);
}

void MultipleChoiceAlternative::DescribeXml(engine::XmlMap<MultipleChoiceAlternative>& map) {
  using A = MultipleChoiceAlternative;
  map.Named("MultipleChoiceAlternative")
      .Element("Alternative", &A::Alternative)
      .Element("IsCorrect", &A::IsCorrect)
      .Element("DialogRequirement", &A::DialogRequirement)
      .Element("FeedbackChosen", &A::FeedbackChosen)
      .Element("FeedbackNotChosen", &A::FeedbackNotChosen)
      .Element("Tag", &A::Tag);
}

std::string MultipleChoiceQuestion::GetQuestionText() const { return TextOfToken(Question); }

void MultipleChoiceQuestion::DescribeXml(engine::XmlMap<MultipleChoiceQuestion>& map) {
  using Q = MultipleChoiceQuestion;
  map.Named("MultipleChoiceQuestion")
      .Element("ResourceId", &Q::ResourceId)
      .Element("Category", &Q::Category)
      .Element("Name", &Q::Name)
      .Element("Tag", &Q::Tag)
      .Element("Question", &Q::Question)
      .Element("OrderMatters", &Q::OrderMatters)
      .List("Alternatives", "MultipleChoiceAlternative", &Q::Alternatives);
}

void MultipleChoiceBasket::Resolve(const std::vector<MultipleChoiceQuestion>& pool) {
  for (const auto& id : ResourceIds) {
    for (const auto& question : pool) {
      if (question.ResourceId && *question.ResourceId == id) {
        Items.push_back(question);
        break;
      }
    }
  }
}

void MultipleChoiceBasket::DescribeXml(engine::XmlMap<MultipleChoiceBasket>& map) {
  using B = MultipleChoiceBasket;
  map.Named("MultipleChoiceBasket")
      .List("ResourceIds", "string", &B::ResourceIds)
      .Element("Name", &B::Name)
      .Element("NPC", &B::NPC)
      .Element("StartDialog", &B::StartDialog)
      .Element("EndDialog", &B::EndDialog)
      .Element("Notes", &B::Notes)
      .Element("Text", &B::Text);
}

void MultipleChoiceCollection::DescribeXml(engine::XmlMap<MultipleChoiceCollection>& map) {
  map.Named("MultipleChoiceCollection")
      .List("Choices", "MultipleChoiceQuestion", &MultipleChoiceCollection::Choices);
}

void MultipleChoiceBasketContainer::Resolve(const MultipleChoiceCollection* pool) {
  static const std::vector<MultipleChoiceQuestion> kNone;
  for (auto& basket : Baskets) basket.Resolve(pool ? pool->Choices : kNone);
}

void MultipleChoiceBasketContainer::DescribeXml(
    engine::XmlMap<MultipleChoiceBasketContainer>& map) {
  map.Named("MultipleChoiceBasketContainer")
      .List("Baskets", "MultipleChoiceBasket", &MultipleChoiceBasketContainer::Baskets);
}

void MinigameCollection::DescribeXml(engine::XmlMap<MinigameCollection>& map) {
  map.Named(kRootElement)
      .Element("MultipleChoiceCollection", &MinigameCollection::MultipleChoiceCollection)
      .Element("MultipleChoiceBasketContainer", &MinigameCollection::MultipleChoiceBasketContainer);
}

}  // namespace Core
