#pragma once

#include <cstdint>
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

class DialogStorage;
class XmlStream;

// The XML form of dialogs: one "Dialog" element per dialog, or a "Dialogs" document holding many.
// Read in one pass over each element's children because the whole library is read at every
// session start; plain documents are read as XmlStream parses them, others from pugixml's tree,
// by the same reader. Unknown elements and attributes are ignored; a missing one leaves its member
// at the default; a value that does not parse fails the dialog, naming where. The texts of the
// model are copied into the storage.
class DialogXml {
 public:
  // Options for parsing dialog documents: the defaults, with an element's text kept in the
  // element itself rather than in a child node (child_value reads either), which halves the
  // nodes the parser builds for a text-heavy library.
  static const unsigned int kParseOptions;

  // The nodes of the dialogs read, each dialog's as its document lists them (pre-order), each
  // node with the position of its parent in the same list: what the library's loader resolves
  // links from. A reading appends the nodes of its dialog, or nothing when it fails. Valid while
  // the dialogs' trees hold the nodes.
  struct NodeOrder {
    static constexpr std::uint32_t kRoot = 0xFFFFFFFFu;
    std::vector<DialogNode*> nodes;
    std::vector<std::uint32_t> parents;

    std::size_t size() const { return nodes.size(); }
    void Truncate(std::size_t size) {
      nodes.resize(size);
      parents.resize(size);
    }
  };

  // Text before the first "<" (a byte-order mark, blank lines) is skipped.
  static engine::Result<std::shared_ptr<Dialog>> Parse(std::string_view text,
                                                       std::string_view source);
  // The same, in the storage of a library; `order`, when given, gets the nodes as read.
  static engine::Result<std::shared_ptr<Dialog>> Parse(std::string_view text,
                                                       std::string_view source,
                                                       DialogStorage& storage, NodeOrder* order);
  // One "Dialog" element of a parsed document, its texts copied into `storage`.
  static engine::Result<std::shared_ptr<Dialog>> Read(const pugi::xml_node& element,
                                                      std::string_view source,
                                                      DialogStorage& storage, NodeOrder* order);
  // The "Dialog" element that `stream` is reading, its texts copied into `storage`. Fails too
  // when the stream refuses the document, which must then be read with the general parser.
  static engine::Result<std::shared_ptr<Dialog>> Read(XmlStream& stream, std::string_view source,
                                                      DialogStorage& storage, NodeOrder* order);
  // A name for a dialog element in error reports: its "Name", else its id, else its position.
  static std::string Describe(const pugi::xml_node& element, int position);

  // A document of its own, with an UTF-8 declaration.
  static std::string Write(const Dialog& dialog);
  // A "Dialogs" document holding the dialogs in order.
  static std::string WriteLibrary(const std::vector<std::shared_ptr<Dialog>>& dialogs);
};

}  // namespace Core::Dialogs::Models
