/*
 * Reads the backend's plain message and error answers from JSON, writes the message form back, and
 * formats an error as one line of text.
 */
#include "backend/api/response_helper.h"

#include "engine/text/json.h"

namespace Core::Backend {

const ResponseHelper::Default& ResponseHelper::Default::Empty() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const Default empty;
  return empty;
}

std::string ResponseHelper::Error::ToString() const {
  return std::string("Success: ") + (Success ? "True" : "False") + " | Status: " + Status +
         " | Message: " + Message;
}

void from_json(const nlohmann::json& json, ResponseHelper::Default& value) {
  value.Message = engine::Json::GetString(json, "message");
}

void to_json(nlohmann::json& json, const ResponseHelper::Default& value) {
  json = nlohmann::json{{"message", value.Message}};
}

void from_json(const nlohmann::json& json, ResponseHelper::Error& value) {
  value.Success = engine::Json::Get<bool>(json, "success", false);
  // Servers write the status as text or as a number.
  if (const nlohmann::json* status = engine::Json::Find(json, "status")) {
    // A number becomes its JSON text, so 401 and "401" both give the status 401.
    value.Status = status->is_string() ? status->get<std::string>() : status->dump();
  }
  value.Message = engine::Json::GetString(json, "message");
}

}  // namespace Core::Backend
