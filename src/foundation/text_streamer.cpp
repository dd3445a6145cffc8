/*
 * Fetches texts over the web in a routine that DoLoad starts and that hands its map to OnLoaded at
 * the end. Both callbacks are members read when needed, so a handler attached while the download
 * runs is still used.
 */
#include "foundation/text_streamer.h"

#include <memory>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/web/web_request.h"

namespace Core::Utilities {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<TextStreamer>("Core.Utilities.TextStreamer");
  return true;
}();

}  // namespace

void TextStreamer::DoLoad(std::vector<std::string> addresses, std::function<void()> onFail) {
  OnFail = std::move(onFail);
  if (!OnLoaded) {
    ReportMissingHandler();
    if (OnFail) OnFail();
  }
  StartRoutine(Download(std::move(addresses)), "TextStreamer.Download");
}

void TextStreamer::ReportMissingHandler() const {
  engine::Debug::LogError("DialogStreamer had no OnLoaded handler attached", this);
}

engine::Routine TextStreamer::Download(std::vector<std::string> addresses) {
  Texts texts;
  // One request is in flight at a time, because the loop suspends until it is done. An address
  // listed twice is fetched twice and keeps the later text.
  for (const std::string& address : addresses) {
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(address);
    request->Send();
    co_await engine::WaitUntilDone(request);
    if (!request->Error().empty()) {
      engine::Debug::LogError("TextStreamer: " + request->Error(), this);
      if (OnFail) OnFail();
      request->Dispose();
      break;
    }
    texts[address] = request->Text();
    request->Dispose();
  }
  // Reached after a failure too; an empty address list hands over an empty map.
  if (OnLoaded) {
    OnLoaded(texts);
  } else {
    ReportMissingHandler();
  }
}

}  // namespace Core::Utilities
