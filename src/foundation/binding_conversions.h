#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/object.h"
#include "engine/core/value.h"

namespace Core::PropertyBindingSystem {

// Conversions and text formatting that the binder's handlers, the converter
// and the older binding share.
namespace BindingConversions {

// A bool, a 32-bit integer, a float or a text as a boolean: the empty text is
// false, a number is true unless zero, a text must read true or false in any
// letter case (else std::invalid_argument). No result for other kinds.
std::optional<bool> ToBoolean(const engine::Value& value);

// The general numeric conversion: none gives 0, bool 1 or 0, numbers convert
// (to an integer rounding half to even, std::out_of_range outside Int32), text
// is parsed in the current culture (std::invalid_argument when it is none);
// any other kind throws InvalidCastException.
std::int32_t ToInt32(const engine::Value& value);
float ToSingle(const engine::Value& value);

// The text of a binding with its optional format: empty passes the text
// unchanged; a format with "{" is a composite format with the text as {0};
// any other format is appended to the text. A bad format is logged as an
// exception (with `context`) and the unformatted text is used.
std::string FormatText(const std::string& text, const std::string& format,
                       const engine::Object* context);

// What a bool picks from a pair of assets: the true asset for true when there
// is one, otherwise the false asset when there is one, otherwise none. Warns
// with `missingWarning` when either asset is missing.
template <class Asset>
Asset PickForBool(bool value, const Asset& trueAsset, const Asset& falseAsset,
                  const std::string& missingWarning, const engine::Object* context) {
  if (!trueAsset || !falseAsset) engine::Debug::LogWarning(missingWarning, context);
  if (value && trueAsset) return trueAsset;
  if (falseAsset) return falseAsset;
  return Asset{};
}

inline const std::string kSpriteMissingWarning =
    "Trying to convert from boolean to Sprite, but \"True Sprite\" or \"False Sprite\" is null.";
inline const std::string kTextureMissingWarning =
    "Trying to convert from boolean to Texture, but \"True Texture\" or \"False Texture\" is "
    "null.";

}  // namespace BindingConversions
}  // namespace Core::PropertyBindingSystem
