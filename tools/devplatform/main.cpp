// devplatform: serves the loopback stand-in of the training platform until SIGINT or SIGTERM.
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "devplatform/dev_platform.h"
#include "devplatform/platform_log.h"

namespace {

// The stream is a parameter because --help prints to stdout as a normal result, while an unknown
// option prints to stderr.
void Usage(std::ostream& out) {
  out << "usage: devplatform [options]\n"
         "  --port N              port on 127.0.0.1 (0, the default, picks a free one)\n"
         "  --host ADDR           loopback address to bind (default 127.0.0.1)\n"
         "  --db FILE             SQLite file for users, preferences, playthroughs, events\n"
         "                        (default devplatform.sqlite)\n"
         "  --data-root DIR       content host root: DIR/<company>/<module>/Versions.xml ...\n"
         "  --api-token T         expected \"API-Token\" header (env DEVPLATFORM_API_TOKEN)\n"
         "  --analytics-key K     expected \"x-api-key\" of the analytics gateway\n"
         "                        (env DEVPLATFORM_ANALYTICS_KEY)\n"
         "  --application FILE    JSON answered by api/v1/applications/current\n"
         "  --no-test-api         do not serve the /_test/ switches and inspection\n"
         "  --quiet               no diagnostic log on stderr\n"
         "  A user to seed (repeat the group for more; --user-email starts a new one):\n"
         "  --user-email E  --user-password P  --user-token T  --user-name \"First Last\"\n"
         "  --user-company KEY  --user-phone N  --user-department D  --user-schedule N\n"
         "  --user-country CODE  --user-high-score N (a standing leaderboard value)\n"
         "  The password and token may also come from DEVPLATFORM_USER_PASSWORD and\n"
         "  DEVPLATFORM_USER_TOKEN (for the first user), which keeps them out of `ps`.\n";
}

// Leaves text untouched when the file cannot be opened. An empty file counts as read and gives an
// empty string.
bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

}  // namespace

// Exit codes: 0 after --help or a stop by signal, 1 when the server does not start, 2 for bad
// options, seeds or an unreadable application file.
int main(int argc, char** argv) {
  devplatform::DevPlatformConfig config;
  // The environment is read before the options, so an option given on the command line overwrites
  // it.
  if (const char* token = std::getenv("DEVPLATFORM_API_TOKEN")) config.apiToken = token;
  if (const char* key = std::getenv("DEVPLATFORM_ANALYTICS_KEY")) config.analyticsApiKey = key;
  if (const char* code = std::getenv("DEVPLATFORM_VERIFICATION_CODE")) {
    config.fixedVerificationCode = code;
  }

  // Yields the user that the --user-* options are filling, and creates one if none exists yet. The
  // reference is good only until the next emplace_back, so each branch asks again.
  auto currentUser = [&]() -> devplatform::UserSeed& {
    if (config.users.empty()) config.users.emplace_back();
    return config.users.back();
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves i past it, so it must be called once per option. A missing
    // value ends the process here.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "devplatform: " << arg << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    // std::stoi and std::stoll throw for text that is no number and for one out of range; both end
    // in the "bad value" message below.
    try {
      if (arg == "--help" || arg == "-h") {
        Usage(std::cout);
        return 0;
      } else if (arg == "--port") {
        config.port = std::stoi(value());
      } else if (arg == "--host") {
        config.host = value();
      } else if (arg == "--db") {
        config.databasePath = value();
      } else if (arg == "--data-root") {
        config.dataRoot = value();
      } else if (arg == "--api-token") {
        config.apiToken = value();
      } else if (arg == "--analytics-key") {
        config.analyticsApiKey = value();
      } else if (arg == "--application") {
        const std::string path = value();
        if (!ReadFile(path, config.applicationJson)) {
          std::cerr << "devplatform: cannot read " << path << "\n";
          return 2;
        }
      } else if (arg == "--no-test-api") {
        config.enableTestApi = false;
      } else if (arg == "--quiet") {
        devplatform::PlatformLog::SetEnabled(false);
      } else if (arg == "--user-email") {
        const std::string email = value();
        // Starts a new user only if the last one already has an address. "--user-name N
        // --user-email A --user-email B" thus gives two users: A takes the entry that the name
        // opened, B a new one.
        if (config.users.empty() || !config.users.back().email.empty()) {
          config.users.emplace_back();
        }
        config.users.back().email = email;
      } else if (arg == "--user-password") {
        currentUser().password = value();
      } else if (arg == "--user-token") {
        currentUser().accessToken = value();
      } else if (arg == "--user-name") {
        const std::string name = value();
        // Splits at the first blank: "One Two Three" gives first name "One" and last name "Two
        // Three". Without a blank the whole text is the first name and the last name stays as it
        // was.
        const auto blank = name.find(' ');
        currentUser().firstName = name.substr(0, blank);
        if (blank != std::string::npos) currentUser().lastName = name.substr(blank + 1);
      } else if (arg == "--user-company") {
        currentUser().companyNameKey = value();
      } else if (arg == "--user-phone") {
        currentUser().phoneNumber = value();
      } else if (arg == "--user-department") {
        currentUser().department = value();
      } else if (arg == "--user-country") {
        currentUser().country = value();
      } else if (arg == "--user-high-score") {
        currentUser().highScore = std::stoll(value());
      } else if (arg == "--user-schedule") {
        currentUser().scheduleId = std::stoll(value());
      } else {
        std::cerr << "devplatform: unknown option " << arg << "\n";
        Usage(std::cerr);
        return 2;
      }
    } catch (const std::exception&) {
      std::cerr << "devplatform: bad value for " << arg << "\n";
      return 2;
    }
  }
  // These variables only fill gaps in the first user, so an option wins over them, and they do not
  // create a user by themselves.
  if (!config.users.empty()) {
    auto& first = config.users.front();
    if (const char* p = std::getenv("DEVPLATFORM_USER_PASSWORD"); p && first.password.empty()) {
      first.password = p;
    }
    if (const char* t = std::getenv("DEVPLATFORM_USER_TOKEN"); t && first.accessToken.empty()) {
      first.accessToken = t;
    }
  }
  // Checked after the loop because the other user options may come before --user-email.
  for (const auto& user : config.users) {
    if (user.email.empty()) {
      std::cerr << "devplatform: every seeded user needs --user-email\n";
      return 2;
    }
  }

  // Block the stop signals in every thread (the server's threads inherit the mask) and wait for
  // them here, so shutdown runs in ordinary code rather than in a signal handler.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Must come before the platform is built and started: a thread created earlier would not have
  // the mask and could still be ended by the signal.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Writing to a connection the client has closed would otherwise kill the process; ignored, the
  // write just returns an error.
  signal(SIGPIPE, SIG_IGN);

  devplatform::DevPlatform platform(std::move(config));
  if (!platform.Start()) return 1;
  // Printed after Start, since port 0 is settled only by binding. std::endl flushes, so a script
  // reading through a pipe gets the address at once.
  std::cout << "listening on " << platform.BaseUrl() << std::endl;

  int received = 0;
  // Blocks the main thread until one of the two signals is pending.
  sigwait(&signals, &received);
  devplatform::PlatformLog::Info("stopping on signal " + std::to_string(received));
  platform.Stop();
  return 0;
}
