#include "engine/core/value.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/culture.h"
#include "engine/math/smoothing.h"
#include "engine/text/ascii_case.h"

namespace engine {
namespace {

// Shortest round-tripping text, as the framework prints floats.
template <class T>
std::string ShortestText(T value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  // digits10 is 6 for float and 15 for double, and three more digits are enough for either type to
  // read back exactly. 1.0/3 fails at 15 digits and stops at 16, while 0.1f already passes at 6 as
  // "0.1".
  int precision = std::numeric_limits<T>::digits10;
  for (int p = precision; p <= precision + 3; ++p) {
    std::snprintf(buffer, sizeof buffer, "%.*g", p, static_cast<double>(value));
    if (static_cast<T>(std::strtod(buffer, nullptr)) == value) break;
  }
  std::string text = buffer;
  const Culture& culture = Culture::Current();
  // The separator is swapped only after the loop, because strtod has to read the text back with a
  // point.
  if (culture.decimalSeparator != ".") {
    if (auto dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, culture.decimalSeparator);
  }
  return text;
}

}  // namespace

bool Value::IsNumber() const {
  switch (kind()) {
    case Kind::Int32:
    case Kind::Int64:
    case Kind::Float:
    case Kind::Double:
      return true;
    default:
      return false;
  }
}

std::string Value::TypeName() const {
  switch (kind()) {
    case Kind::None: return "null";
    case Kind::Bool: return "Boolean";
    case Kind::Int32: return "Int32";
    case Kind::Int64: return "Int64";
    case Kind::Float: return "Single";
    case Kind::Double: return "Double";
    case Kind::Text: return "String";
    case Kind::Color: return "Color";
    case Kind::Vector2: return "Vector2";
    case Kind::Vector3: return "Vector3";
    case Kind::Sprite: return "Sprite";
    case Kind::Object: return "Object";
  }
  // Reached only if the variant holds no alternative, as each enumerator returns above.
  return "null";
}

bool Value::ToBool() const {
  switch (kind()) {
    case Kind::Bool: return Get<bool>();
    case Kind::Int32: return Get<std::int32_t>() != 0;
    case Kind::Int64: return Get<std::int64_t>() != 0;
    case Kind::Float: return Get<float>() != 0;
    case Kind::Double: return Get<double>() != 0;
    case Kind::Text: {
      std::string t = engine::ToLowerAscii(Get<std::string>());
      auto b = t.find_first_not_of(" \t");
      auto e = t.find_last_not_of(" \t");
      // For " false " b is 1 and e is 5, so five characters remain. Blank text becomes "" and ends
      // in the throw below.
      t = b == std::string::npos ? "" : t.substr(b, e - b + 1);
      if (t == "true") return true;
      if (t == "false") return false;
      throw std::invalid_argument("not a boolean: " + Get<std::string>());
    }
    default:
      throw std::invalid_argument("cannot convert " + TypeName() + " to Boolean");
  }
}

double Value::ToDouble() const {
  switch (kind()) {
    case Kind::Bool: return Get<bool>() ? 1 : 0;
    case Kind::Int32: return Get<std::int32_t>();
    // A double holds integers exactly only up to 2^53; larger magnitudes may be rounded here.
    case Kind::Int64: return static_cast<double>(Get<std::int64_t>());
    case Kind::Float: return Get<float>();
    case Kind::Double: return Get<double>();
    case Kind::Text: {
      auto parsed = Culture::Current().ParseNumber(Get<std::string>());
      if (!parsed) throw std::invalid_argument("not a number: " + Get<std::string>());
      return *parsed;
    }
    default:
      throw std::invalid_argument("cannot convert " + TypeName() + " to a number");
  }
}

std::int64_t Value::ToInt64() const {
  switch (kind()) {
    case Kind::Bool: return Get<bool>() ? 1 : 0;
    case Kind::Int32: return Get<std::int32_t>();
    // Integers return directly, since a detour through double would lose low digits of large
    // values.
    case Kind::Int64: return Get<std::int64_t>();
    default: {
      double d = ToDouble();
      // Text must already be whole: "2.5" throws here, while the float 2.5 goes on and rounds to
      // 2.
      if (kind() == Kind::Text && std::nearbyint(d) != d)
        throw std::invalid_argument("not an integer: " + Get<std::string>());
      double r = std::nearbyint(d);  // the default rounding mode rounds half to even
      // The upper bound is exclusive because 2^63 itself does not fit. The negated test also
      // catches NaN, for which both comparisons are false.
      if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw std::out_of_range("value out of range for Int64");
      return static_cast<std::int64_t>(r);
    }
  }
}

std::int32_t Value::ToInt32() const {
  std::int64_t v = ToInt64();
  // 3e9 passes ToInt64 but exceeds 2147483647, so it throws here instead of wrapping.
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    throw std::out_of_range("value out of range for Int32");
  return static_cast<std::int32_t>(v);
}

std::string Value::ToString() const {
  switch (kind()) {
    case Kind::None: return "";
    case Kind::Bool: return Get<bool>() ? "True" : "False";
    case Kind::Int32: return std::to_string(Get<std::int32_t>());
    case Kind::Int64: return std::to_string(Get<std::int64_t>());
    case Kind::Float: return ShortestText(Get<float>());
    case Kind::Double: return ShortestText(Get<double>());
    case Kind::Text: return Get<std::string>();
    case Kind::Color: {
      const auto& c = Get<engine::Color>();
      char buffer[96];
      std::snprintf(buffer, sizeof buffer, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
      return buffer;
    }
    case Kind::Vector2: {
      return ToText(Get<engine::Vector2>());
    }
    case Kind::Vector3: {
      return ToText(Get<engine::Vector3>());
    }
    case Kind::Sprite: {
      const auto& s = Get<SpritePtr>();
      // A null sprite gives empty text, whereas a null object below gives "null".
      return s ? s->name : "";
    }
    case Kind::Object: {
      const auto& o = Get<Ref<engine::Object>>();
      return o ? o->Name() : "null";
    }
  }
  return "";
}

// Variants compare the active type first, so Value(7) differs from Value(7.0f). Two empty values
// are equal, and a NaN is unequal even to itself.
bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

}  // namespace engine
