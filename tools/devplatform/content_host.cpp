/*
 * Maps content URLs to files below a data root and answers them over HTTP. Requests for an
 * environment look for a file at the requested path first and, failing that, for a ".gather"
 * manifest whose folder is joined into one document on the fly. Legacy requests name an item
 * instead, which is looked up as a path and then in the module's Versions.xml. Both routes find
 * their files through ResolveBelow and send them with AnswerFile. Nothing is cached between
 * requests, so changed files show up in the next answer.
 */
#include "devplatform/content_host.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "devplatform/platform_log.h"
#include "devplatform/router.h"

namespace devplatform {
namespace {

namespace fs = std::filesystem;

// Files up to this size are answered from memory; larger ones (bundles) are streamed.
constexpr std::uintmax_t kInMemoryLimit = 4u * 1024u * 1024u;

constexpr const char* kBlobNotFound =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><Error><Code>BlobNotFound</Code>"
    "<Message>No such content item.</Message></Error>";

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values, so each char passes through unsigned char;
  // bytes above 0x7F would be negative where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Compares whole path components rather than text, so "/srv/data-old" does not count as inside
// "/srv/data". The root itself counts as within. Both paths must already be canonical, since ".."
// is not interpreted here.
bool IsWithin(const fs::path& root, const fs::path& candidate) {
  auto rootIt = root.begin();
  auto it = candidate.begin();
  for (; rootIt != root.end(); ++rootIt, ++it) {
    if (rootIt->empty()) continue;  // a trailing separator of the root
    if (it == candidate.end() || *it != *rootIt) return false;
  }
  return true;
}

}  // namespace

ContentHost::ContentHost(fs::path dataRoot) : dataRoot_(std::move(dataRoot)) {}

fs::path ContentHost::EnvironmentRoot(const std::string& environment) const {
  // A data root may keep the two environments apart in "data-test" and "data-prod"; without
  // them both environments serve the same files.
  std::error_code error;
  const fs::path own = dataRoot_ / ("data-" + environment);
  if (fs::is_directory(own, error)) return own;
  return dataRoot_;
}

// Checks the path twice: segment by segment as text, before touching the disk, and again after
// symbolic links are resolved. Anything refused, missing or not a regular file gives nullopt, so
// callers can't tell these cases apart; only refusals are logged.
std::optional<fs::path> ContentHost::ResolveBelow(const fs::path& root,
                                                  const std::string& relativePath) const {
  if (dataRoot_.empty() || relativePath.empty()) return std::nullopt;
  fs::path candidate = root;
  std::size_t start = 0;
  // The bound is inclusive so that a trailing slash yields one last empty segment: "a/" splits
  // into "a" and "" and is refused, as are "a//b" and "/a". After the last segment `start` is size
  // + 1, which ends the loop.
  while (start <= relativePath.size()) {
    const std::size_t end = std::min(relativePath.find('/', start), relativePath.size());
    const std::string segment = relativePath.substr(start, end - start);
    const bool badChar = std::any_of(segment.begin(), segment.end(), [](unsigned char c) {
      return c < 0x20 || c == 0x7f || c == '\\';
    });
    if (segment.empty() || segment == "." || segment == ".." || badChar) {
      PlatformLog::Warning("content: refused path " + relativePath);
      return std::nullopt;
    }
    candidate /= segment;
    start = end + 1;
  }
  std::error_code error;
  // The root is canonicalised too, because it may itself be relative or reached through a link,
  // and the comparison needs both sides in the same form. The weak variant accepts paths that
  // don't exist; those drop out at the regular file check.
  const fs::path canonicalRoot = fs::weakly_canonical(root, error);
  if (error) return std::nullopt;
  const fs::path canonical = fs::weakly_canonical(candidate, error);
  if (error) return std::nullopt;
  // Symbolic links may point anywhere; only what stays below the root is served.
  if (!IsWithin(canonicalRoot, canonical)) {
    PlatformLog::Warning("content: refused path leaving the data root: " + relativePath);
    return std::nullopt;
  }
  if (!fs::is_regular_file(canonical, error)) return std::nullopt;
  return canonical;
}

std::optional<fs::path> ContentHost::Resolve(const std::string& environment,
                                             const std::string& relativePath) const {
  return ResolveBelow(EnvironmentRoot(environment), relativePath);
}

// Tries the item as a literal path, then as a name in the module's version list. Company and
// module go through ResolveBelow with the rest, so a ".." in their place is refused as well.
std::optional<fs::path> ContentHost::ResolveLegacy(const std::string& company,
                                                   const std::string& module,
                                                   const std::string& item,
                                                   const std::string& language) const {
  const std::string moduleRoot = company + "/" + module + "/";
  if (auto exact = ResolveBelow(dataRoot_, moduleRoot + item)) return exact;
  auto versions = ResolveBelow(dataRoot_, moduleRoot + "Versions.xml");
  if (!versions) return std::nullopt;
  // A request for the list itself, in any case and without its extension, gets the file.
  if (Lower(item) == "versions") return versions;

  // Candidates run from most to least specific. Item "Dialogs/Main" with language "English" gives
  // "dialogs/main_english", "dialogs/main" and "main"; the bare file name is tried without the
  // language.
  std::vector<std::string> names;
  if (!language.empty()) names.push_back(Lower(item + "_" + language));
  names.push_back(Lower(item));
  if (const auto slash = item.rfind('/'); slash != std::string::npos) {
    names.push_back(Lower(item.substr(slash + 1)));
  }
  pugi::xml_document doc;
  if (!doc.load_file(versions->c_str())) {
    PlatformLog::Warning("content: unreadable " + versions->string());
    return std::nullopt;
  }
  // Names form the outer loop, so a language-specific entry wins even when the general one stands
  // earlier in the list. Among entries of the same name the first decides: if its file can't be
  // resolved, the result is nullopt and no later candidate is tried.
  for (const auto& wanted : names) {
    for (const auto& entry : doc.child("Versions").children("Version")) {
      if (Lower(entry.attribute("name").as_string()) != wanted) continue;
      std::string path = entry.attribute("path").as_string();
      // List entries may use backslashes, which ResolveBelow would refuse.
      std::replace(path.begin(), path.end(), '\\', '/');
      return ResolveBelow(dataRoot_, moduleRoot + path);
    }
  }
  return std::nullopt;
}

namespace {

// The folder's regular files of one extension (ignoring case), in file-name order.
std::vector<fs::path> SourcesIn(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> sources;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && Lower(entry.path().extension().string()) == extension) {
      sources.push_back(entry.path());
    }
  }
  // Directory iteration has no defined order; sorting keeps the joined document the same from run
  // to run.
  std::sort(sources.begin(), sources.end());
  return sources;
}

