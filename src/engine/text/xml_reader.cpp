#include "engine/text/xml_reader.h"

#include "engine/resources/files.h"
#include "engine/text/xml.h"

namespace engine {

Status XmlReader::Walk(std::string_view text, std::string_view source, const Visitor& visit) {
  auto parsed = Xml::Parse(text, source);
  if (!parsed) return Failure{parsed.Error()};
  const pugi::xml_document& document = **parsed;

  // Iterative, so a deeply nested document cannot exhaust the stack.
  pugi::xml_node node = document.first_child();
  int depth = 1;
  XmlEvent event{};
  while (node) {
    bool descend = false;
    if (node.type() == pugi::node_element) {
      event =
          XmlEvent{XmlEvent::Kind::ElementStart, node.name(), {}, {}, depth, !node.first_child()};
      for (pugi::xml_attribute attribute : node.attributes()) {
        event.attributes.emplace_back(attribute.name(), attribute.value());
      }
      visit(event);
      descend = static_cast<bool>(node.first_child());
      if (!descend) visit(XmlEvent{XmlEvent::Kind::ElementEnd, node.name(), {}, {}, depth, true});
    } else if (node.type() == pugi::node_pcdata) {
      visit(XmlEvent{XmlEvent::Kind::Text, {}, {}, node.value(), depth - 1, false});
    }
    if (descend) {
      node = node.first_child();
      ++depth;
      continue;
    }
    // Next sibling, or climb up, closing each finished element.
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
      if (node && node.type() == pugi::node_element) {
        visit(XmlEvent{XmlEvent::Kind::ElementEnd, node.name(), {}, {}, depth, false});
      }
    }
    if (node) node = node.next_sibling();
  }
  return Status::Ok();
}

Status XmlReader::WalkFile(const std::filesystem::path& path, const Visitor& visit) {
  auto text = Files::ReadAllText(path);
  if (!text) return Failure{text.Error()};
  return Walk(*text, path.string(), visit);
}

}  // namespace engine
