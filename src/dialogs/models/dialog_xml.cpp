/*
 * Turns dialog XML into the model and the model back into XML. Parse first reads the text with
 * XmlStream and, where that does not succeed, again with pugixml; each has a wrapper class of the
 * same shape, so one Reader template serves both. The Reader goes from DialogOf down through Node,
 * which recurses through Children, and keeps the first error. Texts of the nodes become views into
 * the DialogStorage, and an optional NodeOrder records the nodes in document order and is cut back
 * when a read fails. Writing builds a pugixml document, which Save turns into text.
 */
#include "dialogs/models/dialog_xml.h"

#include <array>
#include <charconv>
#include <cstring>
#include <deque>
#include <optional>
#include <pugixml.hpp>
#include <sstream>

#include "dialogs/game_action_set_character_portrait_text.h"
#include "dialogs/game_action_set_property.h"
#include "dialogs/models/dialog_storage.h"
#include "dialogs/models/xml_stream.h"
#include "dialogs/timeline_item_callback.h"
#include "dialogs/timeline_item_fade_in.h"
#include "dialogs/timeline_item_fade_out.h"
#include "dialogs/timeline_item_play_npc_animation.h"
#include "dialogs/timeline_item_play_npc_facial_animation.h"
#include "dialogs/timeline_item_play_player_animation.h"
#include "dialogs/timeline_item_play_player_facial_animation.h"
#include "dialogs/timeline_item_set_camera_preset.h"
#include "dialogs/timeline_item_set_look_at.h"

namespace Core::Dialogs::Models {
namespace {

// XmlStream reads from the copy that CopyDocument makes, so the storage has to leave at least the
// padding the stream asks for.
static_assert(DialogStorage::kDocumentPadding >= XmlStream::kPadding);

// Deeper node trees are refused: the reader recurses once per level.
constexpr int kMaxNodeDepth = 256;

// The four characters XML counts as white space, with no locale consulted as isspace would.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The result is a view of the same characters and lives no longer than they do. A text made of
// blanks alone comes out empty.
[[gnu::always_inline]] inline std::string_view Trim(std::string_view text) {
  // Values are mostly written without blanks around them.
  if (text.empty() || (!IsBlank(text.front()) && !IsBlank(text.back()))) return text;
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A decimal of at most seven digits, at most ten of them after the point ("-1.25", "30"), read
// without the general conversion: its digits as a whole number and the power of ten it is
// divided by are both exact in a float, so the one division rounds the value correctly, exactly
// as std::from_chars does. False, with nothing read, for every other form.
bool ShortDecimal(std::string_view text, float& out) {
  // Even the largest entry is exact: 1e10 is 2^10 times 5^10, and 5^10 = 9765625 fits into the 24
  // bits of a float's significand.
  static constexpr float kTens[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                    1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++at;
  std::uint32_t digits = 0;
  int count = 0;
  int before = 0;
  // -1 means that no point has been seen; from the point on, this counts the digits behind it. For
  // "-1.25" the loop ends with digits 125, before 1 and after 2, so 125 / 100 gives 1.25, which is
  // negated at the end.
  int after = -1;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      // Seven digits reach at most 9999999, below 2^24 = 16777216, up to which a float holds each
      // whole number. Leading zeros count as well, so "00000001" goes to the general conversion.
      if (++count > 7) return false;
      digits = digits * 10 + static_cast<std::uint32_t>(c - '0');
      after < 0 ? ++before : ++after;
    } else if (c == '.' && after < 0) {
      after = 0;
    } else {
      return false;
    }
  }
  // Texts without a digit before the point (".5", "-", an empty one) or with none behind it ("5.")
  // are left to the general conversion.
  if (before == 0 || after == 0) return false;
  const float value = static_cast<float>(digits) / kTens[after < 0 ? 0 : after];
  out = negative ? -value : value;
  return true;
}

// A name against a literal, compared with the literal's length known, which the compiler turns
// into a few loads: each element is tested against several names in turn.
template <std::size_t N>
[[gnu::always_inline]] inline bool Named(std::string_view name, const char (&literal)[N]) {
  // N includes the closing zero of the literal. Equal lengths also keep the loads below inside the
  // name.
  if (name.size() != N - 1) return false;
  // Eight bytes at a time, the tail overlapping: no call, whatever the length.
  if constexpr (N - 1 >= 8) {
    for (std::size_t at = 0;; at += 8) {
      // The last load is moved back so that it ends with the name. "Requirement" has 11 characters
      // and is loaded at 0 and 3; "Children" has exactly 8, so its first load is also its last.
      const std::size_t from = std::min(at, N - 1 - 8);
      std::uint64_t a;
      std::uint64_t b;
      // Copied rather than read through a cast pointer, since the characters may start at any
      // address.
      std::memcpy(&a, name.data() + from, 8);
      std::memcpy(&b, literal + from, 8);
      if (a != b) return false;
      if (from == N - 1 - 8) return true;
    }
  } else {
    return std::memcmp(name.data(), literal, N - 1) == 0;
  }
}

// An element of a document parsed by pugixml. Only elements are visited: the other nodes have
// no name, so no name the reader asks for ever matched them.
class PugiElement {
 public:
  explicit PugiElement(pugi::xml_node node) : node_(node) {}
  // Built from a null node, whose name and text are empty and whose loops run zero times, so a
  // caller of ChildNamed can go on without checking.
  static PugiElement None(const PugiElement&) { return PugiElement(pugi::xml_node()); }
  // The document node above the root element gives false as well. That ends the walk up in Fail
  // before a nameless part gets into the path.
  explicit operator bool() const { return node_.type() == pugi::node_element; }
  std::string_view Name() const { return node_.name(); }
  // pugixml's child_value: the first text directly inside.
  std::string_view Text() const { return node_.child_value(); }
  PugiElement Parent() const { return PugiElement(node_.parent()); }
  template <class F>
  void EachChild(F&& f) const {
    for (pugi::xml_node child = node_.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_element) f(PugiElement(child));
    }
  }
  template <class F>
  void EachAttribute(F&& f) const {
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute()) {
      f(std::string_view(a.name()), std::string_view(a.value()));
    }
  }

