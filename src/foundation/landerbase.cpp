/*
 * Reads the singletons' debug switch; the quiet form asks Exists first and skips Instance without
 * one.
 */
#include "foundation/landerbase.h"

#include "foundation/highlander_debug.h"

namespace Core::Utilities {

bool Landerbase::IsDebugLogging() { return HighlanderDebug::Instance().IsDebugEnabled(); }

bool Landerbase::IsDebugLoggingQuiet() {
  return HighlanderDebug::Exists() && HighlanderDebug::Instance().IsDebugEnabled();
}

}  // namespace Core::Utilities
