#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/text/result.h"

namespace engine {

// One step of a forward walk through a document. The texts point into the
// parsed document and are valid only while the visitor runs.
struct XmlEvent {
  enum class Kind { ElementStart, Text, ElementEnd };
  Kind kind;
  // The element's name for starts and ends; empty for text.
  std::string_view name;
  // Element starts: the attributes in document order.
  std::vector<std::pair<std::string_view, std::string_view>> attributes;
  // Text: the character data with entity references resolved.
  std::string_view text;
  // 1 for the root element and text directly inside it.
  int depth = 0;
  // Element starts: the element has no content (an end event follows anyway).
  bool isEmpty = false;
};

// A forward walk over element starts, text nodes and element ends in document
// order, for documents read by element name rather than mapped to a class.
// Everything before the first "<" is dropped. Comments, processing
// instructions, the declaration, white space between elements and CDATA
// sections are not reported. A malformed document reports nothing and gives
// the error text naming the source.
class XmlReader {
 public:
  using Visitor = std::function<void(const XmlEvent&)>;

  static Status Walk(std::string_view text, std::string_view source, const Visitor& visit);
  static Status WalkFile(const std::filesystem::path& path, const Visitor& visit);
};

}  // namespace engine