// Puts the root element of each XML file in the folder under a new root named after the requested
// item: "Texts/Dialogs.xml" gets the root "Dialogs". On failure only `error` is set and the
// document stays empty. A folder without XML files gives an empty root, not an error.
void JoinXml(const fs::path& folder, const std::string& relativePath,
             ContentHost::Gathered& gathered) {
  pugi::xml_document joined;
  auto declaration = joined.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  pugi::xml_node root = joined.append_child(fs::path(relativePath).stem().string().c_str());
  for (const auto& source : SourcesIn(folder, ".xml")) {
    pugi::xml_document part;
    const pugi::xml_parse_result result = part.load_file(source.c_str());
    if (!result || !part.document_element()) {
      // One broken file fails the whole item: a document silently missing a part is worse.
      gathered.error = "cannot gather " + source.filename().string() + " for " + relativePath +
                       ": " + result.description();
      return;
    }
    root.append_copy(part.document_element());
  }
  std::ostringstream text;
  joined.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  gathered.document = text.str();
  gathered.mimeType = "application/xml";
}

// Builds one JSON object with the bundle's name and its scenes, keyed by file name without
// extension, so "Harbour.json" becomes the scene "Harbour".
void JoinBundle(const fs::path& folder, const std::string& relativePath,
                ContentHost::Gathered& gathered) {
  nlohmann::json scenes = nlohmann::json::object();
  for (const auto& source : SourcesIn(folder, ".json")) {
    std::ifstream file(source, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // With exceptions turned off, a syntax error comes back as a discarded value, which the check
    // below catches along with files that didn't open and JSON that isn't an object.
    nlohmann::json scene = nlohmann::json::parse(text.str(), nullptr, false);
    if (!file || scene.is_discarded() || !scene.is_object()) {
      // As for documents: a bundle silently missing a scene would only fail later, by name.
      gathered.error = "cannot gather " + source.filename().string() + " for " + relativePath +
                       ": not a scene document";
      return;
    }
    scenes[source.stem().string()] = std::move(scene);
  }
  nlohmann::json bundle = {{"name", fs::path(relativePath).filename().string()},
                           {"scenes", std::move(scenes)}};
  gathered.document = bundle.dump(1);
  gathered.mimeType = "application/octet-stream";
}

}  // namespace

