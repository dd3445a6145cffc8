#include "backend/api/backend_environment.h"

namespace Core::Backend {

std::string ToString(BackendEnvironment environment) {
  switch (environment) {
    case BackendEnvironment::Staging:
      return "Staging";
    case BackendEnvironment::ReleaseCandidate:
      return "ReleaseCandidate";
    case BackendEnvironment::Production:
      return "Production";
  }
  return std::to_string(static_cast<int>(environment));
}

std::string ToString(ContentServer server) {
  switch (server) {
    case ContentServer::Local:
      return "Local";
    case ContentServer::Test:
      return "Test";
    case ContentServer::Production:
      return "Production";
  }
  return std::to_string(static_cast<int>(server));
}

}  // namespace Core::Backend
