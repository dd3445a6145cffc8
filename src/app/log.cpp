/*
 * Builds diagnostic lines as text in two stages and leaves writing them to the caller. The format
 * builders first wrap the placeholders {0}, {1} and {2} in colour and bold, then Format puts in
 * the type name, member and arguments. Free messages and property values are mostly appended
 * afterwards, behind the finished part. Creator supplies the type name and, through its namespace,
 * the colour of that name. Many of the other colours come from one theme object shared by all
 * lines.
 */
#include "app/log.h"

#include "app/string_extensions.h"
#include "engine/core/type_registry.h"

namespace Core::Extension {
namespace {

using SE = StringExtensions;

// Removes template argument lists, so that "A::B<C::D>::E" reads "A::B::E".
std::string WithoutTemplateArguments(std::string_view name) {
  // Counts nesting, so "A<B<C>>::D" becomes "A::D".
  std::string result;
  int depth = 0;
  for (char c : name) {
    if (c == '<') {
      ++depth;
    } else if (c == '>') {
      // Without the guard an unmatched '>' would make the depth negative, and the rest of the name
      // would be lost.
      if (depth > 0) --depth;
    } else if (depth == 0) {
      result += c;
    }
  }
  return result;
}

// Position just past the last namespace separator ("::" or "."), 0 when there is none.
std::size_t NameStart(std::string_view name) {
  std::size_t colons = name.rfind("::");
  std::size_t dot = name.rfind('.');
  std::size_t start = 0;
  if (colons != std::string_view::npos) start = colons + 2;
  // The later separator wins: in "A.B::C" the colons give 5 and the dot gives 2, so the name is
  // "C". A single pass over both kinds is needed because names may come in either style.
  if (dot != std::string_view::npos && dot + 1 > start) start = dot + 1;
  return start;
}

// A: "Type = text " for each argument, without the final blank.
std::string ArgumentList(const std::vector<Log::Value>& arguments) {
  std::string list;
  for (const Log::Value& argument : arguments) {
    if (argument.IsNull()) {
      // A null argument has no type to show, so an integer 5 followed by null reads "Int32 = 5
      // null".
      list += "null ";
    } else {
      list += argument.TypeName() + " = " + argument.Text() + " ";
    }
  }
  // Each argument ends with a blank. The check matters for an empty argument list, as pop_back on
  // an empty string is undefined.
  if (!list.empty()) list.pop_back();
  return list;
}

// Compares exactly, alpha included, so opaque black still counts as a real override colour.
bool AllZero(const engine::Color& color) {
  return color.r == 0 && color.g == 0 && color.b == 0 && color.a == 0;
}

std::string MessagePart(std::string_view message, const engine::Color& color) {
  return Log::CoreDebug::Separator() + SE::C(std::string(message), color);
}

}  // namespace

std::string RegisteredTypeName(const std::type_info& type) {
  return engine::TypeRegistry::FullName(type);
}

std::string Log::Creator::ShortName() const {
  // Template arguments go first, because the last "::" of "A::B<C::D>" lies inside them and would
  // give "D>".
  std::string plain = WithoutTemplateArguments(qualifiedName_);
  return plain.substr(NameStart(plain));
}

std::string Log::Creator::NameSpace() const {
  std::string plain = WithoutTemplateArguments(qualifiedName_);
  std::size_t start = NameStart(plain);
  if (start == 0) return {};
  // The start lies just past the separator, so the end moves back over it: for "A::B" it goes from
  // 3 to 1, leaving "A". A name such as "::B" ends at 0 and gives an empty namespace.
  std::size_t end = start;
  while (end > 0 && (plain[end - 1] == ':' || plain[end - 1] == '.')) --end;
  return plain.substr(0, end);
}

Log::Value::Value(const char* text) {
  // A null pointer becomes the null value; assigning it to a std::string would be undefined.
  if (text) {
    typeName_ = "String";
    text_ = text;
  } else {
    isNull_ = true;
  }
}

Log::Value::Value(std::string_view text) : typeName_("String"), text_(text) {}
Log::Value::Value(const std::string& text) : typeName_("String"), text_(text) {}
Log::Value::Value(const engine::Value& value)
    : typeName_(value.TypeName()), text_(value.ToString()), isNull_(value.IsNone()) {}
// Goes through engine::Value, as do the floating-point, colour and vector constructors, so type
// name and text match what the engine gives for the same value.
Log::Value::Value(bool value) : Value(engine::Value(value)) {}
// Builds a string of one character; the 1 is the length.
Log::Value::Value(char value) : typeName_("Char"), text_(1, value) {}
Log::Value::Value(float value) : Value(engine::Value(value)) {}
Log::Value::Value(double value) : Value(engine::Value(value)) {}
Log::Value::Value(const engine::Color& value) : Value(engine::Value(value)) {}
Log::Value::Value(const engine::Vector2& value) : Value(engine::Value(value)) {}
Log::Value::Value(const engine::Vector3& value) : Value(engine::Value(value)) {}

// Names integers by width and sign alone, so long and long long share a name where both have 8
// bytes. That size is handled by the default branch.
std::string Log::Value::IntegerTypeName(std::size_t size, bool isSigned) {
  switch (size) {
    case 1:
      return isSigned ? "SByte" : "Byte";
    case 2:
      return isSigned ? "Int16" : "UInt16";
    case 4:
      return isSigned ? "Int32" : "UInt32";
    default:
      return isSigned ? "Int64" : "UInt64";
  }
}

Log::LogColorTheme& Log::CoreDebug::CurrentTheme() {
  // Built once, on the first call. The caller gets a reference to this object, so a colour set
  // through it affects every line built later.
  static LogColorTheme s_brisdalBlue = [] {
    LogColorTheme theme;
    theme.SetComponent(engine::Color(0.12941177f, 0.77647066f, 0.8352942f, 1));
    theme.SetDotSeparator(engine::Color(0.7941176f, 0.7941176f, 0.7941176f, 1));
    theme.SetMethodName(engine::Color(0.4431373f, 0.7176471f, 0.7568628f, 1));
    theme.SetMethodArguments(C::DodgerBlue);
    theme.SetSeparator(engine::Color(0, 1, 0.75172424f, 1));
    theme.SetMessage(engine::Color(0.65397924f, 0.7941176f, 0.7593247f, 1));
    return theme;
  }();
  return s_brisdalBlue;
}

std::string Log::CoreDebug::Separator() { return SE::B(SE::C(" ~ ", CurrentTheme().Separator())); }

engine::Color Log::CoreDebug::GetNameSpaceColor(const Creator& sourceObject) {
  if (sourceObject.IsNull()) return ClassName();
  // A plain prefix test on the text, so it accepts "Core", "Core::Extension" and "Core.Extension",
  // and also "CoreTools".
  return sourceObject.NameSpace().starts_with("Core") ? CoreClass() : ClassName();
}

engine::Color Log::CoreDebug::GetLogTypeColor(engine::LogLevel level) {
  switch (level) {
    case engine::LogLevel::Error:
      return Error();
    case engine::LogLevel::Assertion:
      return Assertion();
    case engine::LogLevel::Warning:
      return Warning();
    case engine::LogLevel::Message:
      // Ordinary messages follow the theme; the other levels have fixed colours.
      return CurrentTheme().Message();
    case engine::LogLevel::Exception:
      return Exception();
  }
  // Reached only by a level that no case names, such as one cast from an integer.
  return engine::Color::White();
}

std::string Log::GetTypeName(const Creator& source) { return source.ShortName(); }

std::string Log::MemberFormatString(const engine::Color& componentColor,
                                    const engine::Color& dotSeparatorColor,
                                    const engine::Color& memberColor) {
  // The result still holds its placeholders and must go through Format before it is shown.
  return SE::B(SE::C("{0}", componentColor) + SE::C(".", dotSeparatorColor) +
               SE::C("{1}", memberColor));
}

std::string Log::MethodFormatString(const engine::Color& componentColor,
                                    const engine::Color& dotSeparatorColor,
                                    const engine::Color& methodColor) {
  // The brackets are part of the format, so the member name must be passed without them.
  return MemberFormatString(componentColor, dotSeparatorColor, methodColor) +
         SE::C(SE::B("()"), methodColor);
}

std::string Log::MethodArgumentFormatString(const engine::Color& componentColor,
                                            const engine::Color& dotSeparatorColor,
                                            const engine::Color& methodColor,
                                            const engine::Color& methodArgumentColor) {
  return SE::B(SE::C("{0}", componentColor) + SE::C(".", dotSeparatorColor) +
               SE::B(SE::C("{1}(", methodColor)) + SE::C("{2}", methodArgumentColor) +
               SE::C(")", methodColor));
}

std::string Log::MessageFormatString(const engine::Color& componentColor,
                                     const engine::Color& messageColor) {
  return SE::B(SE::C("{0}", componentColor)) + CoreDebug::Separator() + SE::C("{1}", messageColor);
}

std::string Log::Format(std::string_view format, std::string_view arg0, std::string_view arg1,
                        std::string_view arg2) {
  std::string result;
  result.reserve(format.size() + arg0.size() + arg1.size() + arg2.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    // The length test comes before the reads further on and keeps them in bounds. Anything that is
    // not exactly {0}, {1} or {2}, such as "{3}" or a lone brace, is copied unchanged.
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
        format[i + 1] <= '2') {
      std::string_view args[] = {arg0, arg1, arg2};
      result += args[format[i + 1] - '0'];
      // Together with the loop's own step this passes the three characters of the placeholder.
      // Inserted text is not rescanned: "{0}.{1}" with "A" and "{0}" gives "A.{0}".
      i += 2;
    } else {
      result += format[i];
    }
  }
  return result;
}