// Has three outcomes: nullopt when there is no manifest, a result with `error` set when there is
// one but gathering failed, and otherwise a finished document. Callers must check `error` before
// using the document.
std::optional<ContentHost::Gathered> ContentHost::Gather(const std::string& environment,
                                                         const std::string& relativePath) const {
  const auto manifest = Resolve(environment, relativePath + ".gather");
  if (!manifest) return std::nullopt;
  std::ifstream file(*manifest);
  std::string folderText;
  std::getline(file, folderText);
  // getline leaves the carriage return of a Windows line ending in place, and it would become part
  // of the folder name. Only the manifest's first line counts.
  while (!folderText.empty() && std::isspace(static_cast<unsigned char>(folderText.back()))) {
    folderText.pop_back();
  }
  Gathered gathered;
  std::error_code error;
  const fs::path folder = manifest->parent_path() / folderText;
  if (folderText.empty() || !fs::is_directory(folder, error)) {
    gathered.error = "no folder to gather for " + relativePath + ": \"" + folderText + "\"";
    return gathered;
  }
  // The extension of the requested item picks the format; whatever isn't ".xml" is gathered as a
  // scene bundle.
  if (Lower(fs::path(relativePath).extension().string()) == ".xml") {
    JoinXml(folder, relativePath, gathered);
  } else {
    JoinBundle(folder, relativePath, gathered);
  }
  return gathered;
}

void ContentHost::AnswerBlobNotFound(httplib::Response& res) {
  res.status = 404;
  res.set_content(kBlobNotFound, "application/xml");
}

std::string ContentHost::MimeTypeFor(const fs::path& file) {
  const std::string ext = Lower(file.extension().string());
  if (ext == ".xml") return "application/xml";
  if (ext == ".json") return "application/json";
  if (ext == ".txt") return "text/plain; charset=utf-8";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".wav") return "audio/wav";
  if (ext == ".mp3") return "audio/mpeg";
  if (ext == ".ogg") return "audio/ogg";
  if (ext == ".mp4") return "video/mp4";
  return "application/octet-stream";
}

void ContentHost::AnswerFile(const fs::path& file, httplib::Response& res) {
  std::error_code error;
  const auto size = fs::file_size(file, error);
  // Shared ownership keeps the file open after this function returns, as the content provider
  // below reads from it while the response is being sent.
  auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
  if (error || !*stream) {
    PlatformLog::Error("content: cannot read " + file.string());
    res.status = 500;
    res.set_content("cannot read file", "text/plain");
    return;
  }
  const std::string mime = MimeTypeFor(file);
  if (size <= kInMemoryLimit) {
    std::ostringstream text;
    text << stream->rdbuf();
    res.set_content(text.str(), mime.c_str());
    return;
  }
  // The provider is called repeatedly with a growing offset and may deliver less than `length`;
  // here one call sends at most 64 KiB, which bounds the memory used however large the file is.
  res.set_content_provider(
      static_cast<std::size_t>(size), mime.c_str(),
      [stream](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        std::vector<char> buffer(std::min<std::size_t>(length, 64 * 1024));
        // A short read leaves the stream in a failed state, in which seekg would not move it.
        stream->clear();
        stream->seekg(static_cast<std::streamoff>(offset));
        stream->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = stream->gcount();
        // Returning false aborts the transfer, for instance when the file has shrunk since its
        // size was taken.
        if (got <= 0) return false;
        return sink.write(buffer.data(), static_cast<std::size_t>(got));
      });
}

// The handlers capture `this`, so the host must outlive the router's use of them.
void ContentHost::Register(Router& router) const {
  // Query values ("?version=7", "?time=123") only defeat caches; they do not pick a file.
  router.Get(R"(/data-(test|prod)/(.*))",
             [this](const httplib::Request& req, httplib::Response& res) {
               // An existing file takes precedence over a manifest for the same path. A path with
               // neither is a 404, while a manifest that can't be gathered is a 500 carrying the
               // reason.
               const auto file = Resolve(req.matches[1].str(), req.matches[2].str());
               if (file) return AnswerFile(*file, res);
               const auto gathered = Gather(req.matches[1].str(), req.matches[2].str());
               if (!gathered) return AnswerBlobNotFound(res);
               if (!gathered->error.empty()) {
                 PlatformLog::Error("content: " + gathered->error);
                 res.status = 500;
                 res.set_content(gathered->error, "text/plain");
                 return;
               }
               res.set_content(gathered->document, gathered->mimeType.c_str());
             });
  router.Get(
      R"(/data/([^/]+)/([^/]+)/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        // The language is optional: an absent parameter reads as an empty string, and
        // ResolveLegacy then skips the language-specific name.
        const auto file = ResolveLegacy(req.matches[1].str(), req.matches[2].str(),
                                        req.matches[3].str(), req.get_param_value("language"));
        if (!file) return AnswerBlobNotFound(res);
        AnswerFile(*file, res);
      });
}

}  // namespace devplatform
