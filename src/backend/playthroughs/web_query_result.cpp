/*
 * Starts a query's request on construction, then lets its owner poll Update, which publishes the
 * finished result on the carrier's message bus, and HasFailed, which tells a request error from an
 * answer still pending.
 */
#include "backend/playthroughs/web_query_result.h"

#include "app/data_carrier.h"
#include "engine/core/debug.h"
#include "engine/web/web_utility.h"

namespace Core::Utilities {

WebQueryResult::WebQueryResult(const WebQuery& query)
    : Type(query.QueryType),
      Query(query.Query),
      Web(std::make_shared<engine::LegacyWebRequest>(query.Query)) {
  engine::Debug::Log(engine::WebUtility::UrlForLog(Query));
}

bool WebQueryResult::HasFailed() const { return Web->IsDone() && !Web->Error().empty(); }

bool WebQueryResult::Update() {
  if (!Web->IsDone() || !Web->Error().empty()) return false;
  const std::string answer = Web->Text();
  const bool saving = Type == WebQuery::Type::SAVE_SCORE ||
                      Type == WebQuery::Type::SAVE_ACHIEVEMENT ||
                      Type == WebQuery::Type::SAVE_FEEDBACK;
  // A SAVE_SCORE answered "ok" returns false here while HasFailed is false too, so it counts as
  // neither completed nor failed.
  if (saving && answer != "success" && answer != "duplicate") return false;
  engine::Debug::Log((answer == "duplicate" ? "QUERY WAS ALLREADY SAVED: " : "COMPLETED QUERY: ") +
                     engine::WebUtility::UrlForLog(Query));
  // The object must be owned by a shared_ptr; stop calling Update after true, or it sends again.
  DataCarrier::Instance().MessageBus().SendMessage(
      MessageSystem::Message(MessageSystem::Message::Type::WEB_QUERY_RESULT, shared_from_this()));
  return true;
}

}  // namespace Core::Utilities
