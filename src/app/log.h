#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/c.h"
#include "engine/core/debug.h"
#include "engine/core/math_types.h"
#include "engine/core/value.h"

namespace Core::Extension {

// A type's full name as the engine's type registry gives it: the registered name, else the
// compiler's name with its namespaces ("Core.Extension.Log").
std::string RegisteredTypeName(const std::type_info& type);

// The name under which log lines show a type, namespace included. Specialise it where another name
// is wanted.
template <class T>
std::string TypeNameOf() {
  return RegisteredTypeName(typeid(T));
}

// Builds the framework's diagnostic lines: the short type name of the writer, a dot and the member,
// and after " ~ " a free message. It only builds text; callers hand it to engine::Debug at the
// level they choose. Plain while rich-text formatting is off (the default), decorated while on.
class Log {
 public:
  // The writer of a line, as its type's name. A null creator gives an empty type name. An object of
  // a polymorphic class is named by its run-time type, so a base class's method writes the name of
  // the class actually running.
  class Creator {
   public:
    Creator() = default;
    Creator(std::nullptr_t) {}                                                   // NOLINT
    Creator(const char* typeName) : qualifiedName_(typeName ? typeName : "") {}  // NOLINT
    Creator(std::string_view typeName) : qualifiedName_(typeName) {}             // NOLINT
    Creator(const std::string& typeName) : qualifiedName_(typeName) {}           // NOLINT
    template <class T>
    requires std::is_class_v<T> Creator(const T* object)  // NOLINT(google-explicit-constructor)
        : qualifiedName_(NameOf(object)) {}

    // A type as its own creator (static classes write their lines so).
    template <class T>
    static Creator Of() {
      return Creator(TypeNameOf<T>());
    }

    const std::string& QualifiedName() const { return qualifiedName_; }
    // Without namespace and template arguments.
    std::string ShortName() const;
    std::string NameSpace() const;
    bool IsNull() const { return qualifiedName_.empty(); }

   private:
    template <class T>
    static std::string NameOf(const T* object) {
      if (!object) return {};
      if constexpr (std::is_polymorphic_v<T>) {
        if (typeid(*object) != typeid(T)) return RegisteredTypeName(typeid(*object));
      }
      return TypeNameOf<T>();
    }

    std::string qualifiedName_;
  };

  // An argument or property value as a line shows it: its type's short name and its text. Numbers,
  // colours and vectors are written as the engine writes values, in the current culture.
  class Value {
   public:
    Value(std::nullptr_t) : isNull_(true) {}  // NOLINT(google-explicit-constructor)
    Value(const char* text);                  // NOLINT(google-explicit-constructor)
    Value(std::string_view text);             // NOLINT(google-explicit-constructor)
    Value(const std::string& text);           // NOLINT(google-explicit-constructor)
    Value(bool value);                        // NOLINT(google-explicit-constructor)
    Value(char value);                        // NOLINT(google-explicit-constructor)
    Value(float value);                       // NOLINT(google-explicit-constructor)
    Value(double value);                      // NOLINT(google-explicit-constructor)
    Value(const engine::Color& value);        // NOLINT(google-explicit-constructor)
    Value(const engine::Vector2& value);      // NOLINT(google-explicit-constructor)
    Value(const engine::Vector3& value);      // NOLINT(google-explicit-constructor)
    // A run-time typed value; none is the null value.
    Value(const engine::Value& value);  // NOLINT(google-explicit-constructor)
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
        Value(T value)  // NOLINT(google-explicit-constructor)
        : typeName_(IntegerTypeName(sizeof(T), std::is_signed_v<T>)),
          text_(std::to_string(value)) {}
    // Any other value, named and written by the caller.
    Value(std::string typeName, std::string text)
        : typeName_(std::move(typeName)), text_(std::move(text)) {}

    bool IsNull() const { return isNull_; }
    const std::string& TypeName() const { return typeName_; }
    const std::string& Text() const { return text_; }

   private:
    static std::string IntegerTypeName(std::size_t size, bool isSigned);

    std::string typeName_;
    std::string text_;
    bool isNull_ = false;
  };

  // The colours of a decorated line.
  class LogColorTheme {
   public:
    const engine::Color& Component() const { return component_; }
    void SetComponent(const engine::Color& color) { component_ = color; }
    const engine::Color& DotSeparator() const { return dotSeparator_; }
    void SetDotSeparator(const engine::Color& color) { dotSeparator_ = color; }
    const engine::Color& MethodName() const { return methodName_; }
    void SetMethodName(const engine::Color& color) { methodName_ = color; }
    const engine::Color& MethodArguments() const { return methodArguments_; }
    void SetMethodArguments(const engine::Color& color) { methodArguments_ = color; }
    const engine::Color& Separator() const { return separator_; }
    void SetSeparator(const engine::Color& color) { separator_ = color; }
    const engine::Color& Message() const { return message_; }
    void SetMessage(const engine::Color& color) { message_ = color; }

