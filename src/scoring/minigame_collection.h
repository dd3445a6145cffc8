#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/result.h"
#include "engine/text/xml_map.h"

namespace Core {

// The quiz data: multiple-choice questions with alternatives and feedback, grouped into baskets
// that a character can put to the learner. Texts shown to the learner are localization tokens;
// a missing element leaves a text absent, a list empty and a flag false.

class MultipleChoiceAlternative {
 public:
  std::optional<std::string> Alternative;
  bool IsCorrect = false;
  std::optional<std::string> DialogRequirement;
  std::optional<std::string> FeedbackChosen;
  std::optional<std::string> FeedbackNotChosen;
  std::optional<std::string> Tag;

  // The token's text in the current language; empty when there is no token.
  std::string GetAlternativeText() const;
  std::string GetFeedbackChosenText() const;
  std::string GetFeedbackNotChosenText() const;

  static void DescribeXml(engine::XmlMap<MultipleChoiceAlternative>& map);
};

class MultipleChoiceQuestion {
 public:
  std::optional<std::string> ResourceId;  // the key baskets refer to
  std::optional<std::string> Category;
  std::optional<std::string> Name;
  std::optional<std::string> Tag;
  std::optional<std::string> Question;
  bool OrderMatters = false;
  std::vector<MultipleChoiceAlternative> Alternatives;

  std::string GetQuestionText() const;

  static void DescribeXml(engine::XmlMap<MultipleChoiceQuestion>& map);
};

class MultipleChoiceBasket {
 public:
  std::vector<std::string> ResourceIds;
  std::optional<std::string> Name;
  std::optional<std::string> NPC;
  std::optional<std::string> StartDialog;
  std::optional<std::string> EndDialog;
  std::optional<std::string> Notes;
  std::optional<std::string> Text;
  // Run-time only; never read from or written to XML.
  bool PreviouslyUsed = false;
  std::vector<MultipleChoiceQuestion> Items;

  // Appends to Items, in the order of ResourceIds, the first question of `pool` with each id;
  // ids without a question are skipped, repeated ids give repeated entries.
  void Resolve(const std::vector<MultipleChoiceQuestion>& pool);

  static void DescribeXml(engine::XmlMap<MultipleChoiceBasket>& map);
};

class MultipleChoiceCollection {
 public:
  std::vector<MultipleChoiceQuestion> Choices;

  static void DescribeXml(engine::XmlMap<MultipleChoiceCollection>& map);
};

class MultipleChoiceBasketContainer {
 public:
  std::vector<MultipleChoiceBasket> Baskets;

  // Resolves every basket against the pool (none: every basket stays without items).
  void Resolve(const MultipleChoiceCollection* pool);

  static void DescribeXml(engine::XmlMap<MultipleChoiceBasketContainer>& map);
};

// The document root, element "Minigames".
class MinigameCollection {
 public:
  static constexpr const char* kRootElement = "Minigames";

  std::optional<Core::MultipleChoiceCollection> MultipleChoiceCollection;
  std::optional<Core::MultipleChoiceBasketContainer> MultipleChoiceBasketContainer;

  static void DescribeXml(engine::XmlMap<MinigameCollection>& map);

  // Reads the document from its parsed tree directly: the same values and the same errors as
  // XmlConverter::Deserialize<MinigameCollection>(text, source, kRootElement) through the map
  // above, at a fraction of the generic reader's cost.
  static engine::Result<MinigameCollection> Read(std::string_view text, std::string_view source);
};

}  // namespace Core
