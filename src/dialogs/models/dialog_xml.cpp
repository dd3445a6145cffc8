#include "dialogs/models/dialog_xml.h"

#include <charconv>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "dialogs/game_action_set_character_portrait_text.h"
#include "dialogs/game_action_set_property.h"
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

// Deeper node trees are refused: the reader recurses once per level.
constexpr int kMaxNodeDepth = 256;

// The first letter decides most tests without a call: each element is tested against several
// names in turn.
[[gnu::always_inline]] inline bool SameName(const char* own, const char* name) {
  return own[0] == name[0] && std::strcmp(own, name) == 0;
}

[[gnu::always_inline]] inline bool Is(const pugi::xml_node& node, const char* name) {
  return SameName(node.name(), name);
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::strchr(" \t\r\n", text.front())) text.remove_prefix(1);
  while (!text.empty() && std::strchr(" \t\r\n", text.back())) text.remove_suffix(1);
  return text;
}

// pugixml's named lookups compare every sibling with strcmp; these use the cheaper test above.
inline pugi::xml_node ChildNamed(const pugi::xml_node& parent, const char* name) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (Is(child, name)) return child;
  }
  return {};
}

inline const char* AttributeNamed(const pugi::xml_node& node, const char* name) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    if (SameName(a.name(), name)) return a.value();
  }
  return nullptr;
}

// Calls f for each child node. pugixml's iterators cost three library calls a step, this two.
template <class F>
inline void ForEachChild(const pugi::xml_node& parent, F&& f) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) f(child);
}

// Calls f for each child element named `name`.
template <class F>
inline void EachNamed(const pugi::xml_node& parent, const char* name, F&& f) {
  ForEachChild(parent, [&](const pugi::xml_node& child) {
    if (Is(child, name)) f(child);
  });
}

// Collects the first error of a dialog with the path where it happened.
class Reader {
 public:
  explicit Reader(std::string_view source) : source_(source) {}

  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

  void Fail(const pugi::xml_node& where, std::string_view attribute, std::string_view message) {
    if (Failed()) return;
    std::string path;
    for (pugi::xml_node n = where; n && n.type() == pugi::node_element; n = n.parent()) {
      path = std::string(n.name()) + (path.empty() ? "" : "/") + path;
    }
    error_ = std::string(source_) + ": " + path;
    if (!attribute.empty()) error_ += "/@" + std::string(attribute);
    error_ += ": " + std::string(message);
  }

