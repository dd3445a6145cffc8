#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Core::Dialogs::Models {

// The elements of an XML document as flat records: names, attributes and the first text of
// each element, viewing the document text they were parsed from.
class XmlTree {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  struct Element {
    std::string_view name;
    // The first text directly inside (character data or a CDATA section), decoded; empty when
    // there is none.
    std::string_view text;
    bool hasText = false;
    std::uint32_t parent = kNone;
    std::uint32_t firstChild = kNone;
    std::uint32_t nextSibling = kNone;
    std::uint32_t firstAttribute = 0;
    std::uint32_t attributeCount = 0;
  };
  struct Attribute {
    std::string_view name;
    std::string_view value;
  };

  std::vector<Element> elements;
  std::vector<Attribute> attributes;
};

// Parses a document in place (texts are decoded where they stand) into an XmlTree: the plain
// documents of the authoring tool, in UTF-8: elements, attributes, character data, CDATA
// sections and comments, XML declarations before the root. What it accepts reads exactly as the
// general parser reads it with DialogXml::kParseOptions (the first text of an element is what
// pugixml's child_value gives). Anything else (a document type, a processing instruction, an
// entity other than the five predefined ones and character references, another encoding, text
// outside the root, malformed markup) it refuses, and the caller parses the document with the
// general parser instead, which also reports faults properly.
class XmlTreeParser {
 public:
  // `text[size]` must be '\0'; the text is changed.
  XmlTreeParser(char* text, std::size_t size) : p_(text), begin_(text), end_(text + size) {}

  // The prolog and the root's start tag: the tree becomes the root alone. False: refused.
  bool OpenRoot(XmlTree& tree);
  // The next element directly inside the root, with everything in it, as tree.elements[1...]
  // (the root stays at 0, the previous child is dropped). False when the root has ended (then
  // call Finish) or on refusal.
  bool NextChild(XmlTree& tree);
  // Everything inside the root into the tree, then Finish.
  bool ReadAll(XmlTree& tree);
  // What follows the root: blank text and comments only, to the end.
  bool Finish();
  bool Refused() const { return refused_; }

 private:
  bool Content(XmlTree& tree, bool oneChild);
  // At '<' and a name: appends the element; false when refused.
  bool StartTag(XmlTree& tree, std::uint32_t parent, bool& selfClosing);
  bool EndTag(std::string_view name);
  bool Text(XmlTree::Element& element);
  bool CData(XmlTree::Element& element);
  bool Comment();
  bool Declaration();
  bool Refuse() {
    refused_ = true;
    return false;
  }

  char* p_;
  char* begin_;
  char* end_;
  bool refused_ = false;
  bool rootOpen_ = false;
  // The open elements, and the last child of each.
  std::vector<std::uint32_t> open_;
  std::vector<std::uint32_t> last_;
};

}  // namespace Core::Dialogs::Models
