/*
 * Passes requests for a text on to the version handler and builds the paths under which a text is
 * looked up.
 */
#include "backend/content/versioned_text.h"

#include "backend/content/content_layout.h"
#include "backend/content/version_handler.h"

namespace Core::Utilities {

void VersionedText::Get(const std::string& name, Callback callback) {
  VersionHandler::Instance().GetText(name, std::move(callback));
}

std::string VersionedText::DefaultPath(const std::string& name) { return "Texts/" + name + ".xml"; }

std::string VersionedText::ResourcePath(const std::string& moduleName, const std::string& name) {
  // The built-in path has no extension: "Dialogs.json" in module "mod" gives "mod/Texts/Dialogs".
  return ContentLayout::RemoveAll(moduleName + "/Texts/" + name, {".xml", ".json"});
}

}  // namespace Core::Utilities