  void Int(const pugi::xml_node& where, std::string_view attribute, const char* text,
           std::int32_t& out) {
    std::string_view value = Trim(text);
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
      Fail(where, attribute, "'" + std::string(text) + "' is not a 32-bit integer");
    }
  }

  void Float(const pugi::xml_node& where, const char* text, float& out) {
    std::string_view value = Trim(text);
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
      Fail(where, {}, "'" + std::string(text) + "' is not a number");
    }
  }

  void Bool(const pugi::xml_node& where, std::string_view attribute, const char* text, bool& out) {
    std::string_view value = Trim(text);
    if (value == "true" || value == "1") {
      out = true;
    } else if (value == "false" || value == "0") {
      out = false;
    } else {
      Fail(where, attribute, "'" + std::string(text) + "' is not true or false");
    }
  }

  void Gender(const pugi::xml_node& where, const char* text, Models::Gender& out) {
    std::string_view value = Trim(text);
    if (value == "Male") {
      out = Models::Gender::Male;
    } else if (value == "Female") {
      out = Models::Gender::Female;
    } else {
      Fail(where, "gender", "'" + std::string(text) + "' is not Male or Female");
    }
  }

  void NPC(const pugi::xml_node& element, DialogNPC& npc) {
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
      if (SameName(attribute.name(), "name")) {
        npc.Name = attribute.value();
      } else if (SameName(attribute.name(), "gender")) {
        Gender(element, attribute.value(), npc.Gender);
      }
    }
  }

  void RequirementOf(const pugi::xml_node& element, Models::Requirement& requirement) {
    ForEachChild(element, [&](const pugi::xml_node& child) {
      const char* name = child.name();
      if (SameName(name, "Value")) {
        requirement.Value = child.child_value();
      } else if (SameName(name, "Exclusive")) {
        Bool(child, {}, child.child_value(), requirement.Exclusive);
      }
    });
  }

  void TimelineItemBase(const pugi::xml_node& child, TimelineItem& item) {
    if (Is(child, "Start")) {
      Float(child, child.child_value(), item.Start);
    } else if (Is(child, "Duration")) {
      Float(child, child.child_value(), item.Duration);
    } else if (auto* npcItem = dynamic_cast<TimelineItemNPCBase*>(&item);
               npcItem && Is(child, "NPCName")) {
      npcItem->NPCName = child.child_value();
    }
  }

  template <class T>
  std::unique_ptr<TimelineItem> Item(const pugi::xml_node& element) {
    auto item = std::make_unique<T>();
    for (pugi::xml_node child : element.children()) {
      if (child.type() != pugi::node_element) continue;
      TimelineItemBase(child, *item);
      if constexpr (requires { item->AnimationName; }) {
        if (Is(child, "AnimationName")) item->AnimationName = child.child_value();
      }
      if constexpr (std::is_same_v<T, TimelineItemCallback>) {
        if (Is(child, "Method")) item->Method = child.child_value();
      }
      if constexpr (std::is_same_v<T, TimelineItemSetCameraPreset>) {
        if (Is(child, "CameraAngleName")) item->CameraAngleName = child.child_value();
        if (Is(child, "BlendTime")) Float(child, child.child_value(), item->BlendTime);
        if (Is(child, "SmoothFollow")) Bool(child, {}, child.child_value(), item->SmoothFollow);
      }
      if constexpr (std::is_same_v<T, TimelineItemSetLookAt>) {
        if (Is(child, "Target")) item->Target = child.child_value();
      }
    }
    return item;
  }

  // The item of the kind whose element name is `kind`; null for an unknown kind.
  template <class... Kinds>
  std::unique_ptr<TimelineItem> ItemOfKind(std::string_view kind, const pugi::xml_node& element) {
    std::unique_ptr<TimelineItem> item;
    ((kind == Kinds::kElementName ? (item = Item<Kinds>(element), true) : false) || ...);
    return item;
  }

  std::unique_ptr<Timeline> TimelineOf(const pugi::xml_node& element) {
    auto timeline = std::make_unique<Timeline>();
    pugi::xml_node items = element.child("TimelineItems");
    for (pugi::xml_node child : items.children()) {
      if (child.type() != pugi::node_element) continue;
      std::string_view kind = child.name();
      std::unique_ptr<TimelineItem> item =
          ItemOfKind<TimelineItemPlayNPCAnimation, TimelineItemPlayNPCFacialAnimation,
                     TimelineItemPlayPlayerAnimation, TimelineItemPlayPlayerFacialAnimation,
                     TimelineItemCallback, TimelineItemFadeIn, TimelineItemFadeOut,
                     TimelineItemSetCameraPreset, TimelineItemSetLookAt>(kind, child);
      if (item) timeline->TimelineItems.push_back(std::move(item));
    }
    return timeline;
  }

  void NodeMeta(const pugi::xml_node& element, DialogNodeMeta& meta) {
    ForEachChild(element, [&](const pugi::xml_node& child) {
      const char* name = child.name();
      if (SameName(name, "Timeline")) {
        meta.Timeline = TimelineOf(child);
      } else if (SameName(name, "OverrideTime")) {
        Float(child, child.child_value(), meta.OverrideTime);
      } else if (SameName(name, "Color")) {
        meta.Color = child.child_value();
      }
    });
  }

  void Children(const pugi::xml_node& element, DialogNode& node, int depth) {
    std::size_t count = 0;
    ForEachChild(element, [&](const pugi::xml_node&) { ++count; });
    node.Children.reserve(count);
    EachNamed(element, "DialogNode",
              [&](const pugi::xml_node& item) { node.Children.push_back(Node(item, depth + 1)); });
  }

  void Scores(const pugi::xml_node& element, DialogNode& node) {
    EachNamed(element, "Score", [&](const pugi::xml_node& item) {
      DialogScore& score = node.Scores.emplace_back();
      if (const char* name = AttributeNamed(item, "name")) score.Name = name;
      if (const char* value = AttributeNamed(item, "value")) Int(item, "value", value, score.Value);
    });
  }

  void Languages(const pugi::xml_node& element, DialogNode::LanguageList& languages) {
    EachNamed(element, "LanguageSpecification", [&](const pugi::xml_node& item) {
      LanguageSpecification& specification = languages.emplace_back();
      if (const char* language = AttributeNamed(item, "language")) {
        specification.Language = language;
      }
      ForEachChild(item, [&](const pugi::xml_node& part) {
        const char* name = part.name();
        if (SameName(name, "Phrase")) {
          specification.Phrase = part.child_value();
        } else if (SameName(name, "Feedback")) {
          specification.Feedback = part.child_value();
        }
      });
    });
  }

  std::shared_ptr<DialogNode> Node(const pugi::xml_node& element, int depth) {
    auto node = std::make_shared<DialogNode>();
    if (depth > kMaxNodeDepth) {
      Fail(element, {}, "nodes nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
      return node;
    }
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
      const char* name = attribute.name();
      if (SameName(name, "id")) {
        Int(element, "id", attribute.value(), node->Id);
      } else if (SameName(name, "player")) {
        Bool(element, "player", attribute.value(), node->IsPlayer);
      }
    }
    // One test of the first letter picks the candidate, so each child costs one comparison.
    ForEachChild(element, [&](const pugi::xml_node& child) {
      const char* name = child.name();
      switch (name[0]) {
        case 'N':
          if (SameName(name, "NPC")) NPC(child, node->NPC);
          break;
        case 'C':
          if (SameName(name, "Children")) Children(child, *node, depth);
          break;
        case 'S':
          if (SameName(name, "Scores")) Scores(child, *node);
          break;
        case 'T':
          if (SameName(name, "Tags")) {
            EachNamed(child, "Tag", [&](const pugi::xml_node& item) {
              const char* tag = AttributeNamed(item, "name");
              node->Tags.push_back({tag ? tag : ""});
            });
          }
          break;
        case 'R':
          if (SameName(name, "Requirement")) RequirementOf(child, node->Requirement);
          break;
        case 'M':
          if (SameName(name, "Meta")) NodeMeta(child, node->Meta);
          break;
        case 'L':
          if (SameName(name, "LanguageSpecifications")) {
            Languages(child, *node->LanguageSpecifications);
          } else if (SameName(name, "Links")) {
            node->Links.push_back({ChildNamed(child, "TreeLink").child_value(),
                                   ChildNamed(child, "NodeLink").child_value()});
          }
          break;
        default:
          break;
      }
    });
    return node;
  }

  void MetaOf(const pugi::xml_node& element, DialogMeta& meta) {
    for (pugi::xml_node child : element.children()) {
      if (Is(child, "GameActions")) {
        for (pugi::xml_node action : child.children()) {
          if (Is(action, "GameActionSetCharacterPortraitText")) {
            auto portrait = std::make_unique<GameActionSetCharacterPortraitText>();
            portrait->Text = action.child("Text").child_value();
            meta.SpawnGameActions.push_back(std::move(portrait));
          } else if (Is(action, "GameActionSetProperty")) {
            auto property = std::make_unique<GameActionSetProperty>();
            property->PropertyName = action.child("PropertyName").child_value();
            property->Value = action.child("Value").child_value();
            meta.SpawnGameActions.push_back(std::move(property));
          }
        }
      } else if (Is(child, "CameraTransform")) {
        CameraTransformMeta& camera = meta.CameraTransform.emplace();
        const std::pair<const char*, float*> axes[] = {
            {"XPos", &camera.XPos}, {"YPos", &camera.YPos}, {"ZPos", &camera.ZPos},
            {"XRot", &camera.XRot}, {"YRot", &camera.YRot}, {"ZRot", &camera.ZRot}};
        for (const auto& [name, member] : axes) {
          if (pugi::xml_node axis = child.child(name)) Float(axis, axis.child_value(), *member);
        }
      }
    }
  }

  std::shared_ptr<Dialog> DialogOf(const pugi::xml_node& element) {
    auto dialog = std::make_shared<Dialog>();
    if (pugi::xml_attribute id = element.attribute("id")) {
      Int(element, "id", id.value(), dialog->Id);
    }
    for (pugi::xml_node child : element.children()) {
      if (child.type() != pugi::node_element) continue;
      if (Is(child, "Name")) {
        dialog->Name = child.child_value();
      } else if (Is(child, "Description")) {
        dialog->Description = child.child_value();
      } else if (Is(child, "NPCs")) {
        for (pugi::xml_node item : child.children("NPC")) NPC(item, dialog->NPCs.emplace_back());
      } else if (Is(child, "Requirement")) {
        RequirementOf(child, dialog->Requirement);
      } else if (Is(child, "Roots")) {
        for (pugi::xml_node item : child.children("DialogNode")) {
          dialog->Roots.push_back(Node(item, 0));
        }
      } else if (Is(child, "Meta")) {
        MetaOf(child, dialog->Meta);
      } else if (Is(child, "Category")) {
        dialog->Category = child.child_value();
      }
    }
    return dialog;
  }

 private:
  std::string_view source_;
  std::string error_;
};

