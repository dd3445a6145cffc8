#pragma once

#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "engine/text/result.h"
#include "engine/text/xml_map.h"

namespace engine {

// XML documents in and out of mapped classes (see XmlMap). Reading drops
// everything before the first "<" (a byte-order mark, blank lines, stray
// text); every failure is a text naming the source and, for a bad value, the
// element and attribute. Writing gives UTF-8 without byte-order mark, a
// declaration naming utf-8, no namespace attributes and two-space indents.
class Xml {
 public:
  static std::string_view SkipToFirstTag(std::string_view text);

  // The parsed document, or a text naming the source, line and column.
  static Result<std::unique_ptr<pugi::xml_document>> Parse(std::string_view text,
                                                           std::string_view source);
  // Declaration naming utf-8, then the document's nodes, indented by two spaces.
  static std::string ToText(const pugi::xml_document& document);

  // The root element must be named `rootName`, or the class's own name when
  // `rootName` is empty.
  template <class T>
  static Result<T> Deserialize(std::string_view text, std::string_view source,
                               std::string_view rootName = {}) {
    auto document = Parse(text, source);
    if (!document) return Failure{document.Error()};
    std::string expected = RootNameOf<T>(rootName);
    pugi::xml_node root = (*document)->document_element();
    if (!expected.empty() && expected != root.name()) {
      return Failure{std::string(source) + ": the root element is '" + root.name() +
                     "', expected '" + expected + "'"};
    }
    T value{};
    if (Status status =
            XmlMap<T>::Instance().ReadInto(value, root, xml_detail::Where(source, root.name(), 1));
        !status) {
      return Failure{status.Error()};
    }
    return value;
  }

  template <class T>
  static std::string Serialize(const T& value, std::string_view rootName = {}) {
    std::string name = RootNameOf<T>(rootName);
    if (name.empty()) throw std::logic_error("Xml::Serialize needs a root element name");
    pugi::xml_document document;
    AddDeclaration(document);
    pugi::xml_node root = document.append_child(name.c_str());
    XmlMap<T>::Instance().WriteInto(value, root);
    return ToText(document);
  }

  template <class T>
  static Result<T> ReadFile(const std::filesystem::path& path, std::string_view rootName = {}) {
    auto text = ReadFileText(path);
    if (!text) return Failure{text.Error()};
    return Deserialize<T>(*text, path.string(), rootName);
  }

  template <class T>
  static Status WriteFile(const std::filesystem::path& path, const T& value,
                          std::string_view rootName = {}) {
    return WriteFileText(path, Serialize(value, rootName));
  }

 private:
  template <class T>
  static std::string RootNameOf(std::string_view rootName) {
    return rootName.empty() ? XmlMap<T>::Instance().Name() : std::string(rootName);
  }
  static void AddDeclaration(pugi::xml_document& document);
  static Result<std::string> ReadFileText(const std::filesystem::path& path);
  static Status WriteFileText(const std::filesystem::path& path, const std::string& text);
};

}  // namespace engine
