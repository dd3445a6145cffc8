#include "dialogs/dialog_cache.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <unordered_map>

#include "app/js_mediator.h"
#include "dialogs/models/dialog_storage.h"
#include "dialogs/models/dialog_xml.h"
#include "dialogs/models/xml_tree.h"
#include "engine/core/debug.h"
#include "engine/resources/resources.h"

namespace Core::Dialogs {

DialogCache::DialogList DialogCache::AllDialogs;
std::string DialogCache::DialogsResource;

// A dialog read while loading, with its nodes as read.
struct DialogCache::Loaded {
  std::shared_ptr<Models::Dialog> dialog;
  Models::DialogXml::NodeOrder order;
};

namespace {

using Models::DialogStorage;
using Models::DialogXml;
using Models::XmlTree;
using Models::XmlTreeParser;

constexpr std::string_view kDialogsClose = "</Dialogs>";

void ReportUnreadable(std::string_view what, const std::string& error) {
  engine::Debug::LogError("Dialog " + std::string(what) +
                          " could not be read and is left out: " + error);
}

// The parsed trees of the loader, kept so each load does not grow its own.
XmlTree& ScratchTree() {
  static XmlTree tree;
  return tree;
}

// The next "<Dialog" start tag at or after `from` ("<Dialogs" does not count).
std::size_t FindDialogStart(std::string_view text, std::size_t from) {
  for (std::size_t at = text.find("<Dialog", from); at != std::string_view::npos;
       at = text.find("<Dialog", at + 1)) {
    const std::size_t after = at + 7;
    if (after < text.size() && (text[after] == ' ' || text[after] == '>' || text[after] == '\t' ||
                                text[after] == '\r' || text[after] == '\n' || text[after] == '/')) {
      return at;
    }
  }
  return std::string_view::npos;
}

// The name of a dialog that does not parse, found in its text.
std::string NameInText(std::string_view piece, int position) {
  const auto open = piece.find("<Name>");
  const auto close = open == std::string_view::npos ? open : piece.find("</Name>", open);
  if (close != std::string_view::npos && close > open + 6) {
    return "'" + std::string(piece.substr(open + 6, close - open - 6)) + "'";
  }
  return "number " + std::to_string(position);
}

// A download cut short ends before the closing tag of the document.
bool EndsWithDialogsClose(std::string_view document) {
  const auto last = document.find_last_not_of(" \t\r\n");
  return last != std::string_view::npos && document.substr(0, last + 1).ends_with(kDialogsClose);
}

// The node number of a reference "D<id>F<number>" to the dialog with that id, read as
// GetNodeFor reads it: every "D<id>" removed, then every "M", "K" and "F".
std::optional<std::int32_t> NodeNumber(std::string_view nodeName, std::int32_t dialogId) {
  const std::string prefix = "D" + std::to_string(dialogId);
  std::string rest(nodeName);
  for (auto at = rest.find(prefix); at != std::string::npos; at = rest.find(prefix, at)) {
    rest.erase(at, prefix.size());
  }
  std::erase_if(rest, [](char c) { return c == 'M' || c == 'K' || c == 'F'; });
  std::int32_t number = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
  if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
  return number;
}

void WarnNoMatch(std::int32_t dialogId, std::int32_t number) {
  engine::Debug::LogWarning("GetNodeFor/Found no match for dialog " + std::to_string(dialogId) +
                            " node " + std::to_string(number));
}

}  // namespace

namespace {

// Link resolution of a library just read, answered from what the reader noted: the nodes of
// each dialog in document order with their parents, and the dialogs by id. A dialog keeps
// those answers until a link changes its tree or the owner of one of its nodes; from then on
// it is asked the way Resolve() asks (walking its tree), so the outcome is the same.
class LoadedLinks final : public Models::Dialog::TreeLinks {
 public:
  using Loaded = std::vector<std::pair<std::shared_ptr<Models::Dialog>, DialogXml::NodeOrder*>>;

