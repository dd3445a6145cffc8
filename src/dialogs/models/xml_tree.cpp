/*
 * Parses a '\0'-terminated XML text in one forward pass, overwriting it with the decoded values
 * and recording elements and attributes as views into the same buffer. OpenRoot comes first. After
 * it, ReadAll takes the rest at once, or NextChild is called until it returns false and Finish
 * then checks the tail. They share the read position p_ and the stacks open_ and last_, which
 * Content uses to link parents, children and siblings by index. A refusal is remembered, and by
 * then part of the buffer may already be rewritten, so another parser needs an untouched copy of
 * the text.
 */
#include "dialogs/models/xml_tree.h"

#include <array>
#include <cstring>

namespace Core::Dialogs::Models {
namespace {

// The values are bits, so one byte can belong to several classes. '\0' is in both stop classes and
// in no name or blank class, so every scan halts at the terminator without a length check.
enum CharClass : std::uint8_t {
  kSpace = 1,      // the blanks of XML: space, tab, CR, LF
  kNameStart = 2,  // letters, '_', ':', and every byte of a multi-byte UTF-8 sequence
  kName = 4,       // kNameStart, digits, '-', '.'
  kTextStop = 8,   // ends a run of plain character data: '<', '&', CR, '\0'
  kValueStop = 16  // ends a run of plain attribute value: quotes, '&', blanks, '\0'
};

constexpr std::array<std::uint8_t, 256> MakeClasses() {
  std::array<std::uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    std::uint8_t k = 0;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') k |= kSpace;
    if (letter || c == '_' || c == ':' || c >= 0x80) k |= kNameStart | kName;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') k |= kName;
    if (c == '<' || c == '&' || c == '\r' || c == '\0') k |= kTextStop;
    // A plain space is left out because it is copied unchanged, while tab, CR and LF must stop the
    // run to be turned into spaces.
    if (c == '"' || c == '\'' || c == '&' || c == '\t' || c == '\r' || c == '\n' || c == '\0') {
      k |= kValueStop;
    }
    classes[static_cast<std::size_t>(c)] = k;
  }
  return classes;
}

constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

// Without the cast, bytes from 0x80 up would give a negative index where char is signed.
inline bool Is(char c, CharClass k) { return kClasses[static_cast<unsigned char>(c)] & k; }

inline char* SkipSpace(char* s) {
  while (Is(*s, kSpace)) ++s;
  return s;
}

inline bool StartsWith(const char* s, std::string_view prefix) {
  // strncmp stops at the first difference, so a text shorter than the prefix is not read beyond
  // its '\0'.
  return std::strncmp(s, prefix.data(), prefix.size()) == 0;
}

// At '&': decodes a predefined entity or a character reference to `out`, moving `s` past it.
// False for anything else; such documents go to the general parser, which keeps them as they
// stand.
bool Entity(char*& s, char*& out) {
  const char* e = s + 1;
  if (*e == '#') {
    ++e;
    const bool hex = *e == 'x';
    if (hex) ++e;
    // For "&#x20AC;" the value grows 0x2, 0x20, 0x20A, 0x20AC and is written as the bytes E2 82
    // AC, three in place of eight.
    std::uint32_t value = 0;
    int digits = 0;
    for (;; ++e, ++digits) {
      const char c = *e;
      std::uint32_t digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<std::uint32_t>(c - '0');
      } else if (hex && (c | ' ') >= 'a' && (c | ' ') <= 'f') {
        digit = static_cast<std::uint32_t>((c | ' ') - 'a' + 10);
      } else {
        break;
      }
      value = value * (hex ? 16u : 10u) + digit;
      // The count is tested before it is raised, so eight digits pass and a ninth refuses, leading
      // zeros included. Eight hex digits just fit 32 bits, so a wrapped value is never used.
      if (digits > 7) return false;
    }
    // Zero would put a '\0' into the text, and surrogates or values above 0x10FFFF have no valid
    // UTF-8 form.
    if (*e != ';' || digits == 0 || value == 0 || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF)) {
      return false;
    }
    // Never longer than the reference it replaces, so decoding in place is safe.
    if (value < 0x80) {
      *out++ = static_cast<char>(value);
    } else if (value < 0x800) {
      *out++ = static_cast<char>(0xC0 | (value >> 6));
      *out++ = static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
      *out++ = static_cast<char>(0xE0 | (value >> 12));
      *out++ = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (value & 0x3F));
    } else {
      *out++ = static_cast<char>(0xF0 | (value >> 18));
      *out++ = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
      *out++ = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (value & 0x3F));
    }
    s = const_cast<char*>(e) + 1;
    return true;
  }
  // The names include the semicolon, so "&lt" without one does not match, and name.size() moves
  // past the whole reference.
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};
  for (const auto& [name, c] : kNamed) {
    if (StartsWith(e, name)) {
      *out++ = c;
      s = const_cast<char*>(e) + name.size();
      return true;
    }
  }
  return false;
}

