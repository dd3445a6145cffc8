/*
 * Turns type and method descriptors into the short names used in diagnostics, and searches the
 * engine's type registry for subclasses. The naming side is recursive: a signature is assembled
 * from short type names, and a generic name from those of its arguments. The search returns a
 * sequence that does its work only when walked, so it reflects the registry at that moment.
 */
#include "foundation/reflection_utility.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>

#include "foundation/extensions.h"

namespace Core::Utilities::Reflection {

std::string ReflectionUtility::GetShortTypeName(const TypeDescriptor& type) {
  if (!type.genericArguments.empty()) {
    // Cuts the name at the grave accent, so "List`1" with an Int32 argument becomes "List<int>". A
    // name without the accent is kept whole, since find then returns npos.
    std::string name = type.name.substr(0, type.name.find('`'));
    std::string arguments;
    for (const TypeDescriptor& argument : type.genericArguments) {
      if (!arguments.empty()) arguments += ",";
      arguments += GetShortTypeName(argument);
    }
    return name + "<" + arguments + ">";
  }
  // Primitives without an alias are only lowercased: "Int32" gives "int", but "Int16" gives
  // "int16". Void is recognised by name, whether or not it is flagged as primitive.
  if (type.isPrimitive || type.name == "Void") {
    static const std::map<std::string, std::string> kAliases = {
        {"Boolean", "bool"}, {"Single", "float"}, {"Int32", "int"}, {"Int64", "long"}};
    auto alias = kAliases.find(type.name);
    if (alias != kAliases.end()) return alias->second;
    std::string lower = type.name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
  }
  // Drops the namespace: "System.Object" becomes "Object".
  const auto dot = type.name.rfind('.');
  return dot == std::string::npos ? type.name : type.name.substr(dot + 1);
}

std::string ReflectionUtility::GetShortTypeName(const std::type_info& type) {
  return engine::TypeRegistry::ShortName(type);
}

std::string ReflectionUtility::GetShortTypeName(const std::exception_ptr& exception) {
  if (!exception) return {};
  try {
    // An exception_ptr cannot be inspected directly, so it is thrown again and caught. typeid on
    // the reference yields the dynamic type, so the name is that of the derived class; things not
    // derived from std::exception get a fixed name.
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return GetShortTypeName(typeid(e));
  } catch (...) {
    return "Exception";
  }
}

std::string ReflectionUtility::GetShortMethodSignature(
    const MethodDescriptor& method, const std::optional<TypeDescriptor>& owningType) {
  std::string signature = GetShortTypeName(method.returnType) + " ";
  if (owningType) signature += GetShortTypeName(*owningType) + ".";
  signature += method.name + "(";
  for (std::size_t i = 0; i < method.parameterTypes.size(); ++i) {
    if (i > 0) signature += ",";
    signature += GetShortTypeName(method.parameterTypes[i]);
  }
  return signature + ")";
}

bool ReflectionUtility::IsValueProvider(const MemberDescriptor& memberInfo) {
  switch (memberInfo.kind) {
    case MemberKind::Field:
      return true;
    case MemberKind::Property:
      return memberInfo.canRead;
    case MemberKind::Method:
      return memberInfo.returnsValue;
    default:
      return false;
  }
}

const engine::TypeInfo* ReflectionUtility::GetType(const std::string& typeName) {
  return Core::Extension::Extensions::GetType(typeName);
}

bool ReflectionUtility::DefaultAssemblyFilter(const std::string& moduleFullName) {
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  return moduleFullName.rfind(kApplicationModulePrefix, 0) == 0;
}

Core::Extension::Sequence<const engine::TypeInfo*> ReflectionUtility::FindAllDerivedTypes(
    const std::type_info& baseType, std::function<bool(const std::string&)> assemblyFilter,
    std::function<bool(const engine::TypeInfo*)> typeFilter) {
  using Seq = Core::Extension::Sequence<const engine::TypeInfo*>;
  // A type_index can be copied into the lambda, which may run long after this call has returned.
  const std::type_index base(baseType);
  return Seq([base, assemblyFilter, typeFilter]() -> Seq::Cursor {
    // The registry is read at each walk, so types registered later are found.
    auto types = std::make_shared<std::vector<const engine::TypeInfo*>>();
    const engine::TypeInfo* baseInfo = engine::TypeRegistry::Find(base);
    // The registry's types share one module, so the module filter is asked once for the whole
    // walk. If it refuses, or the base type is not registered, the sequence is empty.
    if (baseInfo && (!assemblyFilter || assemblyFilter(kApplicationModuleName))) {
      for (const engine::TypeInfo* type : engine::TypeRegistry::All()) {
        if (type == baseInfo || !type->IsA(*baseInfo)) continue;
        if (typeFilter && !typeFilter(type)) continue;
        types->push_back(type);
      }
    }
    return Seq(std::move(*types)).Enumerate();
  });
}

}  // namespace Core::Utilities::Reflection