std::string Log::Method(const Creator& creator, std::string_view methodName,
                        std::string_view message, std::optional<engine::Color> overrideColor) {
  std::string_view member = methodName;
  // The format adds "()" itself, so "Run" and "Run()" both show as "Run()".
  if (member.ends_with("()")) member.remove_suffix(2);
  std::string line = Format(MethodFormatString(CoreDebug::GetNameSpaceColor(creator),
                                               CoreDebug::DotSeparator(), CoreDebug::Method()),
                            GetTypeName(creator), member);
  // Appended after Format has run, so braces in the message stay as written. Any colour given here
  // is used, even an all-zero one, unlike in the overload with arguments.
  if (!message.empty()) line += MessagePart(message, overrideColor.value_or(CoreDebug::Message()));
  return line;
}

std::string Log::Method(const Creator& creator, std::string_view methodName,
                        const std::vector<Value>& arguments, std::string_view message,
                        const engine::Color& overrideColor) {
  std::string line = MethodWithArguments(creator, methodName, arguments);
  if (!message.empty()) {
    line += MessagePart(message, AllZero(overrideColor) ? CoreDebug::Message() : overrideColor);
  }
  return line;
}

std::string Log::MethodWithArguments(const Creator& creator, std::string_view methodName,
                                     const std::vector<Value>& arguments) {
  // Here the format adds the brackets around the arguments, and an empty list leaves "T.M()".
  return Format(
      MethodArgumentFormatString(CoreDebug::GetNameSpaceColor(creator), CoreDebug::DotSeparator(),
                                 CoreDebug::Method(), CoreDebug::MethodArguments()),
      GetTypeName(creator), methodName, ArgumentList(arguments));
}

