#include "dialogs/dialog_cache.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <pugixml.hpp>
#include <span>

#include "app/js_mediator.h"
#include "dialogs/models/dialog_storage.h"
#include "dialogs/models/dialog_xml.h"
#include "dialogs/models/xml_stream.h"
#include "engine/core/debug.h"
#include "engine/resources/resources.h"

namespace Core::Dialogs {

DialogCache::DialogList DialogCache::AllDialogs;
std::string DialogCache::DialogsResource;
bool DialogCache::ring_ = false;

// The dialogs read while loading, with their nodes as read: dialog i's nodes are
// order.nodes[ranges[i].first, ranges[i].second).
struct DialogCache::Loaded {
  DialogList dialogs;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  Models::DialogXml::NodeOrder order;

  std::size_t size() const { return dialogs.size(); }
  std::span<Models::DialogNode* const> NodesOf(std::size_t slot) const {
    return std::span<Models::DialogNode* const>(order.nodes)
        .subspan(ranges[slot].first, ranges[slot].second - ranges[slot].first);
  }
  // Drops the dialogs read from `dialogs` on and their nodes.
  void Truncate(std::size_t dialogCount) {
    if (dialogCount < ranges.size()) order.Truncate(ranges[dialogCount].first);
    dialogs.resize(dialogCount);
    ranges.resize(dialogCount);
  }
};

namespace {

using Models::DialogStorage;
using Models::DialogXml;
using Models::XmlStream;

constexpr std::string_view kDialogsClose = "</Dialogs>";

void ReportUnreadable(std::string_view what, const std::string& error) {
  engine::Debug::LogError("Dialog " + std::string(what) +
                          " could not be read and is left out: " + error);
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
  using Loaded = DialogCache::Loaded;

  explicit LoadedLinks(const Loaded& loaded)
      : loaded_(loaded), changed_(loaded.size(), false), byId_(loaded.size()) {
    ids_.reserve(loaded_.size());
    for (std::uint32_t slot = 0; slot < loaded_.size(); ++slot) {
      ids_.emplace_back(loaded_.dialogs[slot]->Id, slot);
    }
    // By id, and for each id the first in load order first.
    std::sort(ids_.begin(), ids_.end());
  }

  void Resolve() {
    for (current_ = 0; current_ < loaded_.size(); ++current_) {
      loaded_.dialogs[current_]->Resolve(*this);
    }
  }

  std::span<Models::DialogNode* const> NodesOf(const Models::Dialog& dialog) override {
    if (changed_[current_]) return TreeLinks::NodesOf(dialog);
    return loaded_.NodesOf(current_);
  }

  std::shared_ptr<Models::DialogNode> FindNode(std::string_view reference) override {
    const std::uint32_t slot = FirstDialogNamedIn(reference);
    if (slot == kNone) return nullptr;
    const Models::Dialog& dialog = *loaded_.dialogs[slot];
    const std::optional<std::int32_t> number = NodeNumber(reference, dialog.Id);
    if (!number) return nullptr;
    auto node = changed_[slot] ? dialog.GetNodeForId(*number, false) : NodeAsRead(slot, *number);
    if (!node) WarnNoMatch(dialog.Id, *number);
    return node;
  }

  Models::DialogNode* ParentOf(const Models::Dialog& dialog,
                               const Models::DialogNode& node) override {
    walked_ = changed_[current_];
    if (walked_) return TreeLinks::ParentOf(dialog, node);
    const DialogXml::NodeOrder& order = loaded_.order;
    const auto nodes = loaded_.NodesOf(current_);
    const auto at = std::find(nodes.begin(), nodes.end(), &node);
    const std::uint32_t parent =
        order
            .parents[loaded_.ranges[current_].first + static_cast<std::size_t>(at - nodes.begin())];
    return parent == DialogXml::NodeOrder::kRoot ? nullptr : order.nodes[parent];
  }

  void OwnerChanged(const Models::DialogNode& node) override { MarkChanged(SlotOf(&node)); }

  void ListChanged(const Models::Dialog&, const Models::DialogNode* parent) override {
    // The node grafted last closes a ring when the parent can be reached from it.
    if (parent && !ring_) ring_ = Reaches(*parent->Children.back(), *parent);
    // A parent found in the order read is a node of the dialog being resolved.
    MarkChanged(parent && walked_ ? SlotOf(parent) : current_);
  }

  // Whether tree links made a ring of nodes.
  bool Ring() const { return ring_; }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  using Entry = std::pair<std::int32_t, std::uint32_t>;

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
      const auto found = std::lower_bound(ids_.begin(), ids_.end(), Entry(id, 0));
      if (found != ids_.end() && found->first == id) best = std::min(best, found->second);
    }
    return best;
  }

