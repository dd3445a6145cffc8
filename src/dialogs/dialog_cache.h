#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/models/dialog.h"

namespace Core::Dialogs {
namespace Models {
class DialogStorage;
}

// The process-wide store of the session's dialogs: read once, links resolved, identifiers
// checked; then dialogs are looked up by name and nodes by reference. The Dialog objects are
// shared with every reader, never copied. Main thread only.
class DialogCache {
 public:
  using DialogList = std::vector<std::shared_ptr<Models::Dialog>>;

  static DialogList AllDialogs;
  // The whole "Dialogs" document downloaded at start; when empty, the dialogs come from the
  // built-in resources below "<module>/all_dialogs/".
  static std::string DialogsResource;

  // Replaces the store: reads every dialog, resolves links and validates identifiers. A dialog
  // that does not read is reported by name and left out; the others load. A Dialogs document
  // that is not one (cut short in the download, or another document) is reported and leaves the
  // store as it was.
  static void LoadAllDialogs();
  static void ResolveDialogs();
  static void ResolveLinks();
  // False, with the duplicates logged, when two dialogs share an id.
  static bool ValidateDialogs();

  // By Name, or by "<Id>_<Name>"; exact comparisons; the first in load order.
  static std::shared_ptr<Models::Dialog> GetDialog(std::string_view dialogName);
  static std::shared_ptr<Models::Dialog> GetDialog(std::int32_t id);
  // A node by reference "D<dialog id>F<node id>" (an "M" or "K" anywhere is ignored).
  static std::shared_ptr<Models::DialogNode> GetNodeFor(std::string_view nodeName);

  // Reads a "Dialogs" document into AllDialogs (appending, no resolution). Parsed as XML, so line
  // ends do not matter; when the document as a whole is not well-formed, each "<Dialog " piece is
  // read on its own so one broken dialog does not take the others with it. False, with an error
  // naming `source`, and nothing appended, when the document is cut short or is not a dialogs
  // document.
  static bool ReadLibraryDocument(std::string_view document, std::string_view source);

  // A library being loaded: its dialogs and their nodes as read (defined by the loader).
  struct Loaded;

 private:
  static bool ReadLibraryDocument(const std::string& document, std::string_view source,
                                  Models::DialogStorage& storage, Loaded& out);
  // True when tree links made a ring of nodes.
  static bool ResolveLoaded(Loaded& loaded);

  // Whether the library in AllDialogs may hold a ring of nodes.
  static bool ring_;
};

}  // namespace Core::Dialogs