std::string Log::MethodError(const Creator& creator, std::string_view methodName,
                             std::string_view message) {
  // The colour applies to the message only; with an empty message the line is the same as one from
  // Method without a colour.
  return Method(creator, methodName, message, CoreDebug::Error());
}

std::string Log::MethodWarning(const Creator& creator, std::string_view methodName,
                               std::string_view message) {
  return Method(creator, methodName, message, CoreDebug::Warning());
}

std::string Log::Property(const Creator& creator, std::string_view propertyName,
                          const Value& value) {
  std::string line = Format(MemberFormatString(CoreDebug::GetNameSpaceColor(creator),
                                               CoreDebug::DotSeparator(), CoreDebug::Property()),
                            GetTypeName(creator), propertyName);
  // An empty string is not a null value, so it still gets its " = ".
  if (!value.IsNull()) line += " = " + SE::C(value.Text(), CoreDebug::Message());
  return line;
}

std::string Log::Property(const Creator& creator, std::string_view propertyName, const Value& value,
                          std::string_view message) {
  // Unlike Method, this does not test for an empty message.
  return Property(creator, propertyName, value) +
         MessagePart(SE::I(std::string(message)), CoreDebug::Message());
}

std::string Log::Message(const Creator& creator, std::string_view message, engine::LogLevel level) {
  // The level only picks the colour of the message; it does not filter anything.
  return Format(
      MessageFormatString(CoreDebug::GetNameSpaceColor(creator), CoreDebug::GetLogTypeColor(level)),
      GetTypeName(creator), message);
}

}  // namespace Core::Extension
