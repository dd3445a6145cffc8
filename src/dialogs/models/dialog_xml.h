#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/models/dialog.h"
#include "engine/text/result.h"

namespace pugi {
class xml_node;
}

namespace Core::Dialogs::Models {

// The XML form of dialogs: one "Dialog" element per dialog, or a "Dialogs" document holding many.
// Read straight from the parsed tree (one pass over each element's children) because the whole
// library is read at every session start. Unknown elements and attributes are ignored; a missing
// one leaves its member at the default; a value that does not parse fails the dialog, naming
// where.
class DialogXml {
 public:
  // Options for parsing dialog documents: the defaults, with an element's text kept in the
  // element itself rather than in a child node (child_value reads either), which halves the
  // nodes the parser builds for a text-heavy library.
  static const unsigned int kParseOptions;

  // Text before the first "<" (a byte-order mark, blank lines) is skipped.
  static engine::Result<std::shared_ptr<Dialog>> Parse(std::string_view text,
                                                       std::string_view source);
  // One "Dialog" element of a parsed document.
  static engine::Result<std::shared_ptr<Dialog>> Read(const pugi::xml_node& element,
                                                      std::string_view source);
  // A name for a dialog element in error reports: its "Name", else its id, else its position.
  static std::string Describe(const pugi::xml_node& element, int position);

  // A document of its own, with an UTF-8 declaration.
  static std::string Write(const Dialog& dialog);
  // A "Dialogs" document holding the dialogs in order.
  static std::string WriteLibrary(const std::vector<std::shared_ptr<Dialog>>& dialogs);
};

}  // namespace Core::Dialogs::Models
