/*
 * Turns query messages from the bus into pending results and polls them once per Update until they
 * finish or fail. Start subscribes the handler and OnDestroy removes it. The pending list is
 * static, so it is shared between instances and outlasts any one of them.
 */
#include "backend/playthroughs/provider_web_query.h"

#include <algorithm>

#include "app/data_carrier.h"
#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "engine/web/web_utility.h"
#include "foundation/argument_exception.h"
#include "foundation/invalid_cast_exception.h"

namespace Core::Utilities {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ProviderWebQuery>("Core.Utilities.ProviderWebQuery");
  return true;
}();

using MessageSystem::Message;
using MessageSystem::MessageListener;

}  // namespace

void ProviderWebQuery::Start() {
  (void)kRegistered;
  engine::Debug::Log(
      Extension::Log::Method(this, "Start", "Register ProviderWebQuery handler with MessageBus"));
  DataCarrier::Instance().MessageBus().Register(
      Message::Type::WEB_QUERY, MessageListener::Member(this, &ProviderWebQuery::OnWebQuery));
  registered_ = true;
}

void ProviderWebQuery::OnDestroy() {
  // Skips the removal if Start never ran or the carrier is already gone at teardown.
  if (registered_ && DataCarrier::Exists()) {
    DataCarrier::Instance().MessageBus().UnRegister(
        Message::Type::WEB_QUERY, MessageListener::Member(this, &ProviderWebQuery::OnWebQuery));
  }
}

void ProviderWebQuery::OnWebQuery(const MessageSystem::MessageData& query) {
  // The pointer form of any_cast yields null on a type mismatch instead of throwing, so both
  // payload forms can be tried in turn.
  const WebQuery* webQuery = std::any_cast<WebQuery>(&query);
  if (const auto* shared = std::any_cast<std::shared_ptr<WebQuery>>(&query)) {
    webQuery = shared->get();
    if (!webQuery) throw ArgumentException("Argument is not of type WebQuery", "query");
  }
  // Must precede the null check below, since an empty payload also leaves webQuery null and would
  // be reported as a bad cast.
  if (!query.has_value()) throw ArgumentException("Argument is not of type WebQuery", "query");
  if (!webQuery) throw InvalidCastException("Unable to cast the payload to WebQuery");
  engine::Debug::Log("Add Query: " + engine::WebUtility::UrlForLog(webQuery->Query));
  s_queries.push_back(std::make_shared<WebQueryResult>(*webQuery));
}

void ProviderWebQuery::Update() {
  // Iterates over a copy because the loop erases from s_queries; a query added meanwhile is first
  // polled on the next Update.
  std::vector<std::shared_ptr<WebQueryResult>> running = s_queries;
  for (const auto& result : running) {
    bool finished = result->Update();
    if (!finished && result->HasFailed()) {
      engine::Debug::LogError(
          "Web query failed and is dropped: " + engine::WebUtility::UrlForLog(result->Query) +
          " (" + result->Web->Error() + ")");
      finished = true;
    }
    // Matches by pointer, so two results for the same URL stay separate entries.
    if (finished)
      s_queries.erase(std::remove(s_queries.begin(), s_queries.end(), result), s_queries.end());
  }
  engine::Scene* active = engine::Scenes::GetActiveScene();
  if (active && active->name() == kEndScreenScene) DataCarrier::Instance().MessageBus().Update();
}

}  // namespace Core::Utilities