 private:
  pugi::xml_node node_;
};

// An element of a document read by XmlStream. Asked in document order: its attributes first,
// then its children or its text, each element while it is open.
class StreamElement {
 public:
  // An object holds no more than the stream and a depth, so it speaks for whatever element the
  // stream has open at that depth. It must not be kept beyond the callback that received it.
  StreamElement(XmlStream& stream, std::uint32_t depth) : stream_(&stream), depth_(depth) {}
  explicit operator bool() const { return depth_ != kNone; }
  std::string_view Name() const { return stream_->NameAt(depth_); }
  std::string_view Text() const { return stream_->Text(); }
  // The root at depth 0 has no parent; kNone makes the result false, which is where the loop in
  // Fail stops.
  StreamElement Parent() const { return {*stream_, depth_ == 0 ? kNone : depth_ - 1}; }
  template <class F>
  void EachChild(F&& f) const {
    stream_->Children([&] { f(StreamElement(*stream_, depth_ + 1)); });
  }
  template <class F>
  void EachAttribute(F&& f) const {
    for (const XmlStream::Attribute& a : stream_->Attributes()) f(a.name, a.value);
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  XmlStream* stream_;
  std::uint32_t depth_;
};

// The first attribute of that name.
template <class E, std::size_t N>
std::optional<std::string_view> AttributeNamed(const E& element, const char (&name)[N]) {
  // Absent and empty stay apart: a score without the value attribute keeps its default, while
  // value="" reaches Int and is an error. The loop runs on after a match, and the test of found
  // lets the first one win.
  std::optional<std::string_view> found;
  element.EachAttribute([&](std::string_view n, std::string_view value) {
    if (!found && Named(n, name)) found = value;
  });
  return found;
}

// The first child element of that name; an empty element when there is none. Only for elements
// that may be asked in any order (a parsed tree).
template <class E, std::size_t N>
E ChildNamed(const E& parent, const char (&name)[N]) {
  // An optional, because the element classes have no default constructor.
  std::optional<E> found;
  parent.EachChild([&](const E& child) {
    if (!found && Named(child.Name(), name)) found = child;
  });
  return found ? *found : E::None(parent);
}

// Children of other names are passed over without an error.
template <class E, std::size_t N, class F>
void EachNamed(const E& parent, const char (&name)[N], F&& f) {
  parent.EachChild([&](const E& child) {
    if (Named(child.Name(), name)) f(child);
  });
}

// Takes the best handle for a message: the trimmed name, else the id as written, else the
// position. A dialog with no name and the id "12" gives "with id 12". It asks for a child before
// an attribute, so it suits a parsed tree and not a stream.
template <class E>
std::string Describe(const E& element, int position) {
  std::string_view name = Trim(ChildNamed(element, "Name").Text());
  if (!name.empty()) return "'" + std::string(name) + "'";
  if (auto id = AttributeNamed(element, "id")) return "with id " + std::string(*id);
  return "number " + std::to_string(position);
}

// Reads one "Dialog" element, collecting the first error with the path where it happened. The
// texts of the model are copied into the storage; the dialog's own text fields are std::strings.
template <class E>
class Reader {
 public:
  Reader(std::string_view source, DialogStorage& storage, DialogXml::NodeOrder* order)
      : source_(source), storage_(storage), credit_(storage), order_(order) {}

  // Fail puts at least a colon into the text, so a non-empty string can serve as the flag.
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

  // Gives messages such as "source: Dialog/Roots/DialogNode/@id: 'x' is not a 32-bit integer".
  // Later errors are dropped, as they may follow from the first. Reading is not interrupted;
  // ReadDialog looks at the error when the walk is over.
  void Fail(const E& where, std::string_view attribute, std::string_view message) {
    if (Failed()) return;
    std::string path;
    // Built from the inside out: "DialogNode", then "Roots/DialogNode", then
    // "Dialog/Roots/DialogNode".
    for (E n = where; n; n = n.Parent()) {
      path = std::string(n.Name()) + (path.empty() ? "" : "/") + path;
    }
    error_ = std::string(source_) + ": " + path;
    if (!attribute.empty()) error_ += "/@" + std::string(attribute);
    error_ += ": " + std::string(message);
  }

