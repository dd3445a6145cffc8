#include "dialogs/dialog_cache.h"

#include <charconv>
#include <map>
#include <pugixml.hpp>

#include "app/js_mediator.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/core/debug.h"
#include "engine/resources/resources.h"

namespace Core::Dialogs {

DialogCache::DialogList DialogCache::AllDialogs;
std::string DialogCache::DialogsResource;

namespace {

constexpr std::string_view kDialogsClose = "</Dialogs>";

void ReportUnreadable(std::string_view what, const std::string& error) {
  engine::Debug::LogError("Dialog " + std::string(what) +
                          " could not be read and is left out: " + error);
}

// Appends a dialog that read; reports one that did not under `what`.
void Keep(engine::Result<std::shared_ptr<Models::Dialog>> dialog, std::string_view what,
          std::vector<std::shared_ptr<Models::Dialog>>& out) {
  if (dialog) {
    out.push_back(std::move(dialog).Value());
  } else {
    ReportUnreadable(what, dialog.Error());
  }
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

// Piecewise recovery for a library document that is not well-formed as a whole.
void ReadPieces(std::string_view document, std::string_view source,
                std::vector<std::shared_ptr<Models::Dialog>>& out) {
  int position = 0;
  for (std::size_t start = FindDialogStart(document, 0); start != std::string_view::npos;) {
    const std::size_t next = FindDialogStart(document, start + 1);
    std::string_view piece = document.substr(
        start, next == std::string_view::npos ? std::string_view::npos : next - start);
    if (const auto close = piece.rfind(kDialogsClose); close != std::string_view::npos) {
      piece = piece.substr(0, close);
    }
    ++position;
    pugi::xml_document parsed;
    const pugi::xml_parse_result result =
        parsed.load_buffer(piece.data(), piece.size(), Models::DialogXml::kParseOptions);
    pugi::xml_node element = parsed.document_element();
    const std::string what =
        result ? Models::DialogXml::Describe(element, position) : NameInText(piece, position);
    if (!result) {
      ReportUnreadable(what, std::string(source) + ": " + result.description());
    } else {
      Keep(Models::DialogXml::Read(element, source), what, out);
    }
    start = next;
  }
}

}  // namespace

bool DialogCache::ReadLibraryDocument(std::string_view document, std::string_view source) {
  pugi::xml_document parsed;
  const pugi::xml_parse_result result =
      parsed.load_buffer(document.data(), document.size(), Models::DialogXml::kParseOptions);
  if (!result) {
    engine::Debug::LogWarning(std::string(source) + " is not well-formed (" + result.description() +
                              " at offset " + std::to_string(result.offset) +
                              "); reading its dialogs one by one");
    ReadPieces(document, source, AllDialogs);
    return false;
  }
  pugi::xml_node root = parsed.document_element();
  if (std::string_view(root.name()) == "Dialog") {
    Keep(Models::DialogXml::Read(root, source), Models::DialogXml::Describe(root, 1), AllDialogs);
    return true;
  }
  if (std::string_view(root.name()) != "Dialogs") {
    engine::Debug::LogError(std::string(source) + ": root element is '" + root.name() +
                            "', not 'Dialogs'; no dialogs read");
    return true;
  }
  int position = 0;
  for (pugi::xml_node element : root.children("Dialog")) {
    ++position;
    Keep(Models::DialogXml::Read(element, source), Models::DialogXml::Describe(element, position),
         AllDialogs);
  }
  return true;
}

void DialogCache::LoadAllDialogs() {
  DialogList previous;
  previous.swap(AllDialogs);
  if (DialogsResource.empty()) {
    const std::string folder = JSMediator::ModuleName() + "/all_dialogs/";
    const auto resources = engine::Resources::LoadAllTexts(folder);
    // An informational line: a normal start is not an error.
    engine::Debug::Log("Path: " + JSMediator::ModuleName() +
                       "/all_dialogs/   Count: " + std::to_string(resources.size()));
    for (const auto& resource : resources) {
      Keep(Models::DialogXml::Parse(resource.text, resource.path), "document " + resource.path,
           AllDialogs);
    }
  } else if (!ReadLibraryDocument(DialogsResource, "Dialogs document") && !previous.empty()) {
    // A document that does not parse as a whole is a damaged download (cut short, say): what it
    // still yields is less than the library in use, which stays as it was.
    engine::Debug::LogError("Dialogs document is damaged; the " + std::to_string(previous.size()) +
                            " dialogs loaded before are kept");
    AllDialogs.swap(previous);
    return;
  }
  ResolveDialogs();
  if (!ValidateDialogs()) {
    engine::Debug::LogError("VALIDATION OF DIALOGS FAILED, FIND THE ERRORS ABOVE");
  }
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
    const std::string_view prefix = withF.substr(0, withF.size() - 1);
    std::string rest(nodeName);
    for (auto at = rest.find(prefix); at != std::string::npos; at = rest.find(prefix, at)) {
      rest.erase(at, prefix.size());
    }
    std::erase_if(rest, [](char c) { return c == 'M' || c == 'K' || c == 'F'; });
    std::int32_t number = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size()) return nullptr;
    if (auto node = dialog->GetNodeForId(number, false)) return node;
    engine::Debug::LogWarning("GetNodeFor/Found no match for dialog " +
                              std::string(prefix.substr(1)) + " node " + std::to_string(number));
    return nullptr;
  }
  return nullptr;
}

}  // namespace Core::Dialogs