  // GetNodeForId(number, false) of a dialog whose tree is as read: its first node of that id in
  // document order.
  std::shared_ptr<Models::DialogNode> NodeAsRead(std::uint32_t slot, std::int32_t number) {
    const DialogXml::NodeOrder& order = loaded_.order;
    const auto [begin, end] = loaded_.ranges[slot];
    auto& index = byId_[slot];
    if (index.empty() && begin != end) {
      index.reserve(end - begin);
      for (std::uint32_t i = begin; i < end; ++i) index.emplace_back(order.nodes[i]->Id, i);
      std::sort(index.begin(), index.end());
    }
    const auto found = std::lower_bound(index.begin(), index.end(), Entry(number, 0));
    if (found == index.end() || found->first != number) return nullptr;
    const Models::DialogNode* node = order.nodes[found->second];
    const std::uint32_t parent = order.parents[found->second];
    const Models::Dialog::NodeList& list = parent == DialogXml::NodeOrder::kRoot
                                               ? loaded_.dialogs[slot]->Roots
                                               : order.nodes[parent]->Children;
    for (const auto& candidate : list) {
      if (candidate.get() == node) return candidate;
    }
    return nullptr;
  }

  std::uint32_t SlotOf(const Models::DialogNode* node) {
    if (slots_.empty()) {
      for (std::uint32_t slot = 0; slot < loaded_.size(); ++slot) {
        for (const Models::DialogNode* n : loaded_.NodesOf(slot)) slots_.emplace_back(n, slot);
      }
      std::sort(slots_.begin(), slots_.end());
    }
    const auto found = std::lower_bound(
        slots_.begin(), slots_.end(), std::pair<const Models::DialogNode*, std::uint32_t>(node, 0));
    return found == slots_.end() || found->first != node ? kNone : found->second;
  }

  static bool Reaches(const Models::DialogNode& from, const Models::DialogNode& to) {
    std::vector<const Models::DialogNode*> stack{&from};
    std::vector<const Models::DialogNode*> seen;
    while (!stack.empty()) {
      const Models::DialogNode* node = stack.back();
      stack.pop_back();
      if (node == &to) return true;
      if (std::find(seen.begin(), seen.end(), node) != seen.end()) continue;
      seen.push_back(node);
      for (const auto& child : node->Children) {
        if (child) stack.push_back(child.get());
      }
    }
    return false;
  }

  void MarkChanged(std::uint32_t slot) {
    if (slot != kNone) changed_[slot] = true;
  }

  const Loaded& loaded_;
  std::vector<bool> changed_;
  std::uint32_t current_ = 0;
  // Whether the last parent was found by walking the tree.
  bool walked_ = false;
  bool ring_ = false;
  // (dialog id, slot), sorted.
  std::vector<Entry> ids_;
  // For each slot looked into: (node id, position read), sorted.
  std::vector<std::vector<Entry>> byId_;
  // Every node read, with its slot; made when a link first changes an owner.
  std::vector<std::pair<const Models::DialogNode*, std::uint32_t>> slots_;
};

// Drops a library that was replaced. Tree links can make nodes hold each other in a ring (a
// conversation that loops back), which would keep them, and the storage they live in, for
// good; when nothing outside the library holds any of them, the rings are cut so it all goes.
void Release(DialogCache::DialogList&& dialogs, bool ring) {
  if (!ring) return;
  std::vector<std::shared_ptr<Models::DialogNode>> nodes;
  for (const auto& dialog : dialogs) {
    if (dialog.use_count() > 1) return;
    for (auto& node : dialog->GetAllNodes()) nodes.push_back(std::move(node));
  }
  std::sort(nodes.begin(), nodes.end());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  // How often the library itself holds each node.
  std::vector<const Models::DialogNode*> held;
  for (const auto& dialog : dialogs) {
    for (const auto& root : dialog->Roots) held.push_back(root.get());
  }
  for (const auto& node : nodes) {
    for (const auto& child : node->Children) held.push_back(child.get());
  }
  std::sort(held.begin(), held.end());
  for (const auto& node : nodes) {
    const auto [first, last] = std::equal_range(held.begin(), held.end(), node.get());
    // One more for the list here.
    if (node.use_count() != (last - first) + 1) return;
  }
  for (const auto& node : nodes) node->Children.clear();
}

