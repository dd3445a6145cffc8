/*
 * Reads the quiz document into questions and baskets, joins the two on request, and looks up the
 * texts shown to the learner. Read parses the text, checks the root and goes down through
 * ReadNested and ReadList to the readers of single elements; the first error stops the descent and
 * travels back up as a Status. The DescribeXml maps state the same format for the generic reader
 * and writer, so a change to an element's name, kind or position has to be made in both places.
 * Reading leaves the baskets with ids alone; Resolve must run afterwards to fill their Items.
 */
#include "scoring/minigame_collection.h"

#include <array>
#include <cstddef>
#include <utility>

#include "app/xml_converter.h"
#include "engine/text/xml.h"
#include "foundation/texts.h"

namespace Core {
namespace {

// An absent token gives an empty string without a lookup; any other, even an empty one, goes to
// the text table on each call.
std::string TextOfToken(const std::optional<std::string>& token) {
  if (!token) return {};
  return Utilities::Texts::Instance().GetText(*token);
}

// The direct reader. It follows the maps' rules: the first child of a member's name holds it, an
// absent member is left out (a text absent, a flag false, a list empty), unknown elements are
// skipped, members are read in the order the maps declare them, and an error names the element
// by the same path. Each element's children are looked through once for all of its members.
using engine::Status;
using engine::xml_detail::Where;

// Slot i belongs to name i of the list that was searched for; a name that was not found leaves a
// null node, which tests false.
template <std::size_t N>
using Children = std::array<pugi::xml_node, N>;

// The first child of each of `names`, in one pass over the children.
template <std::size_t N>
Children<N> FirstChildren(const pugi::xml_node& node,
                          const std::array<std::string_view, N>& names) {
  Children<N> found{};
  // Counts the names still to be found, so the pass ends early once all have their element.
  std::size_t missing = N;
  for (pugi::xml_node child = node.first_child(); child && missing > 0;
       child = child.next_sibling()) {
    // Text and comment nodes have an empty name in pugixml, so they match none of the names.
    const std::string_view name = child.name();
    for (std::size_t i = 0; i < N; ++i) {
      // A filled slot is never overwritten, so the first of several equal names wins: Question
      // "Q2", ResourceId "a", ResourceId "b", Question "Q3" gives "Q2" and "a".
      if (!found[i] && names[i] == name) {
        found[i] = child;
        --missing;
        break;
      }
    }
  }
  return found;
}

// Keeps absent and empty apart: no element clears the value, while an element without text sets it
// to an empty string.
void ReadText(const pugi::xml_node& child, std::optional<std::string>& value) {
  if (!child) {
    value.reset();
    return;
  }
  std::string joined;
  // The value takes its own copy while `joined` is still alive, so it depends neither on that
  // buffer nor on the document.
  value.emplace(engine::xml_detail::TextOf(child, joined));
}

Status ReadFlag(const pugi::xml_node& child, std::string_view name, const Where& where,
                bool& value) {
  // The value is left as it was, so the caller must pass a flag that already holds its default;
  // the readers here work on freshly made entries.
  if (!child) return Status::Ok();
  std::string joined;
  if (auto error = engine::xml_detail::ParseBool(engine::xml_detail::TextOf(child, joined), value))
    return where.Child(name).Error(*error);
  return Status::Ok();
}

// Reads each `item` element inside the first `container` child into a new entry of `list`.
template <class T, class ReadItem>
Status ReadList(const pugi::xml_node& container, std::string_view containerName,
                std::string_view item, const Where& where, std::vector<T>& list,
                ReadItem&& readItem) {
  // Cleared before the check for the container, so an absent container also gives an empty list.
  list.clear();
  if (!container) return Status::Ok();
  const Where base = where.Child(containerName);
  // Counts matching elements from 1 and ignores the rest: after an `Other` element the first
  // question still has index 1 in an error's path.
  int index = 0;
  // The new entry is filled through a reference into `list`, so `readItem` must not add to that
  // same list, which could move the entry.
  for (pugi::xml_node child = container.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || item != child.name()) continue;
    // Read in place; an entry that fails is not kept.
    if (Status status = readItem(list.emplace_back(), child, base.Child(item, ++index)); !status) {
      // Entries read before the failing one stay in the list; ReadNested then discards the object
      // that holds it.
      list.pop_back();
      return status;
    }
  }
  return Status::Ok();
}

Status ReadAlternative(MultipleChoiceAlternative& a, const pugi::xml_node& node,
                       const Where& where) {
  // The numbers used with `c` below are positions in this array. A new name in the middle shifts
  // those after it.
  static constexpr std::array<std::string_view, 6> kNames = {"Alternative",       "IsCorrect",
                                                             "DialogRequirement", "FeedbackChosen",
                                                             "FeedbackNotChosen", "Tag"};
  const auto c = FirstChildren(node, kNames);
  ReadText(c[0], a.Alternative);
  if (Status status = ReadFlag(c[1], kNames[1], where, a.IsCorrect); !status) return status;
  ReadText(c[2], a.DialogRequirement);
  ReadText(c[3], a.FeedbackChosen);
  ReadText(c[4], a.FeedbackNotChosen);
  ReadText(c[5], a.Tag);
  return Status::Ok();
}

Status ReadQuestion(MultipleChoiceQuestion& q, const pugi::xml_node& node, const Where& where) {
  static constexpr std::array<std::string_view, 7> kNames = {
      "ResourceId", "Category", "Name", "Tag", "Question", "OrderMatters", "Alternatives"};
  const auto c = FirstChildren(node, kNames);
  ReadText(c[0], q.ResourceId);
  ReadText(c[1], q.Category);
  ReadText(c[2], q.Name);
  ReadText(c[3], q.Tag);
  ReadText(c[4], q.Question);
  // The flag is read before the alternatives wherever it stands in the document. With OrderMatters
  // "2" and a bad IsCorrect in one question, the error is thus the one for OrderMatters, as the
  // map's order demands.
  if (Status status = ReadFlag(c[5], kNames[5], where, q.OrderMatters); !status) return status;
  return ReadList(c[6], kNames[6], "MultipleChoiceAlternative", where, q.Alternatives,
                  ReadAlternative);
}

Status ReadBasket(MultipleChoiceBasket& b, const pugi::xml_node& node, const Where& where) {
  static constexpr std::array<std::string_view, 7> kNames = {
      "ResourceIds", "Name", "NPC", "StartDialog", "EndDialog", "Notes", "Text"};
  const auto c = FirstChildren(node, kNames);
  // The ids are plain texts, so reading one cannot fail and its path is not needed. An empty
  // `string` element is kept as an empty id, while elements of other names are skipped.
  if (Status status = ReadList(c[0], kNames[0], "string", where, b.ResourceIds,
                               [](std::string& id, const pugi::xml_node& child, const Where&) {
                                 std::string joined;
                                 id.assign(engine::xml_detail::TextOf(child, joined));
                                 return Status::Ok();
                               });
      !status) {
    return status;
  }
  ReadText(c[1], b.Name);
  ReadText(c[2], b.NPC);
  ReadText(c[3], b.StartDialog);
  ReadText(c[4], b.EndDialog);
  ReadText(c[5], b.Notes);
  ReadText(c[6], b.Text);
  return Status::Ok();
}

// A nested object: absent stays absent; present is read whole or not at all.
template <class T, class ReadInner>
Status ReadNested(const pugi::xml_node& child, std::string_view name, const Where& where,
                  std::optional<T>& value, ReadInner&& readInner) {
  if (!child) {
    value.reset();
    return Status::Ok();
  }
  // Filled apart from `value`, so an error leaves `value` untouched. An element with nothing
  // inside still gives a present object, with an empty list.
  T inner{};
  if (Status status = readInner(inner, child, where.Child(name)); !status) return status;
  value = std::move(inner);
  return Status::Ok();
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

// Names and order match kNames in ReadAlternative. The order counts for errors too, since the
// first bad member is the one reported.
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

// Goes through the pool once per id. Ids q1, q9, q1 against a pool holding q1 and q2 add q1 twice
// and nothing for q9. Items is not cleared first, so a second call adds the same questions again.
void MultipleChoiceBasket::Resolve(const std::vector<MultipleChoiceQuestion>& pool) {
  for (const auto& id : ResourceIds) {
    for (const auto& question : pool) {
      // A question without an id is never matched, not even by an empty id.
      if (question.ResourceId && *question.ResourceId == id) {
        // The basket gets its own copy, so later changes to the pool's question do not reach it.
        Items.push_back(question);
        break;
      }
    }
  }
}

// Items and PreviouslyUsed are not mapped, so a resolved basket that is written out keeps its ids
// but not its questions.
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
  // Stands in for a null pool. Being a constant list like the pool's, it lets the expression below
  // yield a reference, so the pool is not copied for each basket.
  static const std::vector<MultipleChoiceQuestion> kNone;
  for (auto& basket : Baskets) basket.Resolve(pool ? pool->Choices : kNone);
}

void MultipleChoiceBasketContainer::DescribeXml(
    engine::XmlMap<MultipleChoiceBasketContainer>& map) {
  map.Named("MultipleChoiceBasketContainer")
      .List("Baskets", "MultipleChoiceBasket", &MultipleChoiceBasketContainer::Baskets);
}

// The pool comes before the baskets, so when both are faulty the pool's error is reported; Read
// keeps to this order.
void MinigameCollection::DescribeXml(engine::XmlMap<MinigameCollection>& map) {
  map.Named(kRootElement)
      .Element("MultipleChoiceCollection", &MinigameCollection::MultipleChoiceCollection)
      .Element("MultipleChoiceBasketContainer", &MinigameCollection::MultipleChoiceBasketContainer);
}

engine::Result<MinigameCollection> MinigameCollection::Read(std::string_view text,
                                                            std::string_view source) {
  // Text without any tag never reaches the parser and gets the converter's own message, so both
  // readers fail alike.
  if (text.find('<') == std::string_view::npos)
    return engine::Failure{XmlConverter::NoElementError(source)};
  // Whatever stands before the first tag, such as a byte order mark or a line break, is skipped.
  auto parsed = engine::Xml::Parse(engine::Xml::SkipToFirstTag(text), source);
  if (!parsed) return engine::Failure{parsed.Error()};
  // The nodes belong to the document held by `parsed`, which must stay alive until the last text
  // has been copied out.
  const pugi::xml_node root = (*parsed)->document_element();
  if (std::string_view(root.name()) != kRootElement) {
    return engine::Failure{std::string(source) + ": the root element is '" + root.name() +
                           "', expected '" + kRootElement + "'"};
  }
  static constexpr std::array<std::string_view, 2> kNames = {"MultipleChoiceCollection",
                                                             "MultipleChoiceBasketContainer"};
  const auto c = FirstChildren(root, kNames);
  // Start of the path that errors carry; each level below adds its element's name.
  const Where where(source, root.name(), 1);
  MinigameCollection value;
  // The lambda names its parameter type with `Core::` because inside this class the plain name
  // means the member.
  Status status = ReadNested(
      c[0], kNames[0], where, value.MultipleChoiceCollection,
      [](Core::MultipleChoiceCollection& pool, const pugi::xml_node& node, const Where& at) {
        // The count is given by hand, as it cannot be deduced from a braced list.
        const auto list = FirstChildren<1>(node, {"Choices"});
        return ReadList(list[0], "Choices", "MultipleChoiceQuestion", at, pool.Choices,
                        ReadQuestion);
      });
  // The half-filled `value` is dropped, so a caller gets a whole collection or an error.
  if (!status) return engine::Failure{status.Error()};
  status = ReadNested(c[1], kNames[1], where, value.MultipleChoiceBasketContainer,
                      [](Core::MultipleChoiceBasketContainer& baskets, const pugi::xml_node& node,
                         const Where& at) {
                        const auto list = FirstChildren<1>(node, {"Baskets"});
                        return ReadList(list[0], "Baskets", "MultipleChoiceBasket", at,
                                        baskets.Baskets, ReadBasket);
                      });
  if (!status) return engine::Failure{status.Error()};
  return value;
}

}  // namespace Core
