#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Core {

// The parsed game description: named scalar values and named lists of a session's set-up (its
// length, its game events, the dialogs characters may offer). Format, after every blank and tab
// is removed from the text: one entry per line; "key==value" is a scalar; "key==[" opens a list,
// and each later line without "==" is one of its items (a line holding "]" is skipped but does
// not close the list); a line beginning with "//" is a comment.
class SimDescription {
 public:
  using Properties = std::map<std::string, std::string>;
  using ListProperties = std::map<std::string, std::vector<std::string>>;

  // Throws BrisdalException, naming the key, when a scalar or a list key is given twice.
  explicit SimDescription(const std::string& text);
  // Ready maps; without scalars the description has none.
  explicit SimDescription(ListProperties listProperties,
                          std::optional<Properties> properties = std::nullopt);

  // The scalar of the (trimmed) key; null for a key containing "//". A missing key throws
  // BrisdalException: ask ContainsKey first.
  std::optional<std::string> GetPropertyValue(const std::string& key) const;
  // The list item at `index`; null for a key containing "//", a missing list or an index out of
  // range.
  std::optional<std::string> GetPropertyValue(const std::string& key, int index) const;
  // Whether a scalar of the (trimmed) key exists; lists do not count.
  bool ContainsKey(const std::string& key) const;
  // The list of that key; null for a key containing "//" or a missing list. Valid as long as the
  // description lives.
  const std::vector<std::string>* GetAll(const std::string& key) const;
  const std::vector<std::string>* GetGameEvents() const { return GetAll("GameEvents"); }
  const std::vector<std::string>* GetAvailableDialogs() const { return GetAll("AvailableDialogs"); }

  const Properties& AllProperties() const { return properties_; }
  const ListProperties& AllListProperties() const { return listProperties_; }

 private:
  Properties properties_;
  ListProperties listProperties_;
};

}  // namespace Core
