#pragma once

#include <string>

#include "engine/core/debug.h"
#include "engine/core/object.h"

namespace Core {

// Writes `text` at a level chosen at run time (an exception level as an error line).
inline void LogAtLevel(engine::LogLevel level, const std::string& text,
                       const engine::Object* context) {
  switch (level) {
    case engine::LogLevel::Error:
    case engine::LogLevel::Assertion:
    case engine::LogLevel::Exception:
      engine::Debug::LogError(text, context);
      break;
    case engine::LogLevel::Warning:
      engine::Debug::LogWarning(text, context);
      break;
    case engine::LogLevel::Message:
      engine::Debug::Log(text, context);
      break;
  }
}

}  // namespace Core
