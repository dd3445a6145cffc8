#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Core::Dialogs::Models {

// A pull parser over a document held in memory, parsed in place (texts are decoded where they
// stand, so the views it hands out point into the document): the reader asks for an element's
// attributes, its children or its text, and whatever it does not ask for is skipped. For the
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

  // Bytes after the text that the parser may read; the first must be '\0'.
  static constexpr std::size_t kPadding = 32;

  // `text` is changed; `text[size]` to `text[size + kPadding - 1]` must be readable, the first
  // of them '\0'.
  XmlStream(char* text, std::size_t size) : p_(text), end_(text + size) {
    open_.reserve(32);
    attributes_.reserve(8);
  }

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
  bool Comment();
  bool Declaration();
  Token Refuse() {
    refused_ = true;
    return Token::Refused;
  }

  char* p_;
  char* end_;
  bool refused_ = false;
  // Whether the element being read has been read to its end.
  bool done_ = false;
  std::vector<std::string_view> open_;
  std::vector<Attribute> attributes_;
};

}  // namespace Core::Dialogs::Models