// Appends a dialog that read, whose nodes were the last appended to the order; reports one that
// did not under `what`.
void Keep(engine::Result<std::shared_ptr<Models::Dialog>> dialog, std::string_view what,
          std::size_t firstNode, DialogCache::Loaded& out) {
  if (dialog) {
    out.dialogs.push_back(std::move(dialog).Value());
    out.ranges.emplace_back(static_cast<std::uint32_t>(firstNode),
                            static_cast<std::uint32_t>(out.order.size()));
  } else {
    ReportUnreadable(what, dialog.Error());
  }
}

// Piecewise recovery for a library document that is not well-formed as a whole.
void ReadPieces(std::string_view document, std::string_view source, DialogStorage& storage,
                DialogCache::Loaded& out) {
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
      const std::size_t first = out.order.size();
      Keep(DialogXml::Read(element, source, storage, &out.order), what, first, out);
    }
    start = next;
  }
}

// The plain form of a library document, read as XmlStream parses it. Nothing, and nothing
// added, when the parser refused it or when a dialog did not read (the general parser then
// reads the document again, to report it as usual); otherwise whether it is a library document.
std::optional<bool> ReadInPlace(const std::string& document, std::string_view source,
                                DialogStorage& storage, DialogCache::Loaded& out) {
  const std::size_t before = out.size();
  // A small document is copied whole, so its texts need no copies of their own; a large one is
  // read where it stands, which spares copying and touching memory for its blanks and markup.
  constexpr std::size_t kCopiedWhole = 1 << 20;
  const bool whole = document.size() <= kCopiedWhole;
  XmlStream stream(whole ? storage.CopyDocument(document) : document.data(), document.size(),
                   whole);
  if (!stream.OpenRoot()) return std::nullopt;
  const std::string root(stream.NameAt(0));
  bool failed = false;
  auto read = [&] {
    const std::size_t first = out.order.size();
    auto dialog = DialogXml::Read(stream, source, storage, &out.order);
    if (dialog) {
      Keep(std::move(dialog), {}, first, out);
    } else {
      failed = true;
    }
  };
  if (root == "Dialogs") {
    stream.Children([&] {
      if (!failed && stream.NameAt(1) == "Dialog") read();
    });
  } else if (root == "Dialog") {
    read();
  }
  if (failed || !stream.Finish()) {
    out.Truncate(before);
    return std::nullopt;
  }
  if (root == "Dialogs" || root == "Dialog") return true;
  engine::Debug::LogError(std::string(source) + ": root element is '" + root +
                          "', not 'Dialogs'; no dialogs read, the library is left as it was");
  return false;
}

}  // namespace

bool DialogCache::ReadLibraryDocument(std::string_view document, std::string_view source) {
  Loaded loaded;
  const DialogStorage::Ref storage = DialogStorage::Create();
  if (!ReadLibraryDocument(std::string(document), source, *storage, loaded)) return false;
  AllDialogs.insert(AllDialogs.end(), loaded.dialogs.begin(), loaded.dialogs.end());
  return true;
}

bool DialogCache::ReadLibraryDocument(const std::string& document, std::string_view source,
                                      Models::DialogStorage& storage, Loaded& out) {
  // Room for the dialogs, nodes and texts a document of this size holds, so little grows.
  storage.Reserve(document.size() / 2);
  out.dialogs.reserve(out.size() + document.size() / 2048 + 1);
  out.ranges.reserve(out.dialogs.capacity());
  out.order.nodes.reserve(out.order.size() + document.size() / 256 + 1);
  out.order.parents.reserve(out.order.nodes.capacity());
  if (const auto plain = ReadInPlace(document, source, storage, out)) return *plain;

  auto parsed = std::make_shared<pugi::xml_document>();
  const pugi::xml_parse_result result =
      parsed->load_buffer(document.data(), document.size(), DialogXml::kParseOptions);
  if (!result) {
    const std::string fault =
        std::string(result.description()) + " at offset " + std::to_string(result.offset);
    if (!EndsWithDialogsClose(document)) {
      engine::Debug::LogError(
          std::string(source) + " is damaged; the " + std::to_string(AllDialogs.size()) +
          " dialogs loaded before are kept: it ends before \"" + std::string(kDialogsClose) +
          "\" (" + fault + "); none of its dialogs is read, the library is left as it was");
      return false;
    }
    engine::Debug::LogWarning(std::string(source) + " is not well-formed (" + fault +
                              "); reading its dialogs one by one");
    ReadPieces(document, source, storage, out);
    return true;
  }
  pugi::xml_node root = parsed->document_element();
  if (std::string_view(root.name()) == "Dialog") {
    const std::size_t first = out.order.size();
    Keep(DialogXml::Read(root, source, storage, &out.order), DialogXml::Describe(root, 1), first,
         out);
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
    const std::size_t first = out.order.size();
    Keep(DialogXml::Read(element, source, storage, &out.order),
         DialogXml::Describe(element, position), first, out);
  }
  return true;
}

