#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/models/dialog.h"

namespace Core::Dialogs {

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

  // Empties the store, reads every dialog, resolves links and validates identifiers. A dialog
  // that does not read is reported by name and left out; the others load.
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
  // read on its own so one broken dialog does not take the others with it. False when the document
  // was not well-formed.
  static bool ReadLibraryDocument(std::string_view document, std::string_view source);
};

}  // namespace Core::Dialogs
