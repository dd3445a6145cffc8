#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Core::Dialogs::Models {

// A pull parser over a document held in memory: the reader asks for an element's attributes,
// its children or its text, and whatever it does not ask for is skipped. The document is only
// read; the names and texts it hands out view it, or, where references or line ends had to be
// decoded, a buffer of the parser, and are valid until the parser reads on. For the
// plain documents of the authoring tool, in UTF-8: elements, attributes, character data, CDATA
// sections and comments, XML declarations before the root. What it accepts reads exactly as
// pugixml reads it with DialogXml::kParseOptions (an element's text is what child_value gives).
// Anything else (a document type, a processing instruction, an entity other than the five
// predefined ones and character references, another encoding, text outside the root, malformed
// markup) it refuses, and the caller parses the document with pugixml instead, which also
// reports faults properly.
class XmlStream {
 public:
  struct Attribute {
    std::string_view name;
    std::string_view value;
  };

  // Bytes after the text that a padded text has readable, all '\0'.
  static constexpr std::size_t kPadding = 32;

  // `text[size]` must be '\0', as it is after the characters of a std::string; `padded`: the
  // kPadding bytes from there on are readable, which lets every scan take whole vectors.
  XmlStream(const char* text, std::size_t size, bool padded = false);

  // The prolog and the root's start tag: the root is open, at depth 0. False: refused.
  bool OpenRoot();
  // The open elements, the root first; the last is the one being read.
  std::uint32_t Depth() const { return static_cast<std::uint32_t>(open_.size() - 1); }
  std::string_view NameAt(std::uint32_t depth) const { return open_[depth]; }
  // Of the element being read, until it is read further.
  std::span<const Attribute> Attributes() const { return attributes_; }

  // Calls visit() for each child element of the element being read, with the child open (and
  // being read); skips what visit leaves unread. Reads the element to its end. False when
  // refused.
  template <class Visit>
  bool Children(Visit&& visit) {
    if (done_) return !refused_;
    for (;;) {
      const Token token = Next(nullptr);
      if (token == Token::Refused) return false;
      if (token == Token::End) {
        done_ = true;
        return true;
      }
      visit();
      if (refused_ || (!done_ && !Skip())) return false;
      CloseChild();
    }
  }
  // The first text directly inside the element being read (character data, or a CDATA
  // section), decoded; reads the element to its end. Empty when there is none or when refused.
  std::string_view Text();
  // After the root (read or not): blank text and comments only, to the end.
  bool Finish();
  bool Refused() const { return refused_; }

 private:
  enum class Token { Child, End, Refused };
  struct FirstText {
    std::string_view text;
    bool found = false;
  };

  // Through the content of the element being read, to the start tag of its next child (which
  // is then open and being read) or through its end tag. Notes the first text when asked to.
  Token Next(FirstText* first);
  // Reads the element being read to its end.
  bool Skip();
  void CloseChild() {
    open_.pop_back();
    done_ = false;
  }
  [[gnu::always_inline]] inline bool StartTag();
  [[gnu::always_inline]] inline bool EndTag();
  [[gnu::always_inline]] inline bool Text(FirstText* first);
  bool CData(FirstText* first);
  // The slow ways, out of the parser's loop: a value or a text with something to decode, from
  // `start` on, `s` at the first character to decode. Into decoded_ and text_.
  [[gnu::noinline]] const std::string* DecodeValue(const char* start, const char*& s, char quote);
  [[gnu::noinline]] bool DecodeText(const char* start, const char*& s);
  bool Comment();
  bool Declaration();
  Token Refuse() {
    refused_ = true;
    return Token::Refused;
  }

  const char* p_;
  const char* end_;
  // The last place from which 32 bytes may be read at once.
  const char* wide_;
  bool refused_ = false;
  // Whether the element being read has been read to its end.
  bool done_ = false;
  std::vector<std::string_view> open_;
  std::vector<Attribute> attributes_;
  // The decoded attribute values of the last start tag (each on its own, so views of them hold
  // while more are decoded), and the last decoded text.
  std::vector<std::unique_ptr<std::string>> decoded_;
  std::string text_;
};

}  // namespace Core::Dialogs::Models