  explicit LoadedLinks(const Loaded& loaded) : loaded_(loaded), changed_(loaded.size(), false) {
    for (std::uint32_t slot = 0; slot < loaded_.size(); ++slot) {
      firstById_.emplace(loaded_[slot].first->Id, slot);
    }
  }

  void Resolve() {
    for (current_ = 0; current_ < loaded_.size(); ++current_) {
      loaded_[current_].first->Resolve(*this);
    }
  }

  std::span<Models::DialogNode* const> NodesOf(const Models::Dialog& dialog) override {
    if (changed_[current_]) return TreeLinks::NodesOf(dialog);
    return loaded_[current_].second->nodes;
  }

  std::shared_ptr<Models::DialogNode> FindNode(std::string_view reference) override {
    const std::uint32_t slot = FirstDialogNamedIn(reference);
    if (slot == kNone) return nullptr;
    const Models::Dialog& dialog = *loaded_[slot].first;
    const std::optional<std::int32_t> number = NodeNumber(reference, dialog.Id);
    if (!number) return nullptr;
    auto node = changed_[slot] ? dialog.GetNodeForId(*number, false) : NodeAsRead(slot, *number);
    if (!node) WarnNoMatch(dialog.Id, *number);
    return node;
  }

  Models::DialogNode* ParentOf(const Models::Dialog& dialog,
                               const Models::DialogNode& node) override {
    if (changed_[current_]) return TreeLinks::ParentOf(dialog, node);
    const DialogXml::NodeOrder& order = *loaded_[current_].second;
    const auto at = std::find(order.nodes.begin(), order.nodes.end(), &node);
    const std::uint32_t parent = order.parents[static_cast<std::size_t>(at - order.nodes.begin())];
    return parent == DialogXml::NodeOrder::kRoot ? nullptr : order.nodes[parent];
  }

  void OwnerChanged(const Models::DialogNode& node) override { MarkChanged(SlotOf(&node)); }

