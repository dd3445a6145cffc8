#include "engine/text/xml_reader.h"

#include "engine/resources/files.h"
#include "engine/text/xml.h"

namespace engine {

Status XmlReader::Walk(std::string_view text, std::string_view source, const Visitor& visit) {
  auto parsed = Xml::Parse(text, source);
  if (!parsed) return Failure{parsed.Error()};
  const pugi::xml_document& document = **parsed;

  // Iterative, so a deeply nested document cannot exhaust the stack. One event is filled in
  // again for every step, and each node is asked for its links once: the walk costs a few times
  // the parse otherwise.
  pugi::xml_node node = document.first_child();
  int depth = 1;
  XmlEvent event{};
  const auto visitEnd = [&event, &visit](const pugi::xml_node& element, int at, bool isEmpty) {
    event.kind = XmlEvent::Kind::ElementEnd;
    event.name = element.name();
    event.attributes.clear();
    event.text = {};
    event.depth = at;
    event.isEmpty = isEmpty;
    visit(event);
  };
  while (node) {
    const pugi::xml_node_type type = node.type();
    pugi::xml_node child;
    if (type == pugi::node_element) {
      child = node.first_child();
      event.kind = XmlEvent::Kind::ElementStart;
      event.name = node.name();
      event.attributes.clear();
      for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
           attribute = attribute.next_attribute()) {
        event.attributes.emplace_back(attribute.name(), attribute.value());
      }
      event.text = {};
      event.depth = depth;
      event.isEmpty = !child;
      visit(event);
      if (!child) visitEnd(node, depth, true);
    } else if (type == pugi::node_pcdata) {
      event.kind = XmlEvent::Kind::Text;
      event.name = {};
      event.attributes.clear();
      event.text = node.value();
      event.depth = depth - 1;
      event.isEmpty = false;
      visit(event);
    }
    if (child) {
      node = child;
      ++depth;
      continue;
    }
    // Next sibling, or climb up, closing each finished element.
    pugi::xml_node next = node.next_sibling();
    while (!next) {
      node = node.parent();
      if (!node) break;
      --depth;
      if (node.type() == pugi::node_element) visitEnd(node, depth, false);
      next = node.next_sibling();
    }
    node = next;
  }
  return Status::Ok();
}

Status XmlReader::WalkFile(const std::filesystem::path& path, const Visitor& visit) {
  auto text = Files::ReadAllText(path);
  if (!text) return Failure{text.Error()};
  return Walk(*text, path.string(), visit);
}

}  // namespace engine
