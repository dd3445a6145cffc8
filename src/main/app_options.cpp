#include "main/app_options.h"

#include <cstdlib>

namespace {

// "--name value" or "--name=value".
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::string& out, std::string& error) {
  const std::string& arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return true;
    }
    out = args[++i];
    return true;
  }
  if (arg.rfind(name + "=", 0) == 0) {
    out = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

bool ParseNumber(const std::string& text, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < 0) return false;
  out = v;
  return true;
}

}  // namespace

AppOptions AppOptions::Parse(const std::vector<std::string>& args) {
  AppOptions o;
  for (std::size_t i = 0; i < args.size() && o.error.empty(); ++i) {
    std::string value;
    if (TakeValue(args, i, "--data-dir", o.dataDir, o.error)) continue;
    if (TakeValue(args, i, "--content", o.contentDir, o.error)) continue;
    if (TakeValue(args, i, "--script", o.scriptFile, o.error)) continue;
    if (TakeValue(args, i, "--config", o.configDir, o.error)) continue;
    if (TakeValue(args, i, "--frames", value, o.error)) {
      if (o.error.empty() && !ParseNumber(value, o.frames))
        o.error = "--frames needs a whole number";
      continue;
    }
    if (TakeValue(args, i, "--fps", value, o.error)) {
      long fps = 0;
      if (o.error.empty() && (!ParseNumber(value, fps) || fps == 0 || fps > 1000)) {
        o.error = "--fps needs a number from 1 to 1000";
      }
      o.fps = static_cast<int>(fps);
      continue;
    }
    if (args[i] == "--verbose") {
      o.verbose = true;
      continue;
    }
    o.launchArguments.push_back(args[i]);
  }
  return o;
}
