#include "dialogs/models/xml_stream.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Core::Dialogs::Models {
namespace {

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
    if (c == '"' || c == '\'' || c == '&' || c == '\t' || c == '\r' || c == '\n' || c == '\0') {
      k |= kValueStop;
    }
    classes[static_cast<std::size_t>(c)] = k;
  }
  return classes;
}

constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

[[gnu::always_inline]] inline bool Is(char c, CharClass k) {
  return kClasses[static_cast<unsigned char>(c)] & k;
}

// The scans below read 16 or 32 bytes at a time while that many remain before `wide` (the end of
// the text less 31 bytes), then a byte at a time; every scan stops at the '\0' that ends the text.
#if defined(__SSE2__)
inline __m128i Load(const char* s) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)); }
#endif

// Past blanks: mostly a line end and the indentation after it.
[[gnu::always_inline]] inline const char* SkipSpace(const char* s, const char* wide) {
  // A short run, the most of them, ends sooner byte by byte than a vector's result is known.
  for (int i = 0; i < 16; ++i, ++s) {
    if (!Is(*s, kSpace)) return s;
  }
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i tab = _mm_set1_epi8('\t');
  auto blanks = [&](__m128i v) {
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, lf)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, tab)))));
  };
  for (; s < wide; s += 32) {
    const std::uint32_t mask = ~(blanks(Load(s)) | blanks(Load(s + 16)) << 16);
    if (mask) return s + __builtin_ctz(mask);
  }
#endif
  while (Is(*s, kSpace)) ++s;
  return s;
}

// Past the characters of a name: the first eight bytes one by one, then sixteen at a time, the
// name characters among them found at once (letters, digits, '-', '.', '_', ':', and the bytes
// of multi-byte characters), so the end is known without stepping back to the byte that ends it.
#if defined(__SSE2__)
[[gnu::always_inline]] inline unsigned NameBytes(__m128i v) {
  const __m128i zero = _mm_setzero_si128();
  // In [low, low + span]: (c - low), unsigned, saturated down by span, is zero.
  auto within = [&](__m128i c, char low, char span) {
    return _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(c, _mm_set1_epi8(low)), _mm_set1_epi8(span)),
                          zero);
  };
  const __m128i letter = within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 25);
  const __m128i digit = within(v, '0', 9);
  const __m128i dashOrDot = within(v, '-', 1);
  const __m128i other =
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('_')), _mm_cmpeq_epi8(v, _mm_set1_epi8(':')));
  const __m128i name = _mm_or_si128(_mm_or_si128(letter, digit), _mm_or_si128(dashOrDot, other));
  // The high bit of a byte of a multi-byte character is its own mark.
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(name, v)));
}
#endif

[[gnu::always_inline]] inline const char* SkipName(const char* s, const char* wide) {
  // As for blanks: a short name ends before a vector's result would be known.
  for (int i = 0; i < 8; ++i, ++s) {
    if (!Is(*s, kName)) return s;
  }
#if defined(__SSE2__)
  for (; s < wide; s += 16) {
    const unsigned others = ~NameBytes(Load(s)) & 0xFFFFu;
    if (others) return s + __builtin_ctz(others);
  }
#else
  (void)wide;
#endif
  for (;; s += 4) {
    if (!Is(s[0], kName)) return s;
    if (!Is(s[1], kName)) return s + 1;
    if (!Is(s[2], kName)) return s + 2;
    if (!Is(s[3], kName)) return s + 3;
  }
}

// To the next quote, '&', blank other than a space, or '\0': the end of a plain attribute value,
// mostly a few bytes away.
[[gnu::always_inline]] inline const char* ScanValue(const char* s) {
  for (;; s += 4) {
    if (Is(s[0], kValueStop)) return s;
    if (Is(s[1], kValueStop)) return s + 1;
    if (Is(s[2], kValueStop)) return s + 2;
    if (Is(s[3], kValueStop)) return s + 3;
  }
}

// To the next '<', '&', CR or '\0'.
[[gnu::always_inline]] inline const char* ScanText(const char* s, const char* wide) {
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i amp = _mm_set1_epi8('&');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i zero = _mm_setzero_si128();
  for (; s < wide; s += 16) {
    const __m128i v = Load(s);
    const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)),
                                      _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, zero)));
    if (const int mask = _mm_movemask_epi8(stop)) {
      return s + __builtin_ctz(static_cast<unsigned>(mask));
    }
  }
#else
  (void)wide;
#endif
  while (!Is(*s, kTextStop)) ++s;
  return s;
}

inline bool StartsWith(const char* s, std::string_view prefix) {
  return std::strncmp(s, prefix.data(), prefix.size()) == 0;
}

