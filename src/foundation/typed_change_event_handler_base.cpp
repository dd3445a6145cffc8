/*
 * Keeps one record, shared by the whole program, of which conversion target each type name belongs
 * to. Validate fills it, and the first entry for a name wins.
 */
#include "foundation/typed_change_event_handler_base.h"

#include "engine/core/debug.h"

namespace Core::PropertyBindingSystem {
namespace {

// Created on first use, so a handler built during static initialisation finds the map ready.
std::map<std::string, PropertyBindingSystem::ConversionTarget>& Mapping() {
  static std::map<std::string, PropertyBindingSystem::ConversionTarget> mapping;
  return mapping;
}

}  // namespace

void TypedChangeEventHandlerBase::Validate(
    const std::string& typeName, PropertyBindingSystem::ConversionTarget conversionTarget) {
  // emplace leaves an existing entry alone, so after a conflict the first target stays and the
  // second is merely logged.
  auto [it, inserted] = Mapping().emplace(typeName, conversionTarget);
  if (inserted || it->second == conversionTarget) return;
  engine::Debug::LogError("TypeToConversionTargetMappingError: " + typeName +
                          " has multiple conversion targets: " + ConversionTargetName(it->second) +
                          " and " + ConversionTargetName(conversionTarget));
}

const std::map<std::string, PropertyBindingSystem::ConversionTarget>&
TypedChangeEventHandlerBase::TypeToConversionTargetMapping() {
  return Mapping();
}

}  // namespace Core::PropertyBindingSystem