// Case-blind ASCII comparison of a declaration's encoding.
bool IsUtf8Name(std::string_view name) {
  if (name.size() != 5) return false;
  const char expected[] = "utf-8";
  for (std::size_t i = 0; i < 5; ++i) {
    const char c = name[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != expected[i]) return false;
  }
  return true;
}

}  // namespace

// Steps over declarations and comments until the first start tag, which becomes element 0, and
// leaves p_ just behind that tag.
bool XmlTreeParser::OpenRoot(XmlTree& tree) {
  tree.elements.clear();
  tree.attributes.clear();
  if (StartsWith(p_, "\xEF\xBB\xBF")) p_ += 3;
  for (;;) {
    p_ = SkipSpace(p_);
    if (*p_ != '<') return Refuse();
    if (p_[1] == '?') {
      if (!Declaration()) return Refuse();
    } else if (StartsWith(p_, "<!--")) {
      if (!Comment()) return Refuse();
    } else if (Is(p_[1], kNameStart)) {
      bool selfClosing = false;
      if (!StartTag(tree, XmlTree::kNone, selfClosing)) return Refuse();
      // A root such as <a/> has no content: NextChild then returns false at once and Finish can
      // follow directly.
      rootOpen_ = !selfClosing;
      return true;
    } else {
      return Refuse();
    }
  }
}

// Cuts the tree back to the root and lets Content read on from p_ up to the end of one child.
// Views into the text stay valid, but indices of the previous child do not.
bool XmlTreeParser::NextChild(XmlTree& tree) {
  if (refused_ || !rootOpen_) return false;
  XmlTree::Element& root = tree.elements.front();
  // The old child's record is about to go. With last_ reset to kNone as well, Content links the
  // next child as firstChild again. The reference outlives the resize, because shrinking a vector
  // does not reallocate.
  root.firstChild = XmlTree::kNone;
  tree.elements.resize(1);
  // The root's attributes were added first, so cutting to its count keeps exactly those.
  tree.attributes.resize(root.attributeCount);
  open_.assign(1, 0);
  last_.assign(1, XmlTree::kNone);
  return Content(tree, true);
}

// Expects the tree as OpenRoot left it, since last_ starts at kNone and the first child found is
// linked as the root's firstChild.
bool XmlTreeParser::ReadAll(XmlTree& tree) {
  if (refused_) return false;
  if (rootOpen_) {
    open_.assign(1, 0);
    last_.assign(1, XmlTree::kNone);
    if (!Content(tree, false)) return false;
  }
  return Finish();
}

// While the root is still open this returns false without marking the document refused.
bool XmlTreeParser::Finish() {
  if (refused_ || rootOpen_) return false;
  for (;;) {
    p_ = SkipSpace(p_);
    // The end of the text, not a '\0' inside it.
    if (*p_ == '\0') return p_ == end_ || Refuse();
    if (!StartsWith(p_, "<!--") || !Comment()) return Refuse();
  }
}