// At '&': appends a predefined entity or a character reference to `out`, moving `s` past it.
// False for anything else; such documents go to the general parser, which keeps them as they
// stand.
bool Entity(const char*& s, std::string& out) {
  const char* e = s + 1;
  if (*e == '#') {
    ++e;
    const bool hex = *e == 'x';
    if (hex) ++e;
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
      if (digits > 7) return false;
    }
    if (*e != ';' || digits == 0 || value == 0 || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF)) {
      return false;
    }
    if (value < 0x80) {
      out += static_cast<char>(value);
    } else if (value < 0x800) {
      out += static_cast<char>(0xC0 | (value >> 6));
      out += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
      out += static_cast<char>(0xE0 | (value >> 12));
      out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (value & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (value >> 18));
      out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (value & 0x3F));
    }
    s = e + 1;
    return true;
  }
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};
  for (const auto& [name, c] : kNamed) {
    if (StartsWith(e, name)) {
      out += c;
      s = e + name.size();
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

XmlStream::XmlStream(const char* text, std::size_t size, bool padded)
    : p_(text),
      end_(text + size),
      wide_(padded       ? end_ + 1
            : size >= 32 ? end_ - 31
                         : text) {
  open_.reserve(32);
  attributes_.reserve(8);
}

bool XmlStream::OpenRoot() {
  open_.clear();
  if (StartsWith(p_, "\xEF\xBB\xBF")) p_ += 3;
  for (;;) {
    p_ = SkipSpace(p_, wide_);
    if (*p_ != '<') return false;
    if (p_[1] == '?') {
      if (!Declaration()) return false;
    } else if (StartsWith(p_, "<!--")) {
      if (!Comment()) return false;
    } else if (Is(p_[1], kNameStart)) {
      return StartTag();
    } else {
      return false;
    }
  }
}

std::string_view XmlStream::Text() {
  FirstText first;
  if (done_) return {};
  for (;;) {
    const Token token = Next(&first);
    if (token == Token::Refused) return {};
    if (token == Token::End) {
      done_ = true;
      return first.text;
    }
    if (!done_ && !Skip()) return {};
    CloseChild();
  }
}

bool XmlStream::Skip() {
  const std::size_t depth = open_.size();
  for (;;) {
    const Token token = Next(nullptr);
    if (token == Token::Refused) return false;
    if (token == Token::End) {
      if (open_.size() == depth) {
        done_ = true;
        return true;
      }
      CloseChild();
    } else if (done_) {
      CloseChild();
    }
  }
}

bool XmlStream::Finish() {
  if (refused_ || open_.empty() || (!done_ && !Skip())) return false;
  for (;;) {
    p_ = SkipSpace(p_, wide_);
    // The end of the text, not a '\0' inside it.
    if (*p_ == '\0') return p_ == end_;
    if (!StartsWith(p_, "<!--") || !Comment()) return false;
  }
}

XmlStream::Token XmlStream::Next(FirstText* first) {
  for (;;) {
    const char c = *p_;
    if (c == '<') {
      const char next = p_[1];
      if (Is(next, kNameStart)) return StartTag() ? Token::Child : Refuse();
      if (next == '/') return EndTag() ? Token::End : Refuse();
      if (next != '!') return Refuse();  // processing instructions, and markup that is not XML
      if (StartsWith(p_, "<!--")) {
        if (!Comment()) return Refuse();
      } else if (!StartsWith(p_, "<![CDATA[") || !CData(first)) {
        return Refuse();
      }
    } else if (c == '\0') {
      // The text ends inside an element, or holds a '\0'.
      return Refuse();
    } else if (!Text(first)) {
      return Refuse();
    }
  }
}

bool XmlStream::StartTag() {
  const char* s = p_ + 1;
  const char* const nameStart = s;
  s = SkipName(s, wide_);
  open_.emplace_back(nameStart, static_cast<std::size_t>(s - nameStart));
  attributes_.clear();
  if (!decoded_.empty()) decoded_.clear();
  for (;;) {
    if (*s == '>') {
      done_ = false;
      ++s;
      break;
    }
    if (*s == '/') {
      if (s[1] != '>') return false;
      done_ = true;
      s += 2;
      break;
    }
    // Attributes are set apart by blanks.
    if (!Is(*s, kSpace)) return false;
    s = SkipSpace(s, wide_);
    if (*s == '>' || *s == '/') continue;
    if (!Is(*s, kNameStart)) return false;
    const char* const attributeStart = s;
    s = SkipName(s, wide_);
    const std::string_view name(attributeStart, static_cast<std::size_t>(s - attributeStart));
    s = SkipSpace(s, wide_);
    if (*s != '=') return false;
    s = SkipSpace(s + 1, wide_);
    const char quote = *s;
    if (quote != '"' && quote != '\'') return false;
    const char* const valueStart = ++s;
    s = ScanValue(s);
    if (*s == quote) {
      attributes_.push_back(
          {name, std::string_view(valueStart, static_cast<std::size_t>(s - valueStart))});
      ++s;
      continue;
    }
    const std::string* value = DecodeValue(valueStart, s, quote);
    if (!value) return false;
    attributes_.push_back({name, *value});
    ++s;
  }
  p_ = s;
  return true;
}

const std::string* XmlStream::DecodeValue(const char* start, const char*& s, char quote) {
  // Blanks read as spaces (a CR LF pair as one); references are decoded.
  std::string& out = *decoded_.emplace_back(
      std::make_unique<std::string>(start, static_cast<std::size_t>(s - start)));
  for (;;) {
    const char c = *s;
    if (c == quote) return &out;
    if (c == '"' || c == '\'') {
      out += *s++;
    } else if (c == '\t' || c == '\n') {
      out += ' ';
      ++s;
    } else if (c == '\r') {
      out += ' ';
      s += s[1] == '\n' ? 2 : 1;
    } else if (c == '&') {
      if (!Entity(s, out)) return nullptr;
    } else {
      return nullptr;
    }
    const char* const run = ScanValue(s);
    out.append(s, static_cast<std::size_t>(run - s));
    s = run;
  }
}

bool XmlStream::EndTag() {
  const std::string_view name = open_.back();
  const char* s = p_ + 2;
  if (static_cast<std::size_t>(end_ - s) < name.size()) return false;
#if defined(__SSE2__)
  // Both names lie before `wide_` when this one does, so 32 bytes of each may be read.
  if (name.size() <= 32 && s < wide_) {
    const auto same = [](const char* a, const char* b) {
      return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(Load(a), Load(b))));
    };
    const std::uint32_t equal = same(s, name.data()) | same(s + 16, name.data() + 16) << 16;
    const std::uint32_t wanted =
        name.size() == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << name.size()) - 1;
    if ((equal & wanted) != wanted) return false;
  } else if (std::memcmp(s, name.data(), name.size()) != 0) {
    return false;
  }
