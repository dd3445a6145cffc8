#pragma once

#include <memory>
#include <string>

#include "backend/playthroughs/web_query.h"
#include "engine/web/legacy_web_request.h"

namespace Core::Utilities {

// A running web query; making one starts its request.
class WebQueryResult : public std::enable_shared_from_this<WebQueryResult> {
 public:
  explicit WebQueryResult(const WebQuery& query);

  WebQuery::Type Type;
  std::string Query;
  std::shared_ptr<engine::LegacyWebRequest> Web;

  // True once the query completed and its result was sent on the bus: the request finished
  // without an error and, for the saving kinds, was answered "success" or "duplicate".
  bool Update();
  // The request finished with an error text.
  bool HasFailed() const;
};

}  // namespace Core::Utilities
