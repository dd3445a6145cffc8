/*
 * Measures and breaks UTF-8 text by counting code points, each taken as one character cell. Wrap
 * does the line breaking, and PreferredSize and HeightForWidth build on its line count, so
 * measured heights agree with the lines a caller gets from Wrap. Markup is not removed while
 * measuring; callers strip it first.
 */
#include "engine/ui/text_metrics.h"

#include <algorithm>

namespace engine::ui {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool IsMarkupTag(const std::string& tag) {
  static const char* const kNames[] = {"b", "i", "size", "color", "material"};
  std::string body = tag;
  if (!body.empty() && body[0] == '/') body.erase(0, 1);
  std::string name = body.substr(0, body.find('='));
  for (const char* n : kNames)
    if (name == n) return body.size() == name.size() || body[name.size()] == '=';
  return false;
}

}  // namespace

int TextMetrics::Length(const std::string& text) {
  int n = 0;
  for (unsigned char c : text)
    if (!IsContinuation(c)) ++n;
  return n;
}

std::string TextMetrics::StripRichText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      auto close = text.find('>', i + 1);
      // A '<' that opens no known tag stays as text: "a<b>x</b>" becomes "ax", while "1 < 2" is
      // unchanged.
      if (close != std::string::npos && IsMarkupTag(text.substr(i + 1, close - i - 1))) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::vector<std::string> TextMetrics::Wrap(const std::string& text, int fontSize, float width) {
  std::vector<std::string> lines;
  // Size 14 gives 7 per character, so width 35 holds 5. The slack stops rounding from losing one,
  // and the minimum of 1 keeps the loop below advancing. 0 stands for no limit.
  const int perLine =
      width > 0 ? std::max(1, static_cast<int>((width + 1e-3f) / CharWidth(fontSize))) : 0;
  std::size_t start = 0;
  while (true) {
    auto end = text.find('\n', start);
    std::string paragraph = text.substr(start, end == std::string::npos ? end : end - start);
    if (perLine == 0 || Length(paragraph) <= perLine) {
      lines.push_back(paragraph);
    } else {
      // Greedy word wrap over code points; a word longer than a line is cut.
      std::vector<std::string> cps = Utf8Split(paragraph);
      std::size_t pos = 0;
      while (pos < cps.size()) {
        std::size_t take = std::min<std::size_t>(perLine, cps.size() - pos);
        // The search starts one past the line, so a word that just fits stays whole. With 8 per
        // line, "hello world" backs up from 'r' to the space at 5 and gives "hello" and "world".
        if (pos + take < cps.size()) {
          std::size_t space = take;
          while (space > 0 && cps[pos + space] != " ") --space;
          if (space > 0) take = space;
        }
        std::string line;
        for (std::size_t k = pos; k < pos + take; ++k) line += cps[k];
        lines.push_back(line);
        pos += take;
        while (pos < cps.size() && cps[pos] == " ") ++pos;
      }
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

Vector2 TextMetrics::PreferredSize(const std::string& text, int fontSize, float lineSpacing) {
  // Needed because Wrap returns one empty line for empty text, which would count as a full line
  // height.
  if (text.empty()) return {0, 0};
  auto lines = Wrap(text, fontSize, 0);
  int longest = 0;
  for (auto& l : lines) longest = std::max(longest, Length(l));
  return {longest * CharWidth(fontSize),
          static_cast<float>(lines.size()) * LineHeight(fontSize, lineSpacing)};
}

float TextMetrics::HeightForWidth(const std::string& text, int fontSize, float width,
                                  float lineSpacing) {
  if (text.empty()) return 0;
  return static_cast<float>(Wrap(text, fontSize, width).size()) * LineHeight(fontSize, lineSpacing);
}

std::vector<std::string> Utf8Split(const std::string& text) {
  std::vector<std::string> out;
  for (unsigned char c : text) {
    // A continuation byte with nothing before it starts its own entry, as back() needs a non-empty
    // vector.
    if (!IsContinuation(c) || out.empty())
      out.emplace_back(1, static_cast<char>(c));
    else
      out.back() += static_cast<char>(c);
  }
  return out;
}

std::string Utf8DropLast(const std::string& text) {
  if (text.empty()) return text;
  std::size_t i = text.size() - 1;
  while (i > 0 && IsContinuation(static_cast<unsigned char>(text[i]))) --i;
  return text.substr(0, i);
}

std::string Utf8Truncate(const std::string& text, int codePoints) {
  if (codePoints < 0) return text;
  int n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Cuts where the code point after the limit begins: "aéb" limited to 2 keeps three bytes. A
    // negative limit means none.
    if (!IsContinuation(static_cast<unsigned char>(text[i])) && n++ == codePoints)
      return text.substr(0, i);
  }
  return text;
}

}  // namespace engine::ui
