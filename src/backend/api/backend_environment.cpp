/*
 * Holds the name tables of the two server enumerations and turns their values into text, with
 * EnumText looking the name up through EnumNames.
 */
#include "backend/api/backend_environment.h"

#include "backend/api/enum_text.h"

namespace Core::Backend {

std::span<const engine::EnumName<BackendEnvironment>> EnumNames(BackendEnvironment) {
  // Static storage keeps the returned span valid after the call. A new enumerator needs a row
  // here, or ToString gives its number.
  static constexpr engine::EnumName<BackendEnvironment> kNames[] = {
      {BackendEnvironment::Staging, "Staging"},
      {BackendEnvironment::ReleaseCandidate, "ReleaseCandidate"},
      {BackendEnvironment::Production, "Production"}};
  return kNames;
}

std::span<const engine::EnumName<ContentServer>> EnumNames(ContentServer) {
  static constexpr engine::EnumName<ContentServer> kNames[] = {
      {ContentServer::Local, "Local"},
      {ContentServer::Test, "Test"},
      {ContentServer::Production, "Production"}};
  return kNames;
}

std::string ToString(BackendEnvironment environment) { return EnumText(environment); }
std::string ToString(ContentServer server) { return EnumText(server); }

}  // namespace Core::Backend
