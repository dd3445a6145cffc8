#pragma once

#include <string>
#include <string_view>

#include "engine/text/result.h"
#include "engine/text/xml.h"

namespace Core {

// Plain model classes to XML text and back through the mapped XML serializer (engine::XmlMap).
// Output is UTF-8 without byte-order mark, with a declaration naming UTF-8 and no namespace
// attributes. Bad documents come back as a failed result naming `source`, never as a crash.
class XmlConverter {
 public:
  // Everything before the first "<" (a byte-order mark, blank lines) is dropped; a text without
  // any "<" fails before the serializer sees it. The root element must be `rootName`, or the
  // class's mapped name when that is empty.
  template <class T>
  static engine::Result<T> Deserialize(std::string_view xmlDataString,
                                       std::string_view source = "XML text",
                                       std::string_view rootName = {}) {
    if (!HasElement(xmlDataString)) return engine::Failure{NoElementError(source)};
    return engine::Xml::Deserialize<T>(engine::Xml::SkipToFirstTag(xmlDataString), source,
                                       rootName);
  }

  template <class T>
  static std::string Serialize(const T& instance, std::string_view rootName = {}) {
    return engine::Xml::Serialize(instance, rootName);
  }

  // The error of a text without any element, for readers that share these rules.
  static std::string NoElementError(std::string_view source);

 private:
  static bool HasElement(std::string_view text) { return text.find('<') != std::string_view::npos; }
};

}  // namespace Core
