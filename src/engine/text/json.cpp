/*
 * Parses, writes and queries JSON, turning bad input into an error text that names its source, and
 * builds the settings reader on top. Json::Parse scans the nesting depth before the parser runs
 * and catches the parser's exceptions. JsonSettings::Load reads the file and hands its text to
 * JsonSettings::Parse, which accepts only an object. The getters fetch through Member, which deals
 * with absence, then check the kind themselves and log through Report, giving the key but not its
 * value.
 */
#include "engine/text/json.h"

#include "engine/core/debug.h"
#include "engine/resources/files.h"

namespace engine {
namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] ".
std::string WithoutPrefix(const char* what) {
  std::string_view text(what);
  if (text.starts_with("[json.exception.")) {
    auto end = text.find("] ");
    // The 2 skips the "] " itself. A message without that ending is kept whole.
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

// The offset of the first bracket that opens level `limit` + 1, if any. Brackets inside
// strings do not count; the text need not be valid JSON (the parser judges that).
std::optional<std::size_t> TooDeepAt(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, "[[[" gives offset 2, where the depth reaches 3. Both kinds of bracket
      // share one count.
      if (++depth > limit) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Stray closing brackets stop at zero; a negative depth would let that many extra levels
      // through later.
      --depth;
    }
  }
  return std::nullopt;
}

void LogAt(LogLevel level, const std::string& text) {
  switch (level) {
    case LogLevel::Error:
    case LogLevel::Assertion:
    case LogLevel::Exception:
      Debug::LogError(text);
      break;
    case LogLevel::Warning:
      Debug::LogWarning(text);
      break;
    case LogLevel::Message:
      Debug::Log(text);
      break;
  }
}

}  // namespace

Result<nlohmann::json> Json::Parse(std::string_view text, std::string_view source) {
  // Runs before the parser, so a document that is too deep is never built. The offset counts from
  // 0 and the message from 1.
  if (auto at = TooDeepAt(text, kMaxDepth)) {
    return Failure{std::string(source) + ": invalid JSON: nested deeper than " +
                   std::to_string(kMaxDepth) + " levels at byte " + std::to_string(*at + 1)};
  }
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    return Failure{std::string(source) + ": invalid JSON: " + WithoutPrefix(e.what())};
  }
}

Result<nlohmann::json> Json::ReadFile(const std::filesystem::path& path) {
  auto text = Files::ReadAllText(path);
  // The read error already names the path, so no source is put in front.
  if (!text) return Failure{text.Error()};
  return Parse(*text, path.string());
}

Status Json::WriteFile(const std::filesystem::path& path, const nlohmann::json& value, int indent) {
  std::string text = Dump(value, indent);
  // Only indented output ends with a newline; compact output stays exactly as Dump gives it.
  if (indent >= 0) text += '\n';
  return Files::WriteAllTextAtomic(path, text);
}

std::string Json::Dump(const nlohmann::json& value, int indent) {
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

const nlohmann::json* Json::Find(const nlohmann::json& node, std::string_view key) {
  if (!node.is_object()) return nullptr;
  auto it = node.find(key);
  // The pointer leads into `node`, so it is valid only while that document lives and the member is
  // not removed.
  return it == node.end() ? nullptr : &*it;
}

std::optional<JsonSettings> JsonSettings::Load(const std::filesystem::path& path,
                                               const Reporting& reporting) {
  const std::string label(reporting.label);
  const std::string fallback(reporting.fallback);
  // For Unreadable this check is skipped, so a missing file fails in the read below and gets the
  // warning there.
  if (reporting.missingFile != MissingFile::Unreadable && !Files::Exists(path)) {
    if (reporting.missingFile == MissingFile::Noted) {
      Debug::Log(label + ": no " + path.string() + "; " + fallback);
    }
    return std::nullopt;
  }
  auto text = Files::ReadAllText(path);
  if (!text) {
    Debug::LogWarning(label + ": cannot read " + path.string() + " (" + text.Error() + "); " +
                      fallback);
    return std::nullopt;
  }
  return Parse(*text, path.string(), reporting);
}

std::optional<JsonSettings> JsonSettings::Parse(std::string_view json, std::string_view source,
                                                const Reporting& reporting) {
  auto document = Json::Parse(json, source);
  // Valid JSON such as "[1]" is refused too. The kind is tested only after a successful parse, and
  // the message below makes the same distinction.
  if (!document || !document->is_object()) {
    LogAt(reporting.malformed,
          std::string(reporting.label) + ": " +
              (document ? std::string(source) + " is not a JSON object" : document.Error()) + "; " +
              std::string(reporting.fallback));
    return std::nullopt;
  }
  return JsonSettings(reporting.label, std::string(source), std::move(*document));
}

// Handles absence only; `kind` is just a word for the log line. A member holding JSON null counts
// as present, so the callers report it as the wrong kind even when a missing one is allowed.
const nlohmann::json* JsonSettings::Member(std::string_view key, const char* kind,
                                           std::string_view consequence, Missing missing) const {
  const nlohmann::json* member = Find(key);
  if (member == nullptr) {
    if (missing == Missing::Logged) {
      Report(LogLevel::Warning, "has no " + std::string(kind) + " \"" + std::string(key) + "\"; " +
                                    std::string(consequence));
    }
    return nullptr;
  }
  return member;
}

std::optional<std::string> JsonSettings::Text(std::string_view key, std::string_view consequence,
                                              Missing missing, Empty empty) const {
  const nlohmann::json* member = Member(key, "text", consequence, missing);
  if (member == nullptr) return std::nullopt;
  if (!member->is_string()) {
    Report(LogLevel::Warning,
           "member \"" + std::string(key) + "\" is not a text; " + std::string(consequence));
    return std::nullopt;
  }
  // The reference avoids copying the text and relies on the string check above, since get_ref
  // throws for another kind.
  if (empty == Empty::Refused && member->get_ref<const std::string&>().empty()) {
    Report(LogLevel::Warning,
           "member \"" + std::string(key) + "\" is empty; " + std::string(consequence));
    return std::nullopt;
  }
  return member->get<std::string>();
}

std::string JsonSettings::TextOr(std::string_view key, std::string builtIn, Missing missing) const {
  // Refusing empty text makes "" fall back to the built-in value, with a warning even when a
  // missing member is allowed.
  return Text(key, "using the built-in value", missing, Empty::Refused)
      .value_or(std::move(builtIn));
}

const nlohmann::json* JsonSettings::Object(std::string_view key, std::string_view consequence,
                                           Missing missing) const {
  const nlohmann::json* member = Member(key, "object", consequence, missing);
  // A null here means the member is missing and Member has already logged it if asked, so it is
  // returned without a second line.
  if (member == nullptr || member->is_object()) return member;
  Report(LogLevel::Warning,
         "member \"" + std::string(key) + "\" is not an object; " + std::string(consequence));
  return nullptr;
}

void JsonSettings::Report(LogLevel level, std::string_view what) const {
  LogAt(level, label_ + ": " + source_ + " " + std::string(what));
}

}  // namespace engine