  // Drops one leading plus, which from_chars does not accept. The text must then be used up to its
  // end: "12a" fails because the a is left over, and 3000000000 fails as out of range. The message
  // quotes the text untrimmed, as it stands in the document.
  void Int(const E& where, std::string_view attribute, std::string_view text, std::int32_t& out) {
    std::string_view value = Trim(text);
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
      Fail(where, attribute, "'" + std::string(text) + "' is not a 32-bit integer");
    }
  }

  // Tries the short form first and hands the rest, such as "1e-3" or ".5", to from_chars; neither
  // depends on the locale. Fail gets no attribute name because the callers take their floats from
  // element texts.
  void Float(const E& where, std::string_view text, float& out) {
    std::string_view value = Trim(text);
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    if (ShortDecimal(value, out)) return;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
      Fail(where, {}, "'" + std::string(text) + "' is not a number");
    }
  }

  // Accepts exactly these four spellings, so "True" is an error. A failure leaves the target as it
  // was.
  void Bool(const E& where, std::string_view attribute, std::string_view text, bool& out) {
    std::string_view value = Trim(text);
    if (Named(value, "true") || Named(value, "1")) {
      out = true;
    } else if (Named(value, "false") || Named(value, "0")) {
      out = false;
    } else {
      Fail(where, attribute, "'" + std::string(text) + "' is not true or false");
    }
  }

  // Called when the attribute is present: a missing gender keeps the default of the NPC, but an
  // empty one is an error.
  void Gender(const E& where, std::string_view text, Models::Gender& out) {
    std::string_view value = Trim(text);
    if (Named(value, "Male")) {
      out = Models::Gender::Male;
    } else if (Named(value, "Female")) {
      out = Models::Gender::Female;
    } else {
      Fail(where, "gender", "'" + std::string(text) + "' is not Male or Female");
    }
  }

  void NPC(const E& element, DialogNPC& npc) {
    element.EachAttribute([&](std::string_view name, std::string_view value) {
      if (Named(name, "name")) {
        npc.Name = View(value);
      } else if (Named(name, "gender")) {
        Gender(element, value, npc.Gender);
      }
    });
  }

  // Fills in what the elements give and leaves the rest at its initial values. Nothing guards
  // against repeats, so the last "Value" or "Exclusive" wins.
  void RequirementOf(const E& element, Models::Requirement& requirement) {
    element.EachChild([&](const E& child) {
      const std::string_view name = child.Name();
      if (Named(name, "Value")) {
        requirement.Value = View(child.Text());
      } else if (Named(name, "Exclusive")) {
        Bool(child, {}, child.Text(), requirement.Exclusive);
      }
    });
  }

  // Handles the fields shared between kinds. The branch for the NPC name is compiled just for
  // kinds derived from TimelineItemNPCBase, as the others need not have that member.
  template <class T>
  void TimelineItemBase(const E& child, T& item) {
    const std::string_view name = child.Name();
    if (Named(name, "Start")) {
      Float(child, child.Text(), item.Start);
    } else if (Named(name, "Duration")) {
      Float(child, child.Text(), item.Duration);
    } else if constexpr (std::is_base_of_v<TimelineItemNPCBase, T>) {
      if (Named(name, "NPCName")) item.NPCName = child.Text();
    }
  }

  // Makes an item of kind T and fills it from its child elements. The names looked for are chosen
  // from T at compile time, so an instantiation touches no member that T lacks. The names tested
  // for one child exclude one another, so its text is taken at most once, which suits the stream.
  template <class T>
  std::unique_ptr<TimelineItem> Item(const E& element) {
    auto item = std::make_unique<T>();
    element.EachChild([&](const E& child) {
      TimelineItemBase(child, *item);
      const std::string_view name = child.Name();
      // Asks for the member rather than the type, so a new kind with an AnimationName is served
      // without a change here.
      if constexpr (requires { item->AnimationName; }) {
        if (Named(name, "AnimationName")) item->AnimationName = child.Text();
      }
      if constexpr (std::is_same_v<T, TimelineItemCallback>) {
        if (Named(name, "Method")) item->Method = child.Text();
      }
      if constexpr (std::is_same_v<T, TimelineItemSetCameraPreset>) {
        if (Named(name, "CameraAngleName")) item->CameraAngleName = child.Text();
        if (Named(name, "BlendTime")) Float(child, child.Text(), item->BlendTime);
        if (Named(name, "SmoothFollow")) Bool(child, {}, child.Text(), item->SmoothFollow);
      }
      if constexpr (std::is_same_v<T, TimelineItemSetLookAt>) {
        if (Named(name, "Target")) item->Target = child.Text();
      }
    });
    return item;
  }

  // The item of the kind whose element name is `kind`; null for an unknown kind.
  template <class... Kinds>
  std::unique_ptr<TimelineItem> ItemOfKind(std::string_view kind, const E& element) {
    // The fold below tries the kinds from left to right, and || stops at the first whose
    // kElementName equals the name; the comma expression turns the assignment into true. To be
    // read, a new kind must join the list in TimelineOf, and fields of its own need a branch in
    // Item and in WriteTimeline.
    std::unique_ptr<TimelineItem> item;
    ((kind == Kinds::kElementName ? (item = Item<Kinds>(element), true) : false) || ...);
    return item;
  }

  std::unique_ptr<Timeline> TimelineOf(const E& element) {
    auto timeline = std::make_unique<Timeline>();
    // The first "TimelineItems" only.
    bool read = false;
    element.EachChild([&](const E& items) {
      if (read || !Named(items.Name(), "TimelineItems")) return;
      read = true;
      items.EachChild([&](const E& child) {
        std::unique_ptr<TimelineItem> item =
            ItemOfKind<TimelineItemPlayNPCAnimation, TimelineItemPlayNPCFacialAnimation,
                       TimelineItemPlayPlayerAnimation, TimelineItemPlayPlayerFacialAnimation,
                       TimelineItemCallback, TimelineItemFadeIn, TimelineItemFadeOut,
                       TimelineItemSetCameraPreset, TimelineItemSetLookAt>(child.Name(), child);
        // Null stands for an unknown kind, which is left out without an error.
        if (item) timeline->TimelineItems.push_back(std::move(item));
      });
    });
    return timeline;
  }

  // A second "Timeline" replaces the earlier one whole, unlike repeated "Children" or "Scores"
  // elements, which add to their lists.
  void NodeMeta(const E& element, DialogNodeMeta& meta) {
    element.EachChild([&](const E& child) {
      const std::string_view name = child.Name();
      if (Named(name, "Timeline")) {
        meta.Timeline = TimelineOf(child);
      } else if (Named(name, "OverrideTime")) {
        Float(child, child.Text(), meta.OverrideTime);
      } else if (Named(name, "Color")) {
        meta.Color = View(child.Text());
      }
    });
  }

  // The children are gathered first, so the list is allocated once at its size.
  void Children(const E& element, DialogNode& node, int depth, std::uint32_t position) {
    // Each depth needs its own list, because Node calls Children again for the levels below while
    // this one is still being filled. With one list for all, the inner call would clear what the
    // outer had gathered.
    Models::Dialog::NodeList& gathered = Gathered(depth);
    gathered.clear();
    EachNamed(element, "DialogNode",
              [&](const E& item) { gathered.push_back(Node(item, depth + 1, position)); });
    // Counts what is already there, since a second "Children" element extends the list.
    node.Children.reserve(node.Children.size() + gathered.size());
    for (auto& child : gathered) node.Children.push_back(std::move(child));
    gathered.clear();
  }

  void Scores(const E& element, DialogNode& node) {
    EachNamed(element, "Score", [&](const E& item) {
      // The entry is added before its attributes are looked at, so a "Score" without name or value
      // still counts, with the initial value in that field.
      DialogScore& score = node.Scores.emplace_back();
      if (auto name = AttributeNamed(item, "name")) score.Name = View(*name);
      if (auto value = AttributeNamed(item, "value")) Int(item, "value", *value, score.Value);
    });
  }

  void Tags(const E& element, DialogNode& node) {
    EachNamed(element, "Tag", [&](const E& item) {
      // A "Tag" without a name is kept as a tag with an empty text.
      node.Tags.push_back({View(AttributeNamed(item, "name").value_or(std::string_view()))});
    });
  }

  void Languages(const E& element, DialogNode::LanguageList& languages) {
    EachNamed(element, "LanguageSpecification", [&](const E& item) {
      // The reference holds until the list grows again, and nothing in this lambda adds to it
      // after this line.
      LanguageSpecification& specification = languages.emplace_back();
      if (auto language = AttributeNamed(item, "language")) {
        specification.Language = View(*language);
      }
      item.EachChild([&](const E& part) {
        const std::string_view name = part.Name();
        if (Named(name, "Phrase")) {
          specification.Phrase = View(part.Text());
        } else if (Named(name, "Feedback")) {
          specification.Feedback = View(part.Text());
        }
      });
    });
  }

  // The first "TreeLink" and the first "NodeLink".
  void Links(const E& element, DialogNode& node) {
    // Each "Links" element gives one entry, even if it holds neither of the two links.
    DialogNodeLinks& links = node.Links.emplace_back();
    bool tree = false;
    bool linked = false;
    element.EachChild([&](const E& child) {
      const std::string_view name = child.Name();
      if (!tree && Named(name, "TreeLink")) {
        tree = true;
        links.TreeLink = View(child.Text());
      } else if (!linked && Named(name, "NodeLink")) {
        linked = true;
        links.NodeLink = View(child.Text());
      }
    });
  }

  // Reads one node and all below it, attributes before children, in the order the stream can
  // deliver them. The parent argument is the position of the parent node in the order list, or
  // kRoot. The result is not null even after an error, so callers can gather it without a check; a
  // half-filled node goes away when ReadDialog drops the dialog.
  std::shared_ptr<DialogNode> Node(const E& element, int depth, std::uint32_t parent) {
    auto node = std::allocate_shared<DialogNode>(StorageOwner<DialogNode>(credit_), credit_);
    // Roots have depth 0, so depth 256 is still read and 257 is the first to fail. Returning
    // before the children are visited is what ends the recursion.
    if (depth > kMaxNodeDepth) {
      Fail(element, {}, "nodes nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
      return node;
    }
    // Taken before the node is added and before its children append theirs. For roots 1 and 5,
    // with 1 holding 2 and 4, and 2 holding 3, an empty list ends as nodes 1, 2, 3, 4, 5 with
    // parents kRoot, 0, 1, 0, kRoot. Without a list the position is 0 and goes unused.
    const auto position = static_cast<std::uint32_t>(order_ ? order_->nodes.size() : 0);
    if (order_) {
      order_->nodes.push_back(node.get());
      order_->parents.push_back(parent);
    }
    element.EachAttribute([&](std::string_view name, std::string_view value) {
      if (Named(name, "id")) {
        Int(element, "id", value, node->Id);
      } else if (Named(name, "player")) {
        Bool(element, "player", value, node->IsPlayer);
      }
    });
    element.EachChild([&](const E& child) {
      const std::string_view name = child.Name();
      if (Named(name, "NPC")) {
        NPC(child, node->NPC);
      } else if (Named(name, "Children")) {
        Children(child, *node, depth, position);
      } else if (Named(name, "Scores")) {
        Scores(child, *node);
      } else if (Named(name, "Tags")) {
        Tags(child, *node);
      } else if (Named(name, "Requirement")) {
        RequirementOf(child, node->Requirement);
      } else if (Named(name, "Meta")) {
        NodeMeta(child, node->Meta);
      } else if (Named(name, "LanguageSpecifications")) {
        Languages(child, *node->LanguageSpecifications);
      } else if (Named(name, "Links")) {
        Links(child, *node);
      }
    });
    return node;
  }

  // The first element of each name in `names` gets its text into the matching target.
  template <std::size_t K>
  void FirstTexts(const E& element, const std::array<std::string_view, K>& names,
                  const std::array<std::string*, K>& targets) {
    // Entry i of names belongs to entry i of targets. A repeated element finds its slot taken and
    // is dropped, and a target whose element is missing keeps its value. Plain comparison is used
    // because Named needs a literal.
    std::array<bool, K> found{};
    element.EachChild([&](const E& child) {
      for (std::size_t i = 0; i < K; ++i) {
        if (!found[i] && child.Name() == names[i]) {
          found[i] = true;
          *targets[i] = child.Text();
          return;
        }
      }
    });
  }

  // Game actions of other names are skipped without an error. A further kind needs a branch here
  // and one in WriteDialog.
  void MetaOf(const E& element, DialogMeta& meta) {
    element.EachChild([&](const E& child) {
      const std::string_view name = child.Name();
      if (Named(name, "GameActions")) {
        child.EachChild([&](const E& action) {
          if (Named(action.Name(), "GameActionSetCharacterPortraitText")) {
            auto portrait = std::make_unique<GameActionSetCharacterPortraitText>();
            FirstTexts<1>(action, {"Text"}, {&portrait->Text});
            meta.SpawnGameActions.push_back(std::move(portrait));
          } else if (Named(action.Name(), "GameActionSetProperty")) {
            auto property = std::make_unique<GameActionSetProperty>();
            FirstTexts<2>(action, {"PropertyName", "Value"},
                          {&property->PropertyName, &property->Value});
            meta.SpawnGameActions.push_back(std::move(property));
          }
        });
      } else if (Named(name, "CameraTransform")) {
        // Marks the transform as present even if no axis follows; axes that are missing keep their
        // initial values.
        CameraTransformMeta& camera = meta.CameraTransform.emplace();
        // Pairs each element name with the field it fills, so one loop serves all axes. The
        // pointers aim into the value just emplaced and are not used after this branch.
        const std::pair<std::string_view, float*> axes[] = {
            {"XPos", &camera.XPos}, {"YPos", &camera.YPos}, {"ZPos", &camera.ZPos},
            {"XRot", &camera.XRot}, {"YRot", &camera.YRot}, {"ZRot", &camera.ZRot}};
        // The first element of each axis.
        bool found[std::size(axes)] = {};
        child.EachChild([&](const E& axis) {
          for (std::size_t i = 0; i < std::size(axes); ++i) {
            if (!found[i] && axis.Name() == axes[i].first) {
              found[i] = true;
              Float(axis, axis.Text(), *axes[i].second);
              return;
            }
          }
        });
      }
    });
  }

  std::shared_ptr<Dialog> DialogOf(const E& element) {
    auto dialog = std::allocate_shared<Dialog>(StorageOwner<Dialog>(credit_), storage_);
    // Asked for before the children, since a stream gives the attributes of an element first.
    if (auto id = AttributeNamed(element, "id")) Int(element, "id", *id, dialog->Id);
    element.EachChild([&](const E& child) {
      const std::string_view name = child.Name();
      if (Named(name, "Name")) {
        dialog->Name = child.Text();
      } else if (Named(name, "Description")) {
        dialog->Description = child.Text();
      } else if (Named(name, "NPCs")) {
        EachNamed(child, "NPC", [&](const E& item) { NPC(item, dialog->NPCs.emplace_back()); });
      } else if (Named(name, "Requirement")) {
        RequirementOf(child, dialog->Requirement);
      } else if (Named(name, "Roots")) {
        // The roots use the list of depth -1 and the children of a root that of depth 0, so no
        // level on the way down shares a list with another.
        Models::Dialog::NodeList& gathered = Gathered(-1);
        gathered.clear();
        EachNamed(child, "DialogNode", [&](const E& item) {
          // Depth counting starts at 0 here, and kRoot marks a node without a parent in the order
          // list.
          gathered.push_back(Node(item, 0, DialogXml::NodeOrder::kRoot));
        });
        dialog->Roots.reserve(dialog->Roots.size() + gathered.size());
        for (auto& root : gathered) dialog->Roots.push_back(std::move(root));
        gathered.clear();
      } else if (Named(name, "Meta")) {
        MetaOf(child, dialog->Meta);
      } else if (Named(name, "Category")) {
        dialog->Category = child.Text();
      }
    });
    return dialog;
  }

 private:
  // A text of the model: a view of the document when the storage holds it, else copied into
  // the storage, which the model's objects hold.
  DialogText View(std::string_view text) {
    // Characters lying in the document copy are used where they stand. Those of a pugixml document
    // have to be copied, because Parse lets that document go when it returns. Borrowed texts free
    // nothing themselves and are valid as long as the storage is.
    return DialogText::Borrowed(storage_.Holds(text) ? text : storage_.Copy(text));
  }

  // The gathering list of a nesting depth (-1: the roots), kept between dialogs.
  static Models::Dialog::NodeList& Gathered(int depth) {
    // A deque: growing it for a deeper level leaves the shallower lists in place.
    static std::deque<Models::Dialog::NodeList> lists;
    // Slot 0 belongs to the roots, slot d + 1 to the children of a node at depth d. Clearing a
    // list keeps its capacity, so later nodes at that depth can gather without allocating.
    const auto at = static_cast<std::size_t>(depth + 1);
    if (lists.size() <= at) lists.resize(at + 1);
    return lists[at];
  }

  // A view, so the caller's text must outlive the reader; Fail uses it to begin the message.
  std::string_view source_;
  DialogStorage& storage_;
  // The references of the objects made, taken ahead; what is left is given back when the reader
  // goes.
  DialogStorage::Credit credit_;
  // Null when the caller wants no record of the nodes.
  DialogXml::NodeOrder* order_;
  std::string error_;
};

