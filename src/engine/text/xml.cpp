/*
 * Parses XML text into a pugixml document and turns a document back into UTF-8 text, leaving file
 * access to Files. Parse cuts whatever precedes the first tag but reports error positions in the
 * uncut text.
 */
#include "engine/text/xml.h"

#include <algorithm>
#include <sstream>

#include "engine/resources/files.h"

namespace engine {

std::string_view Xml::SkipToFirstTag(std::string_view text) {
  auto start = text.find('<');
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

Result<std::unique_ptr<pugi::xml_document>> Xml::Parse(std::string_view text,
                                                       std::string_view source) {
  std::string_view body = SkipToFirstTag(text);
  if (body.empty()) return Failure{std::string(source) + ": no XML element found"};
  auto document = std::make_unique<pugi::xml_document>();
  // load_buffer parses its own copy, so the document stays valid after `text` is gone.
  pugi::xml_parse_result result =
      document->load_buffer(body.data(), body.size(), pugi::parse_default, pugi::encoding_utf8);
  // Must precede the general check, which would report this status as malformed XML with a
  // position.
  if (result.status == pugi::status_no_document_element) {
    return Failure{std::string(source) + ": no XML element found"};
  }
  if (!result) {
    // Line and column in the source as given, counting what was skipped.
    std::size_t offset = static_cast<std::size_t>(body.data() - text.data()) +
                         static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0));
    offset = std::min(offset, text.size());
    std::string_view before = text.substr(0, offset);
    auto line = 1 + std::count(before.begin(), before.end(), '\n');
    auto lineStart = before.rfind('\n');
    // Counts bytes from 1: with offset 5 and the last line break at 2, the line starts at 3 and
    // the column is 3.
    auto column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return Failure{std::string(source) + ": malformed XML at line " + std::to_string(line) +
                   ", column " + std::to_string(column) + ": " + result.description()};
  }
  if (!document->document_element()) {
    return Failure{std::string(source) + ": no XML element found"};
  }
  return document;
}

void Xml::AddDeclaration(pugi::xml_document& document) {
  pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
}

std::string Xml::ToText(const pugi::xml_document& document) {
  std::ostringstream stream;
  // A document from AddDeclaration brings its own declaration, while parse_default drops the one
  // it reads, so a parsed document gets this line. The no-declaration flag below stops pugixml
  // from adding another.
  if (document.first_child().type() != pugi::node_declaration) {
    stream << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  }
  document.save(stream, "  ", pugi::format_indent | pugi::format_no_declaration,
                pugi::encoding_utf8);
  return stream.str();
}

Result<std::string> Xml::ReadFileText(const std::filesystem::path& path) {
  return Files::ReadAllText(path);
}

Status Xml::WriteFileText(const std::filesystem::path& path, const std::string& text) {
  return Files::WriteAllTextAtomic(path, text);
}

}  // namespace engine
