#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"
#include "engine/text/result.h"
#include "foundation/highlander.h"

namespace Core {

// The framework's levelled application log: one engine log line per call behind a level prefix,
// assertions that log critically when they fail, and a queue of records posted one by one to the
// remote log service. Also names and writes the log files kept in the working directory.
class AppLog : public Utilities::Highlander<AppLog> {
 public:
  class AppLogEntry {
   public:
    enum class Level { CRITICAL = 1, FAIL = 2, DEBUG = 3, INFO = 4, TRACE = 5 };

    Level LogLevel = Level::INFO;
    std::int32_t UserId = 0;
    std::string Project;
    std::string File;
    std::string Message;
    std::int32_t Line = 0;
    std::string Refer;
    std::string Meta;
  };
  using Level = AppLogEntry::Level;

  static constexpr const char* kLogFileName = "Log.txt";

  AppLog() = default;
  // A copy starts with an empty queue and no upload.
  AppLog(const AppLog& other) : Utilities::Highlander<AppLog>(other) {}

  // Writes prefix + message + " [" + meta + "] @" + refer at the level's engine level: critical as
  // an error, fail as a warning, the rest as plain messages. Any other level writes nothing.
  static void Log(Level level, std::string_view message, std::string_view file = {}, int line = 0,
                  std::string_view refer = {}, std::string_view meta = {});
  static void Critical(std::string_view message, std::string_view file = {}, int line = 0,
                       std::string_view refer = {}, std::string_view meta = {});
  static void Fail(std::string_view message, std::string_view file = {}, int line = 0,
                   std::string_view refer = {}, std::string_view meta = {});
  static void Debug(std::string_view message, std::string_view file = {}, int line = 0,
                    std::string_view refer = {}, std::string_view meta = {});
  static void Info(std::string_view message, std::string_view file = {}, int line = 0,
                   std::string_view refer = {}, std::string_view meta = {});
  static void Trace(std::string_view message, std::string_view file = {}, int line = 0,
                    std::string_view refer = {}, std::string_view meta = {});

  // Critical when `var` is false.
  static void Assert(bool var, std::string_view message, std::string_view file = {}, int line = 0,
                     std::string_view refer = {}, std::string_view meta = {});
  template <class T>
  static void AssertEq(const T& a, const T& b, std::string_view message, std::string_view file = {},
                       int line = 0, std::string_view refer = {}, std::string_view meta = {}) {
    Assert(static_cast<bool>(a == b), message, file, line, refer, meta);
  }
  template <class T>
  static void AssertNeq(const T& a, const T& b, std::string_view message,
                        std::string_view file = {}, int line = 0, std::string_view refer = {},
                        std::string_view meta = {}) {
    Assert(!static_cast<bool>(a == b), message, file, line, refer, meta);
  }

  // The remote log service's address: the session settings' value unless set here.
  static std::string url();
  static void SetUrl(std::optional<std::string> address) { urlOverride_ = std::move(address); }
  // The legacy playthrough the records belong to.
  static inline std::int32_t PlaythroughId = 0;

  // Appends a record to the upload queue.
  void Queue(AppLogEntry appLogEntry);
  // Starts the upload when none is running. Records leave the queue only once the service has
  // taken them; one that fails to go out stays at the front for the next DoSave, and the run
  // stops there so the order holds. A record the service refuses as malformed (a 4xx answer
  // other than 408 and 429) would fail again and is dropped with a warning.
  void DoSave();

  const std::vector<AppLogEntry>& logQueue() const { return logQueue_; }
  // Whether an upload is running.
  bool entered() const { return upload_.IsRunning(); }

  // The session's log name: company, "_", module, "-Log" (also the first line of a saved log).
  static std::string SessionLogName();
  // That name as a plain file name with ".txt": the company name is outside input.
  static std::string SessionLogFileName();
  // Writes a log file atomically into the working directory, replacing an older one. The name is
  // made a plain file name first, so it cannot leave the directory.
  static engine::Status SaveToWorkingDirectory(std::string_view fileName, std::string_view text);

 private:
  engine::Routine Upload();

  static inline std::optional<std::string> urlOverride_;
  std::vector<AppLogEntry> logQueue_;
  engine::RoutineHandle upload_;
};

}  // namespace Core