template <class E>
engine::Result<std::shared_ptr<Dialog>> ReadDialog(const E& element, std::string_view source,
                                                   DialogStorage& storage,
                                                   DialogXml::NodeOrder* order) {
  // The list may already hold nodes of earlier dialogs, so a failed read cuts it back to this
  // length and not to nothing. The cut is needed because the entries are plain pointers, and the
  // nodes behind them are freed with the dropped dialog.
  const std::size_t begin = order ? order->size() : 0;
  Reader<E> reader(source, storage, order);
  auto dialog = reader.DialogOf(element);
  if (reader.Failed()) {
    if (order) order->Truncate(begin);
    return engine::Failure{reader.Error()};
  }
  return dialog;
}

// ---- writing

void Text(pugi::xml_node parent, const char* name, std::string_view value) {
  // Passed with its length, since a view need not end in a zero. Characters such as < are escaped
  // by pugixml on saving.
  parent.append_child(name).text().set(value.data(), value.size());
}

void Attribute(pugi::xml_node element, const char* name, std::string_view value) {
  element.append_attribute(name).set_value(value.data(), value.size());
}

std::string FloatText(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

void Number(pugi::xml_node parent, const char* name, float value) {
  Text(parent, name, FloatText(value));
}

// Writes two of the spellings that Bool accepts.
void Flag(pugi::xml_node parent, const char* name, bool value) {
  Text(parent, name, value ? "true" : "false");
}

// Anything other than Female becomes "Male", so the written word is one that the reader takes.
const char* GenderName(Gender gender) { return gender == Gender::Female ? "Female" : "Male"; }

void WriteNPC(pugi::xml_node element, const DialogNPC& npc) {
  Attribute(element, "name", npc.Name);
  element.append_attribute("gender").set_value(GenderName(npc.Gender));
}

void WriteRequirement(pugi::xml_node parent, const Requirement& requirement) {
  pugi::xml_node element = parent.append_child("Requirement");
  Text(element, "Value", requirement.Value);
  Flag(element, "Exclusive", requirement.Exclusive);
}

// Creates both levels that TimelineOf looks for, even without items, so an empty timeline is read
// back as a timeline and not as a missing one.
void WriteTimeline(pugi::xml_node parent, const Timeline& timeline) {
  pugi::xml_node items = parent.append_child("Timeline").append_child("TimelineItems");
  for (const auto& item : timeline.TimelineItems) {
    // append_child wants a zero-terminated name and copies it, so the temporary string may go at
    // the end of the line.
    pugi::xml_node element = items.append_child(std::string(item->ElementName()).c_str());
    Number(element, "Start", item->Start);
    Number(element, "Duration", item->Duration);
    // Kept apart from the chain below, because an item can match here and there: the NPC name is
    // written first, then the fields of its own kind.
    if (auto* npcItem = dynamic_cast<const TimelineItemNPCBase*>(item.get())) {
      Text(element, "NPCName", npcItem->NPCName);
    }
    // The two fade kinds match no branch, having nothing written beyond the start and duration.
    if (auto* a = dynamic_cast<const TimelineItemPlayNPCAnimation*>(item.get())) {
      Text(element, "AnimationName", a->AnimationName);
    } else if (auto* b = dynamic_cast<const TimelineItemPlayNPCFacialAnimation*>(item.get())) {
      Text(element, "AnimationName", b->AnimationName);
    } else if (auto* c = dynamic_cast<const TimelineItemPlayPlayerAnimation*>(item.get())) {
      Text(element, "AnimationName", c->AnimationName);
    } else if (auto* d = dynamic_cast<const TimelineItemPlayPlayerFacialAnimation*>(item.get())) {
      Text(element, "AnimationName", d->AnimationName);
    } else if (auto* e = dynamic_cast<const TimelineItemCallback*>(item.get())) {
      Text(element, "Method", e->Method);
    } else if (auto* f = dynamic_cast<const TimelineItemSetCameraPreset*>(item.get())) {
      Text(element, "CameraAngleName", f->CameraAngleName);
      Number(element, "BlendTime", f->BlendTime);
      Flag(element, "SmoothFollow", f->SmoothFollow);
    } else if (auto* g = dynamic_cast<const TimelineItemSetLookAt*>(item.get())) {
      Text(element, "Target", g->Target);
    }
  }
}

// The counterpart of Node, using the same element and attribute names. A field added to one side
// needs its match on the other, or it is lost when a dialog is written and read again.
void WriteNode(pugi::xml_node element, const DialogNode& node, int depth) {
  element.append_attribute("id").set_value(node.Id);
  element.append_attribute("player").set_value(node.IsPlayer ? "true" : "false");
  WriteNPC(element.append_child("NPC"), node.NPC);
  pugi::xml_node children = element.append_child("Children");
  // A resolved library may hold cycles through grafted nodes; the written form stops where the
  // reader would refuse to go on.
  if (depth < kMaxNodeDepth) {
    // A node at depth 256 is written with an empty "Children", as its children would be at 257,
    // the first depth that Node refuses. Null children are left out.
    for (const auto& child : node.Children) {
      if (child) WriteNode(children.append_child("DialogNode"), *child, depth + 1);
    }
  }
  pugi::xml_node scores = element.append_child("Scores");
  for (const auto& score : node.Scores) {
    pugi::xml_node item = scores.append_child("Score");
    Attribute(item, "name", score.Name);
    item.append_attribute("value").set_value(score.Value);
  }
  pugi::xml_node tags = element.append_child("Tags");
  for (const auto& tag : node.Tags) {
    Attribute(tags.append_child("Tag"), "name", tag.Name);
  }
  WriteRequirement(element, node.Requirement);
  pugi::xml_node meta = element.append_child("Meta");
  // Without a timeline no element is written, since the reader would make a timeline even from an
  // empty one.
  if (node.Meta.Timeline) WriteTimeline(meta, *node.Meta.Timeline);
  Number(meta, "OverrideTime", node.Meta.OverrideTime);
  Text(meta, "Color", node.Meta.Color);
  pugi::xml_node languages = element.append_child("LanguageSpecifications");
  if (node.LanguageSpecifications) {
    for (const auto& specification : *node.LanguageSpecifications) {
      pugi::xml_node item = languages.append_child("LanguageSpecification");
      Attribute(item, "language", specification.Language);
      Text(item, "Phrase", specification.Phrase);
      Text(item, "Feedback", specification.Feedback);
    }
  }
  // One "Links" element per entry, directly in the node and without a list element around them,
  // because Node adds an entry for each one it meets.
  for (const auto& links : node.Links) {
    pugi::xml_node item = element.append_child("Links");
    Text(item, "TreeLink", links.TreeLink);
    Text(item, "NodeLink", links.NodeLink);
  }
}

void WriteDialog(pugi::xml_node element, const Dialog& dialog) {
  element.append_attribute("id").set_value(dialog.Id);
  Text(element, "Name", dialog.Name);
  Text(element, "Description", dialog.Description);
  pugi::xml_node npcs = element.append_child("NPCs");
  for (const auto& npc : dialog.NPCs) WriteNPC(npcs.append_child("NPC"), npc);
  WriteRequirement(element, dialog.Requirement);
  pugi::xml_node roots = element.append_child("Roots");
  for (const auto& root : dialog.Roots) {
    // Starts at depth 0 as DialogOf does, so both sides reach the depth limit at the same node.
    if (root) WriteNode(roots.append_child("DialogNode"), *root, 0);
  }
  pugi::xml_node meta = element.append_child("Meta");
  pugi::xml_node actions = meta.append_child("GameActions");
  for (const auto& action : dialog.Meta.SpawnGameActions) {
    pugi::xml_node item = actions.append_child(std::string(action->ElementName()).c_str());
    if (auto* portrait = dynamic_cast<const GameActionSetCharacterPortraitText*>(action.get())) {
      Text(item, "Text", portrait->Text);
    } else if (auto* property = dynamic_cast<const GameActionSetProperty*>(action.get())) {
      Text(item, "PropertyName", property->PropertyName);
      Text(item, "Value", property->Value);
    }
  }
  // Written only when present: MetaOf takes even an empty "CameraTransform" as a transform that
  // was set.
  if (const auto& camera = dialog.Meta.CameraTransform) {
    pugi::xml_node camera2 = meta.append_child("CameraTransform");
    Number(camera2, "XPos", camera->XPos);
    Number(camera2, "YPos", camera->YPos);
    Number(camera2, "ZPos", camera->ZPos);
    Number(camera2, "XRot", camera->XRot);
    Number(camera2, "YRot", camera->YRot);
    Number(camera2, "ZRot", camera->ZRot);
  }
  Text(element, "Category", dialog.Category);
}

// The declaration of pugixml is switched off and one that names the encoding is put in front,
// matching the UTF-8 that the document is saved in.
std::string Save(const pugi::xml_document& document) {
  std::ostringstream out;
  document.save(out, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + out.str();
}

}  // namespace

// The added option stores the first plain text of an element in the element itself instead of in a
// node of its own, which saves memory; child_value finds it there too.
const unsigned int DialogXml::kParseOptions = pugi::parse_default | pugi::parse_embed_pcdata;

engine::Result<std::shared_ptr<Dialog>> DialogXml::Parse(std::string_view text,
                                                         std::string_view source) {
  // This reference may go when the function returns, because the objects of the dialog hold the
  // storage that their texts point into.
  const DialogStorage::Ref storage = DialogStorage::Create();
  return Parse(text, source, *storage, nullptr);
}

engine::Result<std::shared_ptr<Dialog>> DialogXml::Parse(std::string_view text,
                                                         std::string_view source,
                                                         DialogStorage& storage, NodeOrder* order) {
  // Skips what stands before the first tag, such as a byte order mark. The count is kept for the
  // error message: offset 10 after a mark of 3 bytes is reported as 13.
  const auto first = text.find('<');
  if (first == std::string_view::npos) {
    return engine::Failure{std::string(source) + ": no XML element"};
  }
  text.remove_prefix(first);
  // The stream works on a copy inside the storage, so the views it hands out can stay in the
  // model. The caller's text is left as it was for the second attempt below.
  XmlStream stream(storage.CopyDocument(text), text.size(), true);
  // A different root is not refused here but left to pugixml, so that the message below can name
  // it.
  if (stream.OpenRoot() && stream.NameAt(0) == "Dialog") {
    const std::size_t begin = order ? order->size() : 0;
    auto dialog = Read(stream, source, storage, order);
    // A dialog that was read without an error still does not count unless the stream can finish as
    // well.
    if (dialog && stream.Finish()) return dialog;
    // Needed when the dialog was read but the stream did not finish: its nodes are about to be
    // freed, and the second attempt lists its own. After a failed Read the list is already cut
    // back and this changes nothing.
    if (order) order->Truncate(begin);
  }
  // Beyond the plain form, or not a dialog that reads: the general parser reads it, or says
  // what is wrong.
  auto document = std::make_shared<pugi::xml_document>();
  pugi::xml_parse_result parsed = document->load_buffer(text.data(), text.size(), kParseOptions);
  if (!parsed) {
    return engine::Failure{std::string(source) + ": " + parsed.description() + " at offset " +
                           std::to_string(parsed.offset + first)};
  }
  pugi::xml_node root = document->document_element();
  if (std::string_view(root.name()) != "Dialog") {
    return engine::Failure{std::string(source) + ": root element is '" + root.name() +
                           "', not 'Dialog'"};
  }
  // Errors in the content are reported from this second reading, as the message of the first was
  // dropped.
  return Read(root, source, storage, order);
}

engine::Result<std::shared_ptr<Dialog>> DialogXml::Read(const pugi::xml_node& element,
                                                        std::string_view source,
                                                        DialogStorage& storage, NodeOrder* order) {
  return ReadDialog(PugiElement(element), source, storage, order);
}

engine::Result<std::shared_ptr<Dialog>> DialogXml::Read(XmlStream& stream, std::string_view source,
                                                        DialogStorage& storage, NodeOrder* order) {
  const std::size_t begin = order ? order->size() : 0;
  // Begins at the element where the stream now stands, so a dialog need not be the root of its
  // document.
  auto dialog = ReadDialog(StreamElement(stream, stream.Depth()), source, storage, order);
  // The reader does not notice a refusal while it runs, so it may return a dialog that lacks its
  // later parts and shows no error. This check therefore comes after the reading and goes before
  // any error of the reader, which may be a mere consequence.
  if (stream.Refused()) {
    if (order) order->Truncate(begin);
    return engine::Failure{std::string(source) + ": not a plain document"};
  }
  return dialog;
}

std::string DialogXml::Describe(const pugi::xml_node& element, int position) {
  return Models::Describe(PugiElement(element), position);
}

std::string DialogXml::Write(const Dialog& dialog) {
  pugi::xml_document document;
  WriteDialog(document.append_child("Dialog"), dialog);
  return Save(document);
}

// Null entries are left out, and an empty list still gives a document with its "Dialogs" root.
std::string DialogXml::WriteLibrary(const std::vector<std::shared_ptr<Dialog>>& dialogs) {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("Dialogs");
  for (const auto& dialog : dialogs) {
    if (dialog) WriteDialog(root.append_child("Dialog"), *dialog);
  }
  return Save(document);
}

}  // namespace Core::Dialogs::Models
