#include "backend/api/api_types.h"

namespace Core::Backend::Api {

std::string ToString(HttpMethod method) {
  switch (method) {
    case HttpMethod::Create:
      return "Create";
    case HttpMethod::Get:
      return "Get";
    case HttpMethod::Post:
      return "Post";
    case HttpMethod::Put:
      return "Put";
    case HttpMethod::Patch:
      return "Patch";
    case HttpMethod::Delete:
      return "Delete";
  }
  return std::to_string(static_cast<int>(method));
}

}  // namespace Core::Backend::Api
