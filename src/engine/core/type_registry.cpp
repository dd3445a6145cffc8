/*
 * Holds one process-wide table of type descriptions, keyed by C++ type and by full and short name.
 * Registration creates an entry or adopts one reserved earlier by a derived type, and the header's
 * Builder then fills it in. Questions about inheritance and members walk the base pointers from
 * entry to entry. Entries live on the heap and are not removed, so pointers handed out stay valid
 * while the tables grow.
 */
#include "engine/core/type_registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

struct RegistryState {
  std::recursive_mutex mutex;
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType;
  // Named as a base before registering itself: filled in when it registers.
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> reserved;
  std::unordered_map<std::string, TypeInfo*> byFullName;
  std::unordered_map<std::string, TypeInfo*> byShortName;
};

// Built on first use, so registrations made from static initializers in other source files find
// the tables ready whatever order they run in.
RegistryState& State() {
  static RegistryState state;
  return state;
}

std::string Demangle(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so it has to be released with free, not
  // delete.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

const PropertyInfo* TypeInfo::FindProperty(const std::string& propertyName) const {
  // The most derived type is searched first, so a property declared there hides one of the same
  // name in a base. The returned pointer leads into the vector and holds only until another
  // property is added to that type.
  for (const TypeInfo* t = this; t; t = t->base) {
    for (const auto& p : t->properties)
      if (p.name == propertyName) return &p;
  }
  return nullptr;
}

const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    for (const auto& f : t->fields)
      if (f.name == fieldName) return &f;
  }
  return nullptr;
}

bool TypeInfo::HasAttribute(const std::string& attribute) const {
  return std::find(attributes.begin(), attributes.end(), attribute) != attributes.end();
}

bool TypeInfo::IsA(const TypeInfo& other) const { return DepthBelow(other) >= 0; }

int TypeInfo::DepthBelow(const TypeInfo& root) const {
  int depth = 0;
  // Compares addresses, which works because each type has a single entry. A type is at depth 0
  // below itself, so IsA is true for the type itself.
  for (const TypeInfo* t = this; t; t = t->base, ++depth)
    if (t == &root) return depth;
  return -1;
}

TypeInfo& TypeRegistry::RegisterInfo(std::type_index type, const std::string& fullName) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  auto& slot = state.byType[type];
  if (!slot) {
    if (auto early = state.reserved.find(type); early != state.reserved.end()) {
      // Moving the unique_ptr keeps the TypeInfo at the same address, so derived types that
      // already hold it as their base see the name and fields filled in from now on. A fresh
      // object here would leave them pointing at a freed one.
      slot = std::move(early->second);
      state.reserved.erase(early);
    } else {
      slot = std::make_unique<TypeInfo>();
    }
  }
  TypeInfo& info = *slot;
  info.type = type;
  info.fullName = fullName;
  auto dot = fullName.rfind('.');
  info.name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
  state.byFullName[info.fullName] = &info;
  // emplace keeps the first type registered under a short name; a later one with the same short
  // name is reachable only by its full name. The full name map above does the opposite and lets
  // the last registration win.
  state.byShortName.emplace(info.name, &info);
  return info;
}

const TypeInfo* TypeRegistry::Reserve(std::type_index type) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (auto it = state.byType.find(type); it != state.byType.end()) return it->second.get();
  auto& early = state.reserved[type];
  if (!early) {
    early = std::make_unique<TypeInfo>();
    early->type = type;
  }
  return early.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  auto it = state.byType.find(type);
  return it == state.byType.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::FindByName(const std::string& name) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (auto it = state.byFullName.find(name); it != state.byFullName.end()) return it->second;
  if (auto it = state.byShortName.find(name); it != state.byShortName.end()) return it->second;
  return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::DerivedTypes(const TypeInfo& base) {
  std::vector<const TypeInfo*> result;
  // All() lists registered types only, so a type merely reserved as a base is left out. The result
  // keeps its order by full name.
  for (const TypeInfo* t : All())
    if (t != &base && t->IsA(base)) result.push_back(t);
  return result;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  std::vector<const TypeInfo*> result;
  for (auto& [type, info] : state.byType) result.push_back(info.get());
  // Hash map order is unspecified; sorting gives callers a repeatable list.
  std::sort(result.begin(), result.end(),
            [](const TypeInfo* a, const TypeInfo* b) { return a->fullName < b->fullName; });
  return result;
}

std::string TypeRegistry::FullName(const std::type_info& type) {
  if (const TypeInfo* info = Find(type)) return info->fullName;
  std::string name = Demangle(type);
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name.compare(i, 2, "::") == 0) {
      out += '.';
      // Steps over the second colon. Template arguments are converted too: a::B<c::D> becomes
      // a.B<c.D>.
      ++i;
    } else {
      out += name[i];
    }
  }
  return out;
}

std::string TypeRegistry::ShortName(const std::type_info& type) {
  if (const TypeInfo* info = Find(type)) return info->name;
  std::string name = Demangle(type);
  // Drop namespaces outside any template argument list.
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    // Only a separator outside angle brackets moves the start, so a::B<c::D> gives B<c::D> and the
    // argument keeps its namespace.
    if (depth == 0 && name.compare(i, 2, "::") == 0) start = i + 2;
  }
  return name.substr(start);
}

std::string TypeRegistry::ReadableTypeName(const std::string& typeName) {
  static const std::map<std::string, std::string> kAliases = {
      {"Boolean", "bool"},  {"Single", "float"},    {"Int32", "int"},    {"Int64", "long"},
      {"Double", "double"}, {"String", "string"},   {"Byte", "byte"},    {"SByte", "sbyte"},
      {"Int16", "short"},   {"UInt16", "ushort"},   {"UInt32", "uint"},  {"UInt64", "ulong"},
      {"Char", "char"},     {"Decimal", "decimal"}, {"Object", "object"}};
  auto open = typeName.find('<');
  if (open == std::string::npos) {
    auto it = kAliases.find(typeName);
    return it == kAliases.end() ? typeName : it->second;
  }
  // Generic: make each argument readable, keeping nesting.
  std::string out = typeName.substr(0, open) + "<";
  int depth = 0;
  std::string current;
  for (std::size_t i = open + 1; i < typeName.size(); ++i) {
    char c = typeName[i];
    if (c == '<') ++depth;
    // A closing bracket at depth 0 ends the outer list, and text after it is dropped. Deeper ones
    // only lower the depth and stay in current for the recursive call.
    if (c == '>' && depth-- == 0) break;
    // Only top-level commas split arguments: Dictionary<String, List<Int32>> is cut into String
    // and List<Int32>, giving Dictionary<string,List<int>>.
    if (c == ',' && depth == 0) {
      out += ReadableTypeName(current) + ",";
      current.clear();
      continue;
    }
    if (c != ' ') current += c;
  }
  out += ReadableTypeName(current) + ">";
  return out;
}

}  // namespace engine