// ---- writing

void Text(pugi::xml_node parent, const char* name, const std::string& value) {
  parent.append_child(name).text().set(value.c_str());
}

std::string FloatText(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

void Number(pugi::xml_node parent, const char* name, float value) {
  Text(parent, name, FloatText(value));
}

void Flag(pugi::xml_node parent, const char* name, bool value) {
  Text(parent, name, value ? "true" : "false");
}

const char* GenderName(Gender gender) { return gender == Gender::Female ? "Female" : "Male"; }

void WriteNPC(pugi::xml_node element, const DialogNPC& npc) {
  element.append_attribute("name").set_value(npc.Name.c_str());
  element.append_attribute("gender").set_value(GenderName(npc.Gender));
}

void WriteRequirement(pugi::xml_node parent, const Requirement& requirement) {
  pugi::xml_node element = parent.append_child("Requirement");
  Text(element, "Value", requirement.Value);
  Flag(element, "Exclusive", requirement.Exclusive);
}

void WriteTimeline(pugi::xml_node parent, const Timeline& timeline) {
  pugi::xml_node items = parent.append_child("Timeline").append_child("TimelineItems");
  for (const auto& item : timeline.TimelineItems) {
    pugi::xml_node element = items.append_child(std::string(item->ElementName()).c_str());
    Number(element, "Start", item->Start);
    Number(element, "Duration", item->Duration);
    if (auto* npcItem = dynamic_cast<const TimelineItemNPCBase*>(item.get())) {
      Text(element, "NPCName", npcItem->NPCName);
    }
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

void WriteNode(pugi::xml_node element, const DialogNode& node, int depth) {
  element.append_attribute("id").set_value(node.Id);
  element.append_attribute("player").set_value(node.IsPlayer ? "true" : "false");
  WriteNPC(element.append_child("NPC"), node.NPC);
  pugi::xml_node children = element.append_child("Children");
  // A resolved library may hold cycles through grafted nodes; the written form stops where the
  // reader would refuse to go on.
  if (depth < kMaxNodeDepth) {
    for (const auto& child : node.Children) {
      if (child) WriteNode(children.append_child("DialogNode"), *child, depth + 1);
    }
  }
  pugi::xml_node scores = element.append_child("Scores");
  for (const auto& score : node.Scores) {
    pugi::xml_node item = scores.append_child("Score");
    item.append_attribute("name").set_value(score.Name.c_str());
    item.append_attribute("value").set_value(score.Value);
  }
  pugi::xml_node tags = element.append_child("Tags");
  for (const auto& tag : node.Tags) {
    tags.append_child("Tag").append_attribute("name").set_value(tag.Name.c_str());
  }
  WriteRequirement(element, node.Requirement);
  pugi::xml_node meta = element.append_child("Meta");
  if (node.Meta.Timeline) WriteTimeline(meta, *node.Meta.Timeline);
  Number(meta, "OverrideTime", node.Meta.OverrideTime);
  Text(meta, "Color", node.Meta.Color);
  pugi::xml_node languages = element.append_child("LanguageSpecifications");
  if (node.LanguageSpecifications) {
    for (const auto& specification : *node.LanguageSpecifications) {
      pugi::xml_node item = languages.append_child("LanguageSpecification");
      item.append_attribute("language").set_value(specification.Language.c_str());
      Text(item, "Phrase", specification.Phrase);
      Text(item, "Feedback", specification.Feedback);
    }
  }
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

std::string Save(const pugi::xml_document& document) {
  std::ostringstream out;
  document.save(out, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + out.str();
}

}  // namespace

const unsigned int DialogXml::kParseOptions = pugi::parse_default | pugi::parse_embed_pcdata;

engine::Result<std::shared_ptr<Dialog>> DialogXml::Parse(std::string_view text,
                                                         std::string_view source) {
  const auto first = text.find('<');
  if (first == std::string_view::npos) {
    return engine::Failure{std::string(source) + ": no XML element"};
  }
  text.remove_prefix(first);
  pugi::xml_document document;
  pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), kParseOptions);
  if (!parsed) {
    return engine::Failure{std::string(source) + ": " + parsed.description() + " at offset " +
                           std::to_string(parsed.offset + first)};
  }
  pugi::xml_node root = document.document_element();
  if (!Is(root, "Dialog")) {
    return engine::Failure{std::string(source) + ": root element is '" + root.name() +
                           "', not 'Dialog'"};
  }
  return Read(root, source);
}

engine::Result<std::shared_ptr<Dialog>> DialogXml::Read(const pugi::xml_node& element,
                                                        std::string_view source) {
  Reader reader(source);
  auto dialog = reader.DialogOf(element);
  if (reader.Failed()) return engine::Failure{reader.Error()};
  return dialog;
}

std::string DialogXml::Describe(const pugi::xml_node& element, int position) {
  std::string_view name = Trim(element.child("Name").child_value());
  if (!name.empty()) return "'" + std::string(name) + "'";
  if (pugi::xml_attribute id = element.attribute("id")) {
    return "with id " + std::string(id.value());
  }
  return "number " + std::to_string(position);
}

std::string DialogXml::Write(const Dialog& dialog) {
  pugi::xml_document document;
  WriteDialog(document.append_child("Dialog"), dialog);
  return Save(document);
}

std::string DialogXml::WriteLibrary(const std::vector<std::shared_ptr<Dialog>>& dialogs) {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("Dialogs");
  for (const auto& dialog : dialogs) {
    if (dialog) WriteDialog(root.append_child("Dialog"), *dialog);
  }
  return Save(document);
}

}  // namespace Core::Dialogs::Models
