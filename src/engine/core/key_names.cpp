/*
 * Turns a short key name into a KeyCode by trying shapes in turn: one character, a bracketed
 * keypad digit, a function key, a mouse button and last a table of words. The three queries repeat
 * that lookup on each call and ask Input only if a key was found, so an unknown name reads as
 * false. Matching is exact and case-sensitive, with no trimming. Letters, digits, function keys
 * and mouse buttons are computed as offsets, so their KeyCode values must stay consecutive.
 */
#include "engine/core/key_names.h"

#include <cstdlib>
#include <utility>

namespace engine {

KeyCode KeyNames::FromShortName(const std::string& name) {
  // One-character names are settled in this block and never reach the word table. An empty name
  // passes every length test by and ends as None.
  if (name.size() == 1) {
    const char c = name[0];
    // "d" is 3 past "a" and so gives the value of A plus 3.
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= '0' && c <= '9')
      return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    // These are the main keyboard's signs; the keypad's plus and minus are the words "[+]" and
    // "[-]" in the last table.
    static const std::pair<char, KeyCode> kSigns[] = {
        {'+', KeyCode::Plus},      {'-', KeyCode::Minus},       {',', KeyCode::Comma},
        {'.', KeyCode::Period},    {'/', KeyCode::Slash},       {'\\', KeyCode::Backslash},
        {';', KeyCode::Semicolon}, {'\'', KeyCode::Quote},      {'`', KeyCode::BackQuote},
        {'=', KeyCode::Equals},    {'[', KeyCode::LeftBracket}, {']', KeyCode::RightBracket}};
    for (const auto& [sign, key] : kSigns)
      if (c == sign) return key;
    return KeyCode::None;
  }
  // "[8]" gives Keypad0 plus 8. "[+]" has the same shape but no digit, so it falls through to the
  // word table.
  if (name.size() == 3 && name[0] == '[' && name[2] == ']' && name[1] >= '0' && name[1] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + (name[1] - '0'));
  // Returning None from this block hides no word, since none in the table starts with "f". A new
  // word of two or three letters that does would have to be tested earlier.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
    // atoi stops at the first character that is not a digit, so "f1x" and "f01" both read as 1.
    // Writing the number back and comparing it with the text rejects them, while "f12" passes and
    // gives F1 plus 11.
    const int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 12 && std::to_string(n) == name.substr(1))
      return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    return KeyCode::None;
  }
  // The six compared characters include the space, which leaves the digit at index 6: "mouse 2"
  // gives Mouse0 plus 2.
  if (name.size() == 7 && name.compare(0, 6, "mouse ") == 0 && name[6] >= '0' && name[6] <= '6')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + (name[6] - '0'));
  // "return" and "enter" are different keys here: the main one and the keypad's.
  static const std::pair<const char*, KeyCode> kWords[] = {{"space", KeyCode::Space},
                                                           {"return", KeyCode::Return},
                                                           {"enter", KeyCode::KeypadEnter},
                                                           {"escape", KeyCode::Escape},
                                                           {"backspace", KeyCode::Backspace},
                                                           {"tab", KeyCode::Tab},
                                                           {"delete", KeyCode::Delete},
                                                           {"insert", KeyCode::Insert},
                                                           {"home", KeyCode::Home},
                                                           {"end", KeyCode::End},
                                                           {"page up", KeyCode::PageUp},
                                                           {"page down", KeyCode::PageDown},
                                                           {"up", KeyCode::UpArrow},
                                                           {"down", KeyCode::DownArrow},
                                                           {"left", KeyCode::LeftArrow},
                                                           {"right", KeyCode::RightArrow},
                                                           {"left shift", KeyCode::LeftShift},
                                                           {"right shift", KeyCode::RightShift},
                                                           {"left ctrl", KeyCode::LeftControl},
                                                           {"right ctrl", KeyCode::RightControl},
                                                           {"left alt", KeyCode::LeftAlt},
                                                           {"right alt", KeyCode::RightAlt},
                                                           {"left cmd", KeyCode::LeftCommand},
                                                           {"right cmd", KeyCode::RightCommand},
                                                           {"[+]", KeyCode::KeypadPlus},
                                                           {"[-]", KeyCode::KeypadMinus}};
  for (const auto& [word, key] : kWords)
    if (name == word) return key;
  return KeyCode::None;
}

// The None test comes first, so Input is never asked about a name that has no key.
bool KeyNames::GetKey(const std::string& name) {
  const KeyCode key = KeyNames::FromShortName(name);
  return key != KeyCode::None && Input::GetKey(key);
}
bool KeyNames::GetKeyDown(const std::string& name) {
  const KeyCode key = KeyNames::FromShortName(name);
  return key != KeyCode::None && Input::GetKeyDown(key);
}
bool KeyNames::GetKeyUp(const std::string& name) {
  const KeyCode key = KeyNames::FromShortName(name);
  return key != KeyCode::None && Input::GetKeyUp(key);
}
}  // namespace engine
