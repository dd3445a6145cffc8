#pragma once

#include <cstdint>
#include <string>

namespace Core::Utilities {

// A GET request that travels over the message bus as a WEB_QUERY message; ProviderWebQuery runs
// it and answers with a WEB_QUERY_RESULT.
struct WebQuery {
  enum class Type : std::int32_t {
    PING = 0,
    CREATE_PLAYTHROUGH = 1,
    SAVE_SCORE = 2,
    SAVE_ACHIEVEMENT = 3,
    SAVE_FEEDBACK = 4,
    CLOSE_PLAYTHROUGH = 5,
    GET_ANSWERS = 6,
    GET_QUESTIONS = 7,
    RECOVER = 8,
    TRACK_TAG = 9,
  };

  WebQuery(Type type, std::string query) : QueryType(type), Query(std::move(query)) {}

  Type QueryType;
  // The full URL.
  std::string Query;
};

}  // namespace Core::Utilities
