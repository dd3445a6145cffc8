/*
 * Splits the command line into the platform's options and the launch arguments, which keep their
 * order. Parse offers each argument to the known names in turn; TakeValue accepts both spellings,
 * and ParseNumber checks the numeric values. The error text ties them together: the first failure
 * fills it and ends the loop, so the result then holds only what was read before it.
 */
#include "main/app_options.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace {

// "--name value" or "--name=value".
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::string& out, std::string& error) {
  const std::string& arg = args[i];
  if (arg == name) {
    // True means the name was recognised, even when its value is missing; otherwise the bare
    // option would end up among the launch arguments.
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return true;
    }
    // Advances the caller's index, so the value is not read again as an argument. Whatever comes
    // next is taken: "--script --verbose" names a script called "--verbose".
    out = args[++i];
    return true;
  }
  // Matching the "=" as well keeps a longer name with the same beginning from being taken. Only
  // the first "=" separates, so "--config=a=b" gives "a=b".
  if (arg.rfind(name + "=", 0) == 0) {
    out = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

// A whole number from `least` to `most` for the option `name`; on failure `error` says which
// option and why, and `out` is left alone. A number beyond the range is refused rather than
// clamped, so a typo never turns into the largest value.
template <class T>
bool ParseNumber(const std::string& name, const std::string& text, T least, T most, T& out,
                 std::string& error) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [at, result] = std::from_chars(text.data(), end, value);
  const std::string range = "from " + std::to_string(least) + " to " + std::to_string(most);
  if (result == std::errc::result_out_of_range) {
    error = name + " " + text + " is out of range: it takes a whole number " + range;
    return false;
  }
  // The `at` test refuses "5x", where 5 is read without an error.
  if (text.empty() || result != std::errc() || at != end) {
    error = name + " needs a whole number " + range + ", not \"" + text + "\"";
    return false;
  }
  if (value < least || value > most) {
    error = name + " " + text + " is out of range: it takes a whole number " + range;
    return false;
  }
  out = value;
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
      // Parsing the empty value after a failed TakeValue would overwrite "needs a value" with a
      // misleading message.
      if (o.error.empty()) {
        // The least value is 0, so the endless run's -1 comes only from leaving the option out.
        ParseNumber<long>("--frames", value, 0, std::numeric_limits<long>::max(), o.frames,
                          o.error);
      }
      continue;
    }
    if (TakeValue(args, i, "--fps", value, o.error)) {
      if (o.error.empty()) ParseNumber<int>("--fps", value, 1, kMaxFps, o.fps, o.error);
      continue;
    }
    if (TakeValue(args, i, "--seed", value, o.error)) {
      // Read into a local first, so that a refused seed leaves the option unset.
      std::uint32_t seed = 0;
      if (o.error.empty() &&
          ParseNumber<std::uint32_t>("--seed", value, 0, std::numeric_limits<std::uint32_t>::max(),
                                     seed, o.error))
        o.seed = seed;
      continue;
    }
    if (args[i] == "--verbose") {
      o.verbose = true;
      continue;
    }
    // An unknown name is no error; it is passed on as it stands.
    o.launchArguments.push_back(args[i]);
  }
  return o;
}
