#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace httplib {
struct Response;
}  // namespace httplib

namespace devplatform {

class Router;

// The content host: "/data-test/" and "/data-prod/" followed by company, module and an item
// path, answered from files below the data root; and the older data service's
// "data/{company}/{module}/{item}" resources. A missing file (and any path that would leave
// the data root) is answered 404 with "BlobNotFound" in the body, as the app expects.
//
// An item may be gathered instead of kept: beside the item's path, "<item>.gather" names a folder
// (relative to the file's own folder) whose files the host joins into one item at each request.
// An ".xml" item joins the folder's XML documents under a root named by the item's file stem;
// any other item is a scenes bundle, {"name": <item>, "scenes": {<file stem>: <document>}},
// joined from the folder's JSON scene files. So the module's "Dialogs" document and its scenes
// bundle are made from the files the app's content keeps, and no second copy is kept by hand.
class ContentHost {
 public:
  explicit ContentHost(std::filesystem::path dataRoot);

  void Register(Router& router) const;

  // The file for an item below an environment's root ("test" or "prod"), or nothing when the
  // path is refused (".." or "." segments, empty segments, backslashes, control characters,
  // a target outside the root) or no such regular file exists.
  std::optional<std::filesystem::path> Resolve(const std::string& environment,
                                               const std::string& relativePath) const;

  // The older data service's item: the file of that exact name, or the path that the module's
  // Versions.xml lists under that name (ignoring case; with a language, "<item>_<language>"
  // first, as for "audio?language=english"; for "extras/<name>", also <name>); "versions" is
  // the Versions.xml itself.
  std::optional<std::filesystem::path> ResolveLegacy(const std::string& company,
                                                     const std::string& module,
                                                     const std::string& item,
                                                     const std::string& language = {}) const;

  // The gathered item (see above), its parts in file-name order. Nothing when the item has no
  // ".gather" file; an error text when the folder or one of its files cannot be read.
  struct Gathered {
    std::string document;
    std::string mimeType;
    std::string error;
  };
  std::optional<Gathered> Gather(const std::string& environment,
                                 const std::string& relativePath) const;

  static void AnswerBlobNotFound(httplib::Response& res);
  static void AnswerFile(const std::filesystem::path& file, httplib::Response& res);
  static std::string MimeTypeFor(const std::filesystem::path& file);

 private:
  std::filesystem::path EnvironmentRoot(const std::string& environment) const;
  std::optional<std::filesystem::path> ResolveBelow(const std::filesystem::path& root,
                                                    const std::string& relativePath) const;

  std::filesystem::path dataRoot_;
};

}  // namespace devplatform