// Nesting lives in open_ instead of recursion, so depth costs no call stack. For
// <r><a><b/></a><c/></r> the indices are r 0, a 1, b 2, c 3; r.firstChild is 1, a.firstChild is 2
// and a.nextSibling is 3. With oneChild it returns as soon as a direct child of the root is
// complete.
bool XmlTreeParser::Content(XmlTree& tree, bool oneChild) {
  for (;;) {
    const char c = *p_;
    if (c == '<') {
      const char next = p_[1];
      if (Is(next, kNameStart)) {
        // The parent is held as an index because StartTag appends to elements, which may move
        // them.
        const std::uint32_t parent = open_.back();
        bool selfClosing = false;
        if (!StartTag(tree, parent, selfClosing)) return Refuse();
        const auto index = static_cast<std::uint32_t>(tree.elements.size() - 1);
        std::uint32_t& last = last_.back();
        if (last == XmlTree::kNone) {
          tree.elements[parent].firstChild = index;
        } else {
          tree.elements[last].nextSibling = index;
        }
        // This must come before the push_back below, which may reallocate last_ and leave the
        // reference dangling.
        last = index;
        if (!selfClosing) {
          open_.push_back(index);
          last_.push_back(XmlTree::kNone);
        } else if (oneChild && open_.size() == 1) {
          return true;
        }
      } else if (next == '/') {
        if (!EndTag(tree.elements[open_.back()].name)) return Refuse();
        open_.pop_back();
        last_.pop_back();
        if (open_.empty()) {
          rootOpen_ = false;
          // For NextChild this is false with refused_ unset, which is how the end of the root
          // differs from a refusal.
          return !oneChild;
        }
        // Only the root is left on the stack, so the tag just read closed one of its direct
        // children.
        if (oneChild && open_.size() == 1) return true;
      } else if (next == '!') {
        XmlTree::Element& element = tree.elements[open_.back()];
        if (StartsWith(p_, "<!--")) {
          if (!Comment()) return Refuse();
        } else if (StartsWith(p_, "<![CDATA[")) {
          if (!CData(element)) return Refuse();
        } else {
          return Refuse();
        }
      } else {
        // Processing instructions, and markup that is not XML.
        return Refuse();
      }
    } else if (c == '\0') {
      // The text ends inside an element, or holds a '\0'.
      return Refuse();
    } else if (!Text(tree.elements[open_.back()])) {
      return Refuse();
    }
  }
}

bool XmlTreeParser::StartTag(XmlTree& tree, std::uint32_t parent, bool& selfClosing) {
  char* s = p_ + 1;
  char* const nameStart = s;
  while (Is(*s, kName)) ++s;
  // The reference holds through the loop because only attributes grows there.
  XmlTree::Element& element = tree.elements.emplace_back();
  element.name = std::string_view(nameStart, static_cast<std::size_t>(s - nameStart));
  element.parent = parent;
  // All attributes of an element are read before any child's, so they form one unbroken range from
  // this index.
  element.firstAttribute = static_cast<std::uint32_t>(tree.attributes.size());
  for (;;) {
    if (*s == '>') {
      selfClosing = false;
      ++s;
      break;
    }
    if (*s == '/') {
      if (s[1] != '>') return false;
      selfClosing = true;
      s += 2;
      break;
    }
    // Attributes are set apart by blanks.
    if (!Is(*s, kSpace)) return false;
    s = SkipSpace(s);
    // Blanks before the end of the tag, as in <a />, go back to the checks at the top of the loop.
    if (*s == '>' || *s == '/') continue;
    if (!Is(*s, kNameStart)) return false;
    char* const attributeStart = s;
    while (Is(*s, kName)) ++s;
    const std::string_view name(attributeStart, static_cast<std::size_t>(s - attributeStart));
    s = SkipSpace(s);
    if (*s != '=') return false;
    s = SkipSpace(s + 1);
    const char quote = *s;
    if (quote != '"' && quote != '\'') return false;
    char* const valueStart = ++s;
    // Blanks read as spaces (a CR LF pair as one); references are decoded.
    char* out = s;
    for (;;) {
      while (!Is(*s, kValueStop)) *out++ = *s++;
      const char c = *s;
      // The closing quote is tested first, so the other kind is ordinary content, as in "it's".
      if (c == quote) break;
      if (c == '"' || c == '\'') {
        *out++ = *s++;
      } else if (c == '\t' || c == '\n') {
        *out++ = ' ';
        ++s;
      } else if (c == '\r') {
        *out++ = ' ';
        s += s[1] == '\n' ? 2 : 1;
      } else if (c == '&') {
        // Entity writes straight to out, so a line feed given as &#10; stays a line feed while a
        // literal one becomes a space.
        if (!Entity(s, out)) return false;
      } else {
        return false;
      }
    }
    tree.attributes.push_back(
        {name, std::string_view(valueStart, static_cast<std::size_t>(out - valueStart))});
    ++element.attributeCount;
    ++s;
  }
  p_ = s;
  return true;
}