void DialogCache::LoadAllDialogs() {
  const DialogStorage::Ref storage = DialogStorage::Create();
  Loaded loaded;
  if (DialogsResource.empty()) {
    const std::string folder = JSMediator::ModuleName() + "/all_dialogs/";
    const auto resources = engine::Resources::LoadAllTexts(folder);
    // An informational line: a normal start is not an error.
    engine::Debug::Log("Path: " + JSMediator::ModuleName() +
                       "/all_dialogs/   Count: " + std::to_string(resources.size()));
    for (const auto& resource : resources) {
      const std::size_t first = loaded.order.size();
      auto dialog = DialogXml::Parse(resource.text, resource.path, *storage, &loaded.order);
      Keep(std::move(dialog), "document " + resource.path, first, loaded);
    }
  } else if (!ReadLibraryDocument(DialogsResource, "Dialogs document", *storage, loaded)) {
    return;
  }
  // The previous library goes once the new one stands.
  DialogList previous = std::exchange(AllDialogs, loaded.dialogs);
  const bool previousRing = std::exchange(ring_, ResolveLoaded(loaded));
  if (!ValidateDialogs()) {
    engine::Debug::LogError("VALIDATION OF DIALOGS FAILED, FIND THE ERRORS ABOVE");
  }
  Release(std::move(previous), previousRing);
  // A library loaded here is in one storage, which its dialogs' lists name: its objects are let
  // go of in one step. (Dialogs from elsewhere go one by one, as ever.)
  if (!previous.empty()) {
    if (DialogStorage* storage = previous.front()->NPCs.get_allocator().Storage()) {
      const DialogStorage::Debit debit(*storage);
      previous.clear();
    }
  }
}

bool DialogCache::ResolveLoaded(Loaded& loaded) {
  for (std::size_t slot = 0; slot < loaded.size(); ++slot) {
    for (Models::DialogNode* node : loaded.NodesOf(slot)) node->Dialog = loaded.dialogs[slot];
  }
  LoadedLinks links(loaded);
  links.Resolve();
  return links.Ring();
}

void DialogCache::ResolveDialogs() {
  // Not known here whether tree links made a ring: when the library is replaced, it is looked.
  ring_ = true;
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
  // (id, load position), sorted: each id's dialogs together, in load order.
  std::vector<std::pair<std::int32_t, std::size_t>> byId;
  byId.reserve(AllDialogs.size());
  for (std::size_t i = 0; i < AllDialogs.size(); ++i) byId.emplace_back(AllDialogs[i]->Id, i);
  std::sort(byId.begin(), byId.end());
  // Each duplicated id as (load position of its first dialog, its first entry in byId).
  std::vector<std::pair<std::size_t, std::size_t>> duplicated;
  for (std::size_t i = 0; i + 1 < byId.size(); ++i) {
    if (byId[i].first == byId[i + 1].first && (i == 0 || byId[i - 1].first != byId[i].first)) {
      duplicated.emplace_back(byId[i].second, i);
    }
  }
  if (duplicated.empty()) return true;
  // Reported in order of first appearance.
  std::sort(duplicated.begin(), duplicated.end());
  std::string report = "Duplicate ID's";
  for (const auto& [position, first] : duplicated) {
    const std::int32_t id = byId[first].first;
    report += "\nId: " + std::to_string(id) + ", Files:";
    for (std::size_t i = first; i < byId.size() && byId[i].first == id; ++i) {
      report += "\n  " + AllDialogs[byId[i].second]->Name;
    }
  }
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
