/*
 * Turns levelled log calls into single engine log lines, and posts queued records one at a time to
 * a remote service. The two paths are separate: Log never touches the queue, so a line reaches the
 * service only if a caller also queues a record. Queue just appends; DoSave starts the Upload
 * coroutine, which posts the front record, waits for the answer and erases the record once it is
 * accepted or refused. The remaining functions build the session's log name and write text into
 * the working directory.
 */
#include "app/app_log.h"

#include <filesystem>
#include <memory>

#include "app/file_helper.h"
#include "app/js_mediator.h"
#include "app/session_settings.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/web/web_form.h"
#include "engine/web/web_request.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<AppLog>("Core.AppLog");
  return true;
}();

const char* PrefixOf(AppLog::Level level) {
  switch (level) {
    case AppLog::Level::CRITICAL:
      return "CRITICAL: ";
    case AppLog::Level::FAIL:
      return "FAIL: ";
    case AppLog::Level::DEBUG:
      return "DBG: ";
    case AppLog::Level::INFO:
      return "INF: ";
    case AppLog::Level::TRACE:
      return "TRC: ";
  }
  // Reached only by a value outside the enumerators, which Log takes as the sign to write nothing.
  return nullptr;
}

// Connection failures, server trouble, time-outs and throttling pass; other 4xx answers say the
// record itself is unwelcome.
bool WorthRetrying(const engine::WebRequest& request) {
  if (request.IsNetworkError()) return true;
  if (!request.IsHttpError()) return false;
  const long code = request.ResponseCode();
  // So 503 or 429 keeps the record, while 400 or 404 lets Upload drop it.
  return code >= 500 || code == 408 || code == 429;
}

engine::WebForm FormOf(const AppLog::AppLogEntry& entry) {
  engine::WebForm form;
  form.AddField("level", static_cast<int>(entry.LogLevel))
      .AddField("userId", entry.UserId)
      .AddField("project", entry.Project)
      .AddField("file", entry.File)
      .AddField("message", entry.Message)
      .AddField("line", entry.Line)
      .AddField("refer", entry.Refer)
      .AddField("meta", entry.Meta);
  return form;
}

}  // namespace

void AppLog::Log(Level level, std::string_view message, std::string_view /*file*/, int /*line*/,
                 std::string_view refer, std::string_view meta) {
  const char* prefix = PrefixOf(level);
  if (prefix == nullptr) return;
  std::string text = prefix;
  // Level FAIL with message "x", meta "m" and refer "r" gives "FAIL: x [m] @r".
  text.append(message).append(" [").append(meta).append("] @").append(refer);
  switch (level) {
    case Level::CRITICAL:
      engine::Debug::LogError(text);
      break;
    case Level::FAIL:
      engine::Debug::LogWarning(text);
      break;
    default:
      engine::Debug::Log(text);
      break;
  }
}

// The levelled forms log without file and line, as the records of the remote log expect.
void AppLog::Critical(std::string_view message, std::string_view, int, std::string_view refer,
                      std::string_view meta) {
  Log(Level::CRITICAL, message, {}, 0, refer, meta);
}
void AppLog::Fail(std::string_view message, std::string_view, int, std::string_view refer,
                  std::string_view meta) {
  Log(Level::FAIL, message, {}, 0, refer, meta);
}
void AppLog::Debug(std::string_view message, std::string_view, int, std::string_view refer,
                   std::string_view meta) {
  Log(Level::DEBUG, message, {}, 0, refer, meta);
}
void AppLog::Info(std::string_view message, std::string_view, int, std::string_view refer,
                  std::string_view meta) {
  Log(Level::INFO, message, {}, 0, refer, meta);
}
void AppLog::Trace(std::string_view message, std::string_view, int, std::string_view refer,
                   std::string_view meta) {
  Log(Level::TRACE, message, {}, 0, refer, meta);
}

void AppLog::Assert(bool var, std::string_view message, std::string_view file, int line,
                    std::string_view refer, std::string_view meta) {
  if (!var) Critical(message, file, line, refer, meta);
}

std::string AppLog::url() {
  // An override holding an empty string still wins; only nullopt falls back to the settings.
  if (urlOverride_) return *urlOverride_;
  return SessionSettings::Current().logServiceUrl;
}

void AppLog::Queue(AppLogEntry appLogEntry) { logQueue_.push_back(std::move(appLogEntry)); }

void AppLog::DoSave() {
  // A second run would post the same front record again, and both runs would erase from the front.
  if (upload_.IsRunning()) return;
  if (url().empty()) {
    engine::Debug::LogWarning("AppLog: no log service address is configured; " +
                              std::to_string(logQueue_.size()) + " records kept");
    return;
  }
  upload_ = StartRoutine(Upload(), "AppLog.Upload");
}

engine::Routine AppLog::Upload() {
  // Read once per run, so a SetUrl made meanwhile counts from the next DoSave.
  const std::string address = url();
  while (!logQueue_.empty()) {
    std::shared_ptr<engine::WebRequest> request =
        engine::WebRequest::Post(address, FormOf(logQueue_.front()));
    request->Send();
    // Queue may grow the vector during this wait, so no reference to the front record is held
    // across it.
    co_await engine::WaitUntilDone(request);

    const bool failed = request->IsNetworkError() || request->IsHttpError();
    if (failed && WorthRetrying(*request)) {
      engine::Debug::LogWarning("AppLog: upload to " + address + " failed (" + request->Error() +
                                "); " + std::to_string(logQueue_.size()) +
                                " records kept for a retry");
      request->Dispose();
      // Leaving before the erase keeps this record at the front.
      co_return;
    }
    // A refused record falls through to the same erase as an accepted one; otherwise it would
    // block those behind it.
    if (failed) {
      engine::Debug::LogWarning("AppLog: the log service refused a record (" + request->Error() +
                                "); it is dropped");
    }
    request->Dispose();
    // Still the record just posted, since Queue adds only at the back and one upload runs at a
    // time.
    logQueue_.erase(logQueue_.begin());
  }
}

std::string AppLog::SessionLogName() {
  // Without a company name the leading underscore stays.
  return JSMediator::CompanyName().value_or("") + "_" + JSMediator::ModuleName() + "-Log";
}

std::string AppLog::SessionLogFileName() {
  return FileHelper::ToPlainFileName(SessionLogName()) + ".txt";
}

engine::Status AppLog::SaveToWorkingDirectory(std::string_view fileName, std::string_view text) {
  // The error_code form reports a failure here instead of throwing.
  std::error_code error;
  std::filesystem::path folder = std::filesystem::current_path(error);
  if (error) {
    engine::Debug::LogError("AppLog: no working directory to save " + std::string(fileName) +
                            " in: " + error.message());
    return engine::Failure{error.message()};
  }
  return FileHelper::WriteAllText(folder / FileHelper::ToPlainFileName(fileName), text);
}

}  // namespace Core