// Compares the whole name, so </ab> does not close <a>. The stored name still matches the source
// because decoding rewrites only texts and values.
bool XmlTreeParser::EndTag(std::string_view name) {
  char* s = p_ + 2;
  char* const nameStart = s;
  while (Is(*s, kName)) ++s;
  if (std::string_view(nameStart, static_cast<std::size_t>(s - nameStart)) != name) return false;
  s = SkipSpace(s);
  if (*s != '>') return false;
  p_ = s + 1;
  return true;
}

bool XmlTreeParser::Text(XmlTree::Element& element) {
  // The blank test only looks ahead. When text does follow, reading restarts here, so its leading
  // blanks are kept.
  char* const mark = p_;
  char* s = SkipSpace(p_);
  // Blank text between tags is not text.
  if (*s == '<' || *s == '\0') {
    p_ = s;
    return true;
  }
  // Only the first text counts, so later runs are skipped to the next tag without decoding.
  if (element.hasText) {
    while (*s != '<' && *s != '\0') ++s;
    p_ = s;
    return true;
  }
  // Line ends read as LF; references are decoded.
  s = mark;
  char* out = s;
  for (;;) {
    while (!Is(*s, kTextStop)) *out++ = *s++;
    const char c = *s;
    if (c == '<' || c == '\0') break;
    if (c == '\r') {
      *out++ = '\n';
      s += s[1] == '\n' ? 2 : 1;
    } else if (!Entity(s, out)) {
      return false;
    }
  }
  // "a&lt;b" ends with out at 3 and s at 6, giving "a<b". The leftover bytes between them are
  // never read again, since p_ moves on to s.
  element.text = std::string_view(mark, static_cast<std::size_t>(out - mark));
  element.hasText = true;
  p_ = s;
  return true;
}

bool XmlTreeParser::CData(XmlTree::Element& element) {
  char* s = p_ + 9;
  char* const start = s;
  char* out = s;
  for (;;) {
    const char c = *s;
    if (c == '\0') return false;
    if (c == ']' && s[1] == ']' && s[2] == '>') break;
    if (c == '\r') {
      *out++ = '\n';
      s += s[1] == '\n' ? 2 : 1;
    } else {
      *out++ = *s++;
    }
  }
  // An empty or blank section still counts as the element's text, unlike blank character data, and
  // keeps later text from being stored.
  if (!element.hasText) {
    element.text = std::string_view(start, static_cast<std::size_t>(out - start));
    element.hasText = true;
  }
  p_ = s + 3;
  return true;
}

// The search starts behind the opening "<!--", so its own dashes cannot serve as the end: "<!-->"
// does not close the comment.
bool XmlTreeParser::Comment() {
  for (char* s = p_ + 4; *s != '\0'; ++s) {
    if (s[0] == '-' && s[1] == '-' && s[2] == '>') {
      p_ = s + 3;
      return true;
    }
  }
  return false;
}

bool XmlTreeParser::Declaration() {
  char* s = p_ + 2;
  char* const nameStart = s;
  while (Is(*s, kName)) ++s;
  const std::string_view name(nameStart, static_cast<std::size_t>(s - nameStart));
  // Setting the 0x20 bit makes the match case-blind. A longer name such as xml-stylesheet fails on
  // its size.
  if (name.size() != 3 || (name[0] | ' ') != 'x' || (name[1] | ' ') != 'm' ||
      (name[2] | ' ') != 'l') {
    return false;
  }
  // "<?xml?>", or blanks and the pseudo-attributes.
  if (*s == '?' ? s[1] != '>' : !Is(*s, kSpace)) return false;
  char* const body = s;
  while (!(s[0] == '?' && s[1] == '>')) {
    if (*s == '\0') return false;
    ++s;
  }
  // Only UTF-8 reads here; the general parser converts other encodings.
  const std::string_view text(body, static_cast<std::size_t>(s - body));
  // A declaration that names no encoding is accepted as it is.
  if (const auto at = text.find("encoding"); at != std::string_view::npos) {
    std::size_t i = at + 8;
    while (i < text.size() && Is(text[i], kSpace)) ++i;
    if (i >= text.size() || text[i] != '=') return false;
    ++i;
    while (i < text.size() && Is(text[i], kSpace)) ++i;
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return false;
    const auto close = text.find(text[i], i + 1);
    if (close == std::string_view::npos || !IsUtf8Name(text.substr(i + 1, close - i - 1))) {
      return false;
    }
  }
  p_ = s + 2;
  return true;
}

}  // namespace Core::Dialogs::Models