#else
  if (std::memcmp(s, name.data(), name.size()) != 0) return false;
#endif
  if (Is(s[name.size()], kName)) return false;
  s = SkipSpace(s + name.size(), wide_);
  if (*s != '>') return false;
  p_ = s + 1;
  return true;
}

bool XmlStream::Text(FirstText* first) {
  const char* const mark = p_;
  const char* s = SkipSpace(p_, wide_);
  // Blank text between tags is not text.
  if (*s == '<' || *s == '\0') {
    p_ = s;
    return true;
  }
  if (!first || first->found) {
    for (s = ScanText(s, wide_); *s != '<' && *s != '\0';) s = ScanText(s + 1, wide_);
    p_ = s;
    return true;
  }
  // Line ends read as LF (the blanks before the text included); references are decoded.
  s = ScanText(mark, wide_);
  if (*s == '<' || *s == '\0') {
    first->text = std::string_view(mark, static_cast<std::size_t>(s - mark));
  } else if (!DecodeText(mark, s)) {
    return false;
  } else {
    first->text = text_;
  }
  first->found = true;
  p_ = s;
  return true;
}

bool XmlStream::DecodeText(const char* start, const char*& s) {
  text_.assign(start, static_cast<std::size_t>(s - start));
  for (;;) {
    const char c = *s;
    if (c == '<' || c == '\0') return true;
    if (c == '\r') {
      text_ += '\n';
      s += s[1] == '\n' ? 2 : 1;
    } else if (!Entity(s, text_)) {
      return false;
    }
    const char* const run = ScanText(s, wide_);
    text_.append(s, static_cast<std::size_t>(run - s));
    s = run;
  }
}

bool XmlStream::CData(FirstText* first) {
  const char* s = p_ + 9;
  const char* const start = s;
  bool lineEnds = false;
  for (;; ++s) {
    const char c = *s;
    if (c == '\0') return false;
    if (c == ']' && s[1] == ']' && s[2] == '>') break;
    lineEnds |= c == '\r';
  }
  if (first && !first->found) {
    const std::string_view raw(start, static_cast<std::size_t>(s - start));
    if (lineEnds) {
      // Line ends read as LF.
      text_.clear();
      for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\r') {
          text_ += raw[i];
        } else {
          text_ += '\n';
          if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        }
      }
      first->text = text_;
    } else {
      first->text = raw;
    }
    first->found = true;
  }
  p_ = s + 3;
  return true;
}

bool XmlStream::Comment() {
  for (const char* s = p_ + 4; *s != '\0'; ++s) {
    if (s[0] == '-' && s[1] == '-' && s[2] == '>') {
      p_ = s + 3;
      return true;
    }
  }
  return false;
}

bool XmlStream::Declaration() {
  const char* s = p_ + 2;
  const char* const nameStart = s;
  while (Is(*s, kName)) ++s;
  const std::string_view name(nameStart, static_cast<std::size_t>(s - nameStart));
  if (name.size() != 3 || (name[0] | ' ') != 'x' || (name[1] | ' ') != 'm' ||
      (name[2] | ' ') != 'l') {
    return false;
  }
  // "<?xml?>", or blanks and the pseudo-attributes.
  if (*s == '?' ? s[1] != '>' : !Is(*s, kSpace)) return false;
  const char* const body = s;
  while (!(s[0] == '?' && s[1] == '>')) {
    if (*s == '\0') return false;
    ++s;
  }
  // Only UTF-8 reads here; the general parser converts other encodings.
  const std::string_view text(body, static_cast<std::size_t>(s - body));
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
