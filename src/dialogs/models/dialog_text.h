#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace Core::Dialogs::Models {

// A text of the dialog model. The library's loader makes views into the storage of the library
// (DialogStorage), so reading thousands of lines allocates for none of them; every other way of
// making one (from a literal, a std::string, a copy of another) holds its own characters, so a
// copy taken out of the model stays valid after the library is gone. Reads like a
// std::string_view.
class DialogText {
 public:
  DialogText() noexcept = default;
  DialogText(std::string_view text) { Assign(text); }
  DialogText(const char* text) { Assign(text ? std::string_view(text) : std::string_view()); }
  DialogText(const std::string& text) { Assign(text); }
  DialogText(const DialogText& other) { Assign(other.View()); }
  DialogText(DialogText&& other) noexcept
      : data_(other.data_), size_(other.size_), owned_(other.owned_) {
    other.Release();
  }
  ~DialogText() { Clear(); }

  DialogText& operator=(const DialogText& other) {
    if (this != &other) Replace(other.View());
    return *this;
  }
  DialogText& operator=(DialogText&& other) noexcept {
    if (this != &other) {
      Clear();
      data_ = other.data_;
      size_ = other.size_;
      owned_ = other.owned_;
      other.Release();
    }
    return *this;
  }
  DialogText& operator=(std::string_view text) {
    Replace(text);
    return *this;
  }
  DialogText& operator=(const char* text) {
    return *this = (text ? std::string_view(text) : std::string_view());
  }
  DialogText& operator=(const std::string& text) { return *this = std::string_view(text); }

  // Not a copy: `text` must outlive this object and every move of it (the storage of a library).
  static DialogText Borrowed(std::string_view text) {
    DialogText result;
    result.data_ = text.data();
    result.size_ = Size(text);
    return result;
  }

  std::string_view View() const noexcept { return {data_ ? data_ : "", size_}; }
  operator std::string_view() const noexcept { return View(); }
  operator std::string() const { return std::string(View()); }
  std::string Str() const { return std::string(View()); }

  bool empty() const noexcept { return size_ == 0; }
  std::size_t size() const noexcept { return size_; }
  const char* data() const noexcept { return data_ ? data_ : ""; }
  void clear() noexcept { Clear(); }
  bool starts_with(std::string_view prefix) const noexcept { return View().starts_with(prefix); }
  std::size_t find(std::string_view part, std::size_t from = 0) const noexcept {
    return View().find(part, from);
  }
  std::size_t find_first_not_of(std::string_view set, std::size_t from = 0) const noexcept {
    return View().find_first_not_of(set, from);
  }

  friend bool operator==(const DialogText& a, std::string_view b) noexcept { return a.View() == b; }
  friend std::strong_ordering operator<=>(const DialogText& a, std::string_view b) noexcept {
    return a.View() <=> b;
  }
  friend std::string operator+(const DialogText& a, std::string_view b) {
    std::string result(a.View());
    return result.append(b);
  }
  friend std::string operator+(std::string_view a, const DialogText& b) {
    std::string result(a);
    return result.append(b.View());
  }
  friend std::string operator+(const std::string& a, const DialogText& b) {
    return std::string_view(a) + b;
  }
  friend std::string operator+(const char* a, const DialogText& b) {
    return std::string_view(a) + b;
  }
  friend std::ostream& operator<<(std::ostream& out, const DialogText& text);

 private:
  static std::uint32_t Size(std::string_view text) {
    if (text.size() > 0xFFFFFFFFu) [[unlikely]]
      TooLong();
    return static_cast<std::uint32_t>(text.size());
  }
  [[noreturn]] static void TooLong();
  void Assign(std::string_view text);
  void Replace(std::string_view text);
  void Clear() noexcept {
    if (owned_) delete[] data_;
    Release();
  }
  void Release() noexcept {
    data_ = nullptr;
    size_ = 0;
    owned_ = false;
  }

  const char* data_ = nullptr;
  // Sixteen bytes in all: a node holds many.
  std::uint32_t size_ = 0;
  bool owned_ = false;
};

}  // namespace Core::Dialogs::Models
