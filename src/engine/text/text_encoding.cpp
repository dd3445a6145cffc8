/*
 * Converts text between UTF-8 and little-endian UTF-16, and to and from code points, replacing
 * damaged input instead of failing. Decoding UTF-8 goes through NextCodePoint, whose caller owns
 * the position and must keep it inside the text; a call advances it by at least one byte, so the
 * loops end. AppendUtf8 and AppendUnit produce the output, and no state is kept between calls.
 */
#include "engine/text/text_encoding.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `pos` and advances it; malformed input yields
// U+FFFD and skips one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++pos;
    return kReplacement;
  }
  // The last byte needed is at pos + extra, so that index must exist. A text ending in E2 82 stops
  // here at E2; 82 is then read as a lead byte, fails too, and the result is two replacements.
  if (pos + extra >= text.size()) {
    ++pos;
    return kReplacement;
  }
  for (int i = 1; i <= extra; ++i) {
    unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  // Rejects overlong forms, values past U+10FFFF and surrogates. C0 AF decodes to 0x2F, below the
  // 0x80 a two-byte form must reach.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += extra + 1;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUnit(Bytes& out, std::uint16_t unit) {
  out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
  out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

}  // namespace

Bytes TextEncoding::ToUtf16Le(std::string_view utf8) {
  Bytes out;
  // An upper bound: one to three input bytes become one unit, four become two units.
  out.reserve(utf8.size() * 2);
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = NextCodePoint(utf8, pos);
    if (cp >= 0x10000) {
      // Splits the remaining 20 bits into two halves of ten: U+1F600 leaves 0xF600, which gives
      // the units 0xD83D and 0xDE00.
      cp -= 0x10000;
      AppendUnit(out, static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
      AppendUnit(out, static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      AppendUnit(out, static_cast<std::uint16_t>(cp));
    }
  }
  return out;
}

std::string TextEncoding::FromUtf16Le(std::span<const std::uint8_t> bytes) {
  std::string out;
  // A starting size, not a limit: U+20AC takes two bytes here but three in UTF-8.
  out.reserve(bytes.size());
  std::size_t units = bytes.size() / 2;
  auto unit = [&](std::size_t i) {
    return static_cast<char16_t>(bytes[2 * i] | (static_cast<unsigned>(bytes[2 * i + 1]) << 8));
  };
  for (std::size_t i = 0; i < units; ++i) {
    char16_t u = unit(i);
    // The i + 1 < units test must come first, or unit(i + 1) could read past the span. A high
    // surrogate without a partner falls to the next branch, and the unit after it is still decoded
    // by itself.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) <= 0xDFFF) {
      char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      AppendUtf8(out, cp);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, u);
    }
  }
  if (bytes.size() % 2 != 0) AppendUtf8(out, kReplacement);
  return out;
}

std::u32string TextEncoding::CodePoints(std::string_view utf8) {
  std::u32string points;
  for (std::size_t pos = 0; pos < utf8.size();) points.push_back(NextCodePoint(utf8, pos));
  return points;
}

std::string TextEncoding::ToUtf8(char32_t codePoint) {
  std::string out;
  AppendUtf8(out, codePoint);
  return out;
}

bool TextEncoding::HasUtf8Bom(std::string_view text) { return text.starts_with("\xEF\xBB\xBF"); }

std::string_view TextEncoding::SkipUtf8Bom(std::string_view text) {
  return HasUtf8Bom(text) ? text.substr(3) : text;
}

bool TextEncoding::IsValidUtf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t before = pos;
    char32_t cp = NextCodePoint(text, pos);
    // A genuine U+FFFD takes three bytes; a replacement for bad input takes one.
    if (cp == kReplacement && pos - before == 1) return false;
  }
  return true;
}

}  // namespace engine