   private:
    engine::Color component_;
    engine::Color dotSeparator_;
    engine::Color methodName_;
    engine::Color methodArguments_;
    engine::Color separator_;
    engine::Color message_;
  };

  // The framework's palette.
  class CoreDebug {
   public:
    static LogColorTheme& CurrentTheme();

    // Type names of the framework's own namespaces.
    static engine::Color CoreClass() { return C::DarkTurquoise; }
    static engine::Color ClassName() { return CurrentTheme().Component(); }
    static engine::Color DotSeparator() { return CurrentTheme().DotSeparator(); }
    static engine::Color Method() { return CurrentTheme().MethodName(); }
    static engine::Color Property() { return CurrentTheme().MethodName(); }
    static engine::Color MethodArguments() { return CurrentTheme().MethodArguments(); }
    static engine::Color Message() { return CurrentTheme().Message(); }
    // " ~ ", bold and in the theme's separator colour (while formatting is on).
    static std::string Separator();
    static engine::Color Error() { return C::Red; }
    static engine::Color Exception() { return C::Red; }
    static engine::Color Warning() { return C::Orange; }
    static engine::Color Assertion() { return C::HotPink; }

    // CoreClass for types of a namespace beginning with "Core", else ClassName.
    static engine::Color GetNameSpaceColor(const Creator& sourceObject);
    static engine::Color GetLogTypeColor(engine::LogLevel level);
  };

  // A second palette, kept for tools.
  class DebugColors {
   public:
    static constexpr engine::Color SceneObject = C::LightSteelBlue;
    static constexpr engine::Color Component = C::LightBlue;
    static constexpr engine::Color MethodName = C::LightGreen;
    static constexpr engine::Color PropertyName = C::Pink;
    static constexpr engine::Color MethodArgument = C::HotPink;
    static constexpr engine::Color Message = C::Beige;

    class MessageColors {
     public:
      static constexpr engine::Color Assertion = C::HotPink;
      static constexpr engine::Color Warning = C::Orange;
      static constexpr engine::Color Error = C::Red;
    };
  };

  // T.M() ~ message; M loses one trailing "()". The message part only when the message is not
  // empty; the override colour replaces the theme's message colour.
  static std::string Method(const Creator& creator, std::string_view methodName,
                            std::string_view message = {},
                            std::optional<engine::Color> overrideColor = std::nullopt);
  // T.M(A) ~ message, with M as given. An all-zero override colour means the theme's.
  static std::string Method(const Creator& creator, std::string_view methodName,
                            const std::vector<Value>& arguments, std::string_view message,
                            const engine::Color& overrideColor = engine::Color(0, 0, 0, 0));
  // T.M(A)
  static std::string MethodWithArguments(const Creator& creator, std::string_view methodName,
                                         const std::vector<Value>& arguments);
  static std::string MethodError(const Creator& creator, std::string_view methodName,
                                 std::string_view message);
  static std::string MethodWarning(const Creator& creator, std::string_view methodName,
                                   std::string_view message);
  // T.P = value; no " = " for a null value.
  static std::string Property(const Creator& creator, std::string_view propertyName,
                              const Value& value);
  // T.P = value ~ message, the separator always.
  static std::string Property(const Creator& creator, std::string_view propertyName,
                              const Value& value, std::string_view message);
  // T ~ message, the message in the level's colour.
  static std::string Message(const Creator& creator, std::string_view message,
                             engine::LogLevel level);

  // The short type name; empty for a null creator.
  static std::string GetTypeName(const Creator& source);

  // Composite format texts with {0} the type name, {1} the member and {2} the argument list.
  static std::string MemberFormatString(const engine::Color& componentColor,
                                        const engine::Color& dotSeparatorColor,
                                        const engine::Color& memberColor);
  static std::string MethodFormatString(const engine::Color& componentColor,
                                        const engine::Color& dotSeparatorColor,
                                        const engine::Color& methodColor);
  static std::string MethodArgumentFormatString(const engine::Color& componentColor,
                                                const engine::Color& dotSeparatorColor,
                                                const engine::Color& methodColor,
                                                const engine::Color& methodArgumentColor);
  static std::string MessageFormatString(const engine::Color& componentColor,
                                         const engine::Color& messageColor);

  // Substitutes {0}, {1} and {2} in one pass; the substituted texts are not scanned again.
  static std::string Format(std::string_view format, std::string_view arg0,
                            std::string_view arg1 = {}, std::string_view arg2 = {});
};

}  // namespace Core::Extension
