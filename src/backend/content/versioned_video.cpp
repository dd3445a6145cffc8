/*
 * Passes requests for a video on to the version handler and builds the paths under which a video
 * is looked up.
 */
#include "backend/content/versioned_video.h"

#include "backend/content/content_layout.h"
#include "backend/content/version_handler.h"

namespace Core::Utilities {

void VersionedVideo::Get(const std::string& name, Callback callback) {
  VersionHandler::Instance().GetVideo(name, std::move(callback));
}

std::string VersionedVideo::DefaultPath(const std::string& name) {
  return "Videos/" + name + ".mp4";
}

std::string VersionedVideo::ResourcePath(const std::string& moduleName, const std::string& name) {
  // The built-in path has no extension: "intro.mpeg" in module "mod" gives "mod/Videos/intro".
  return ContentLayout::RemoveAll(moduleName + "/Videos/" + name, {".mp4", ".mpeg"});
}

}  // namespace Core::Utilities