  void ListChanged(const Models::Dialog&, const Models::DialogNode* parent) override {
    MarkChanged(parent ? SlotOf(parent) : current_);
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // The first dialog in load order whose "D<id>F" occurs in the reference.
  std::uint32_t FirstDialogNamedIn(std::string_view reference) const {
    std::uint32_t best = kNone;
    for (std::size_t at = reference.find('D'); at != std::string_view::npos;
         at = reference.find('D', at + 1)) {
      std::size_t end = at + 1;
      if (end < reference.size() && reference[end] == '-') ++end;
      while (end < reference.size() && reference[end] >= '0' && reference[end] <= '9') ++end;
      if (end >= reference.size() || reference[end] != 'F') continue;
      const std::string_view digits = reference.substr(at + 1, end - at - 1);
      std::int32_t id = 0;
      auto [stop, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
      if (ec != std::errc() || stop != digits.data() + digits.size()) continue;
      // Only the way an id is written: "D012F" names no dialog 12.
      if (std::to_string(id) != digits) continue;
      if (auto found = firstById_.find(id); found != firstById_.end()) {
        best = std::min(best, found->second);
      }
    }
    return best;
  }

  // GetNodeForId(number, false) of a dialog whose tree is as read: its first node of that id in
  // document order.
  std::shared_ptr<Models::DialogNode> NodeAsRead(std::uint32_t slot, std::int32_t number) {
    const DialogXml::NodeOrder& order = *loaded_[slot].second;
    auto& index = byId_[slot];
    if (index.empty() && !order.nodes.empty()) {
      index.reserve(order.nodes.size());
      for (std::uint32_t i = 0; i < order.nodes.size(); ++i) {
        index.emplace_back(order.nodes[i]->Id, i);
      }
      std::sort(index.begin(), index.end());
    }
    const auto found = std::lower_bound(index.begin(), index.end(),
                                        std::pair<std::int32_t, std::uint32_t>(number, 0));
    if (found == index.end() || found->first != number) return nullptr;
    const Models::DialogNode* node = order.nodes[found->second];
    const std::uint32_t parent = order.parents[found->second];
    const Models::Dialog::NodeList& list = parent == DialogXml::NodeOrder::kRoot
                                               ? loaded_[slot].first->Roots
                                               : order.nodes[parent]->Children;
    for (const auto& candidate : list) {
      if (candidate.get() == node) return candidate;
    }
    return nullptr;
  }

  std::uint32_t SlotOf(const Models::DialogNode* node) {
    if (slots_.empty()) {
      for (std::uint32_t slot = 0; slot < loaded_.size(); ++slot) {
        for (const Models::DialogNode* n : loaded_[slot].second->nodes) slots_.emplace(n, slot);
      }
    }
    const auto found = slots_.find(node);
    return found == slots_.end() ? kNone : found->second;
  }

  void MarkChanged(std::uint32_t slot) {
    if (slot != kNone) changed_[slot] = true;
  }

  const Loaded& loaded_;
  std::vector<bool> changed_;
  std::uint32_t current_ = 0;
  std::unordered_map<std::int32_t, std::uint32_t> firstById_;
  std::unordered_map<std::uint32_t, std::vector<std::pair<std::int32_t, std::uint32_t>>> byId_;
  std::unordered_map<const Models::DialogNode*, std::uint32_t> slots_;
};

// Appends a dialog that read; reports one that did not under `what`.
template <class Out>
void Keep(engine::Result<std::shared_ptr<Models::Dialog>> dialog, std::string_view what,
          DialogXml::NodeOrder&& order, Out& out) {
  if (dialog) {
    out.push_back({std::move(dialog).Value(), std::move(order)});
  } else {
    ReportUnreadable(what, dialog.Error());
  }
}

// Piecewise recovery for a library document that is not well-formed as a whole.
template <class Out>
void ReadPieces(std::string_view document, std::string_view source,
                const std::shared_ptr<DialogStorage>& storage, Out& out) {
  int position = 0;
  for (std::size_t start = FindDialogStart(document, 0); start != std::string_view::npos;) {
    const std::size_t next = FindDialogStart(document, start + 1);
    std::string_view piece = document.substr(
        start, next == std::string_view::npos ? std::string_view::npos : next - start);
    if (const auto close = piece.rfind(kDialogsClose); close != std::string_view::npos) {
      piece = piece.substr(0, close);
    }
    ++position;
    auto parsed = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result =
        parsed->load_buffer(piece.data(), piece.size(), DialogXml::kParseOptions);
    pugi::xml_node element = parsed->document_element();
    const std::string what =
        result ? DialogXml::Describe(element, position) : NameInText(piece, position);
    if (!result) {
      ReportUnreadable(what, std::string(source) + ": " + result.description());
    } else {
      storage->Keep(parsed);
      DialogXml::NodeOrder order;
      Keep(DialogXml::Read(element, source, storage, &order), what, std::move(order), out);
    }
    start = next;
  }
}

// The plain form of a library document, parsed in place. Nothing when the parser refused it;
// otherwise whether it is a library document at all.
template <class Out>
std::optional<bool> ReadInPlace(std::string_view document, std::string_view source,
                                const std::shared_ptr<DialogStorage>& storage, Out& out) {
  XmlTree& tree = ScratchTree();
  XmlTreeParser parser(storage->CopyText(document), document.size());
  if (!parser.OpenRoot(tree)) return std::nullopt;
  const std::string root(tree.elements.front().name);
  if (root == "Dialogs") {
    // Reports wait until the whole document has parsed: a refusal further on starts again.
    struct Read {
      engine::Result<std::shared_ptr<Models::Dialog>> dialog;
      std::string what;
      DialogXml::NodeOrder order;
    };
    std::vector<Read> read;
    int position = 0;
    while (parser.NextChild(tree)) {
      if (tree.elements[1].name != "Dialog") continue;
      DialogXml::NodeOrder order;
      auto dialog = DialogXml::Read(tree, 1, source, storage, &order);
      read.push_back(
          {std::move(dialog), DialogXml::Describe(tree, 1, ++position), std::move(order)});
    }
    if (parser.Refused() || !parser.Finish()) return std::nullopt;
    for (auto& r : read) Keep(std::move(r.dialog), r.what, std::move(r.order), out);
    return true;
  }
  if (!parser.ReadAll(tree)) return std::nullopt;
  if (root == "Dialog") {
    DialogXml::NodeOrder order;
    auto dialog = DialogXml::Read(tree, 0, source, storage, &order);
    Keep(std::move(dialog), DialogXml::Describe(tree, 0, 1), std::move(order), out);
    return true;
  }
  engine::Debug::LogError(std::string(source) + ": root element is '" + root +
                          "', not 'Dialogs'; no dialogs read, the library is left as it was");
  return false;
}

}  // namespace

bool DialogCache::ReadLibraryDocument(std::string_view document, std::string_view source) {
  std::vector<Loaded> loaded;
  if (!ReadLibraryDocument(document, source, std::make_shared<DialogStorage>(), loaded)) {
    return false;
  }
  for (auto& l : loaded) AllDialogs.push_back(std::move(l.dialog));
  return true;
}

bool DialogCache::ReadLibraryDocument(std::string_view document, std::string_view source,
                                      const std::shared_ptr<Models::DialogStorage>& storage,
                                      std::vector<Loaded>& out) {
  if (const auto plain = ReadInPlace(document, source, storage, out)) return *plain;

  auto parsed = std::make_shared<pugi::xml_document>();
  const pugi::xml_parse_result result =
      parsed->load_buffer(document.data(), document.size(), DialogXml::kParseOptions);
  if (!result) {
    const std::string fault =
        std::string(result.description()) + " at offset " + std::to_string(result.offset);
    if (!EndsWithDialogsClose(document)) {
      engine::Debug::LogError(std::string(source) + " is damaged: it ends before \"" +
                              std::string(kDialogsClose) + "\" (" + fault +
                              "); none of its dialogs is read, the library is left as it was");
      return false;
    }
    engine::Debug::LogWarning(std::string(source) + " is not well-formed (" + fault +
                              "); reading its dialogs one by one");
    ReadPieces(document, source, storage, out);
    return true;
  }
  storage->Keep(parsed);
  pugi::xml_node root = parsed->document_element();
  if (std::string_view(root.name()) == "Dialog") {
    DialogXml::NodeOrder order;
    Keep(DialogXml::Read(root, source, storage, &order), DialogXml::Describe(root, 1),
         std::move(order), out);
    return true;
  }
  if (std::string_view(root.name()) != "Dialogs") {
    engine::Debug::LogError(std::string(source) + ": root element is '" + root.name() +
                            "', not 'Dialogs'; no dialogs read, the library is left as it was");
    return false;
  }
  int position = 0;
  for (pugi::xml_node element : root.children("Dialog")) {
    ++position;
    DialogXml::NodeOrder order;
    Keep(DialogXml::Read(element, source, storage, &order), DialogXml::Describe(element, position),
         std::move(order), out);
  }
  return true;
}

void DialogCache::LoadAllDialogs() {
  const auto storage = std::make_shared<DialogStorage>();
  std::vector<Loaded> loaded;
  if (DialogsResource.empty()) {
    const std::string folder = JSMediator::ModuleName() + "/all_dialogs/";
    const auto resources = engine::Resources::LoadAllTexts(folder);
    // An informational line: a normal start is not an error.
    engine::Debug::Log("Path: " + JSMediator::ModuleName() +
                       "/all_dialogs/   Count: " + std::to_string(resources.size()));
    for (const auto& resource : resources) {
      DialogXml::NodeOrder order;
      auto dialog = DialogXml::Parse(resource.text, resource.path, storage, &order);
      Keep(std::move(dialog), "document " + resource.path, std::move(order), loaded);
    }
  } else if (!ReadLibraryDocument(DialogsResource, "Dialogs document", storage, loaded)) {
    return;
  }
  DialogList dialogs;
  dialogs.reserve(loaded.size());
  for (const auto& l : loaded) dialogs.push_back(l.dialog);
  // The previous library goes once the new one stands.
  const DialogList previous = std::exchange(AllDialogs, std::move(dialogs));
  ResolveLoaded(loaded);
  if (!ValidateDialogs()) {
    engine::Debug::LogError("VALIDATION OF DIALOGS FAILED, FIND THE ERRORS ABOVE");
  }
}

void DialogCache::ResolveLoaded(std::vector<Loaded>& loaded) {
  LoadedLinks::Loaded dialogs;
  dialogs.reserve(loaded.size());
  for (auto& l : loaded) {
    for (Models::DialogNode* node : l.order.nodes) node->Dialog = l.dialog;
    dialogs.emplace_back(l.dialog, &l.order);
  }
  LoadedLinks links(dialogs);
  links.Resolve();
}

void DialogCache::ResolveDialogs() {
  for (const auto& dialog : AllDialogs) {
    for (const auto& node : dialog->GetAllNodes()) node->Dialog = dialog;
  }
  ResolveLinks();
}

void DialogCache::ResolveLinks() {
  // A copy: resolution must not be disturbed by a reload from inside a log listener.
  const DialogList dialogs = AllDialogs;
  for (const auto& dialog : dialogs) dialog->Resolve();
}

bool DialogCache::ValidateDialogs() {
  std::vector<std::int32_t> order;
  std::map<std::int32_t, std::vector<const Models::Dialog*>> groups;
  for (const auto& dialog : AllDialogs) {
    auto& group = groups[dialog->Id];
    if (group.empty()) order.push_back(dialog->Id);
    group.push_back(dialog.get());
  }
  std::string report = "Duplicate ID's";
  bool duplicates = false;
  for (std::int32_t id : order) {
    const auto& group = groups[id];
    if (group.size() < 2) continue;
    duplicates = true;
    report += "\nId: " + std::to_string(id) + ", Files:";
    for (const Models::Dialog* dialog : group) report += "\n  " + dialog->Name;
  }
  if (!duplicates) return true;
  engine::Debug::LogError(std::string(Models::Dialog::kFullName) + ":Duplicates detected!");
  engine::Debug::LogError(report);
  return false;
}

std::shared_ptr<Models::Dialog> DialogCache::GetDialog(std::string_view dialogName) {
  for (const auto& dialog : AllDialogs) {
    if (dialog->Name == dialogName) return dialog;
    const std::string prefix = std::to_string(dialog->Id) + "_";
    if (dialogName.size() == prefix.size() + dialog->Name.size() &&
        dialogName.starts_with(prefix) && dialogName.substr(prefix.size()) == dialog->Name) {
      return dialog;
    }
  }
  return nullptr;
}

std::shared_ptr<Models::Dialog> DialogCache::GetDialog(std::int32_t id) {
  for (const auto& dialog : AllDialogs) {
    if (dialog->Id == id) return dialog;
  }
  return nullptr;
}

std::shared_ptr<Models::DialogNode> DialogCache::GetNodeFor(std::string_view nodeName) {
  for (const auto& dialog : AllDialogs) {
    // "D<id>F" built without allocating: this runs once per link per dialog at every load.
    char marker[16] = {'D'};
    auto [idEnd, idError] = std::to_chars(marker + 1, marker + sizeof marker - 1, dialog->Id);
    if (idError != std::errc()) continue;
    *idEnd = 'F';
    const std::string_view withF(marker, static_cast<std::size_t>(idEnd + 1 - marker));
    if (nodeName.find(withF) == std::string_view::npos) continue;
    const std::optional<std::int32_t> number = NodeNumber(nodeName, dialog->Id);
    if (!number) return nullptr;
    if (auto node = dialog->GetNodeForId(*number, false)) return node;
    WarnNoMatch(dialog->Id, *number);
    return nullptr;
  }
  return nullptr;
}

}  // namespace Core::Dialogs
