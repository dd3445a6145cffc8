/*
 * Builds one error message, prefixed with its source, such as Versions.xml.
 */
#include "app/xml_converter.h"

namespace Core {

std::string XmlConverter::NoElementError(std::string_view source) {
  return std::string(source) + ": the text holds no XML element (no \"<\")";
}

}  // namespace Core
