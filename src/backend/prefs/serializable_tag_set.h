#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/text/result.h"

namespace Core::Utilities {

// Name and value texts with the time of their last save: the document of the server-synced
// preferences, on the server and in the device backup. `values[i]` belongs to `names[i]`.
struct SerializableTagSet {
  // "dd/MM/yyyy HH:mm:ss.fff"; empty in a set that was never saved.
  std::string timeStamp;
  std::vector<std::string> names;
  std::vector<std::string> values;

  // One object without whitespace: "timeStamp", "names", "values", in that order.
  std::string ToJson() const;
  // Members that are absent or null read as empty; a member of the wrong kind, lists of
  // different lengths or a document that is not an object fail with a message naming `source`.
  static engine::Result<SerializableTagSet> FromJson(std::string_view json,
                                                     std::string_view source);
};

}  // namespace Core::Utilities
