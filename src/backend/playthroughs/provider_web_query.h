#pragma once

#include <memory>
#include <vector>

#include "app/message.h"
#include "backend/playthroughs/web_query_result.h"
#include "engine/core/component.h"

namespace Core::Utilities {

// Runs the GET queries posted on the session carrier's bus (WEB_QUERY with a WebQuery, or a
// shared pointer to one) and posts each completed one back as WEB_QUERY_RESULT with its
// WebQueryResult. A query whose request failed is logged and dropped, so it is neither polled
// forever nor reported. In the scene "EndScreen" it also pumps the bus, which has no other pump
// there.
class ProviderWebQuery : public engine::Component {
 public:
  static constexpr const char* kEndScreenScene = "EndScreen";

  static std::vector<std::shared_ptr<WebQueryResult>>& Queries() { return s_queries; }

  // Throws ArgumentException for an empty payload and InvalidCastException for one that is no
  // query.
  void OnWebQuery(const MessageSystem::MessageData& query);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static inline std::vector<std::shared_ptr<WebQueryResult>> s_queries;
  bool registered_ = false;
};

}  // namespace Core::Utilities
