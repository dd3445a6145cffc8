/*
 * Writes prefixed lines to stderr behind one process-wide switch, with a mutex that keeps lines
 * from different threads whole.
 */
#include "devplatform/platform_log.h"

#include <atomic>
#include <iostream>
#include <mutex>

namespace devplatform {
namespace {

std::atomic<bool> gEnabled{true};
std::mutex gMutex;

void Write(const char* prefix, const std::string& text) {
  // Tested before the lock, so a log that is switched off never makes threads wait for each other.
  if (!gEnabled.load()) return;
  std::lock_guard<std::mutex> lock(gMutex);
  std::cerr << "devplatform " << prefix << text << '\n';
}

}  // namespace

void PlatformLog::Info(const std::string& text) { Write("INF: ", text); }
void PlatformLog::Warning(const std::string& text) { Write("WRN: ", text); }
void PlatformLog::Error(const std::string& text) { Write("ERR: ", text); }
void PlatformLog::SetEnabled(bool enabled) { gEnabled.store(enabled); }
bool PlatformLog::Enabled() { return gEnabled.load(); }

}  // namespace devplatform
