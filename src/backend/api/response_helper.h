#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace Core::Backend {

// Plain answers of the backend.
class ResponseHelper {
 public:
  // {"message": ...}; also what an empty answer reads as.
  struct Default {
    std::string Message;
    // The shared empty answer.
    static const Default& Empty();
  };

  // {"success", "status", "message"}
  struct Error {
    bool Success = false;
    std::string Status;
    std::string Message;
    // "Success: {0} | Status: {1} | Message: {2}"
    std::string ToString() const;
  };
};

void from_json(const nlohmann::json& json, ResponseHelper::Default& value);
void to_json(nlohmann::json& json, const ResponseHelper::Default& value);
void from_json(const nlohmann::json& json, ResponseHelper::Error& value);

}  // namespace Core::Backend
