/*
 * Checks the short names, signatures, value-provider rule and subclass search of
 * ReflectionUtility. The naming tests feed descriptors, mostly built by TypeOf, and compare whole
 * strings, so separators and spacing are pinned too. The search test registers three small
 * component types of its own and looks them up through different filters.
 */
#include "foundation/reflection_utility.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace Core::Utilities::Reflection {
namespace {

TEST(ReflectionUtility, ShortTypeNames) {
  // The table covers each naming path: nested generics, aliased primitives, primitives that are
  // merely lowercased (double, int16), void, and plain names with and without a namespace.
  const std::vector<std::pair<TypeDescriptor, std::string>> cases = {
      {TypeOf<std::vector<int>>(), "List<int>"},
      {TypeOf<std::map<std::string, std::vector<int>>>(), "Dictionary<String,List<int>>"},
      {TypeOf<bool>(), "bool"},
      {TypeOf<float>(), "float"},
      {TypeOf<std::int64_t>(), "long"},
      {TypeOf<double>(), "double"},
      {TypeOf<std::int16_t>(), "int16"},
      {TypeOf<void>(), "void"},
      {TypeOf<std::string>(), "String"},
      {TypeDescriptor{"System.Object", false, {}}, "Object"},
  };
  for (const auto& [type, name] : cases) EXPECT_EQ(ReflectionUtility::GetShortTypeName(type), name);
  // Only the exception_ptr is passed, so the concrete class has to be recovered from the thrown
  // object.
  EXPECT_EQ(
      ReflectionUtility::GetShortTypeName(std::make_exception_ptr(std::invalid_argument("x"))),
      "invalid_argument");
}

TEST(ReflectionUtility, MethodSignatures) {
  MethodDescriptor run{"Run", TypeOf<void>(), {}};
  EXPECT_EQ(ReflectionUtility::GetShortMethodSignature(run, TypeDescriptor{"Task", false, {}}),
            "void Task.Run()");
  // No owner is given, so no type and dot precede the name; parameters are joined by a comma
  // without a space.
  MethodDescriptor add{"Add", TypeOf<int>(), {TypeOf<int>(), TypeOf<std::vector<float>>()}};
  EXPECT_EQ(ReflectionUtility::GetShortMethodSignature(add), "int Add(int,List<float>)");
}

TEST(ReflectionUtility, ValueProviders) {
  EXPECT_TRUE(ReflectionUtility::IsValueProvider({"f", MemberKind::Field}));
  // The third value is canRead and the fourth returnsValue. Each counts only for its own kind,
  // which is why the event below is refused with both set.
  EXPECT_TRUE(ReflectionUtility::IsValueProvider({"p", MemberKind::Property, true}));
  EXPECT_FALSE(ReflectionUtility::IsValueProvider({"p", MemberKind::Property, false}));
  EXPECT_TRUE(ReflectionUtility::IsValueProvider({"m", MemberKind::Method, false, true}));
  EXPECT_FALSE(ReflectionUtility::IsValueProvider({"m", MemberKind::Method, false, false}));
  EXPECT_FALSE(ReflectionUtility::IsValueProvider({"e", MemberKind::Event, true, true}));
}

// An empty hierarchy that exists only to be registered: one base with two direct subclasses.
class ReflectionBase : public engine::Component {};
class ReflectionDerivedA : public ReflectionBase {};
class ReflectionDerivedB : public ReflectionBase {};

TEST(ReflectionUtility, DerivedTypesWithFilters) {
  engine::TypeRegistry::Register<ReflectionBase>("Test.ReflectionBase");
  engine::TypeRegistry::Register<ReflectionDerivedA>("Test.ReflectionDerivedA")
      .BaseType<ReflectionBase>();
  engine::TypeRegistry::Register<ReflectionDerivedB>("Test.ReflectionDerivedB")
      .BaseType<ReflectionBase>();
  // Walks the sequence, which is when the registry is actually searched, and sorts the names so
  // the result does not depend on registration order.
  auto names = [](const Core::Extension::Sequence<const engine::TypeInfo*>& types) {
    std::vector<std::string> out;
    for (const engine::TypeInfo* t : types) out.push_back(t->name);
    std::sort(out.begin(), out.end());
    return out;
  };
  // The base itself is registered too but must not be among the results.
  EXPECT_EQ(names(ReflectionUtility::FindAllDerivedTypes<ReflectionBase>()),
            (std::vector<std::string>{"ReflectionDerivedA", "ReflectionDerivedB"}));
  EXPECT_EQ(names(ReflectionUtility::FindAllDerivedTypes<ReflectionBase>(
                nullptr, [](const engine::TypeInfo* t) { return t->name.back() == 'B'; })),
            (std::vector<std::string>{"ReflectionDerivedB"}));
  // A module filter that refuses the application's module empties the result, although matching
  // types exist.
  EXPECT_TRUE(names(ReflectionUtility::FindAllDerivedTypes<ReflectionBase>([](const std::string&) {
                return false;
              })).empty());
  EXPECT_TRUE(ReflectionUtility::DefaultAssemblyFilter(ReflectionUtility::kApplicationModuleName));
  EXPECT_FALSE(ReflectionUtility::DefaultAssemblyFilter("ThirdParty.Library"));
  // Lookup uses the full registered name, while the name field holds only the part after the dot.
  EXPECT_EQ(ReflectionUtility::GetType("Test.ReflectionDerivedA")->name, "ReflectionDerivedA");
  EXPECT_EQ(ReflectionUtility::GetType("NoSuch.Type"), nullptr);
}

}  // namespace
}  // namespace Core::Utilities::Reflection
