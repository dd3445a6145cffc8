// The entry point of every test program. It runs the cases as GoogleTest's own main does. When
// SIM_TEST_RESULTS names a folder, the program runs as one batch of the CTest suite (see
// cmake/SimHelpers.cmake) and also writes, as each case ends, the case's outcome to a file of its
// own in that folder, and at the end the batch's verdict: so one process reports many cases.
//
// The files belong to a session, the time stamp of the file SIM_TEST_SESSION names (CTest touches
// it once per run). A file of an older session starts afresh; a repeated run of the same session
// (ctest --repeat) adds its outcome, so that a failure in any of the runs shows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// "Suite.Case" as a file name: "%" and "/" are written %25 and %2F.
std::string FileName(const std::string& testName) {
  std::string name;
  for (char c : testName) {
    if (c == '%') {
      name += "%25";
    } else if (c == '/') {
      name += "%2F";
    } else {
      name += c;
    }
  }
  return name;
}

std::string FullName(const testing::TestInfo& info) {
  return std::string(info.test_suite_name()) + "." + info.name();
}

std::string Session(const char* sessionFile) {
  std::error_code error;
  if (!sessionFile || !*sessionFile) return "none";
  const auto stamp = fs::last_write_time(sessionFile, error);
  return error ? "none" : std::to_string(stamp.time_since_epoch().count());
}

// Lines indented by two spaces, so that no detail reads as an outcome.
std::string Indented(const std::string& text) {
  std::string out = "  ";
  for (char c : text) {
    out += c;
    if (c == '\n') out += "  ";
  }
  return out;
}

class CaseResults : public testing::EmptyTestEventListener {
 public:
  CaseResults(fs::path folder, std::string batch, const std::string& session)
      : folder_(std::move(folder)), batch_(std::move(batch)), header_("SESSION " + session) {}

  void OnTestProgramStart(const testing::UnitTest& unit) override {
    std::error_code error;
    fs::create_directories(folder_, error);
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
      const testing::TestSuite& suite = *unit.GetTestSuite(i);
      for (int j = 0; j < suite.total_test_count(); ++j) {
        const testing::TestInfo& info = *suite.GetTestInfo(j);
        if (info.should_run()) StartSession(File(FullName(info)));
      }
    }
    StartSession(VerdictFile());
  }

  void OnTestEnd(const testing::TestInfo& info) override {
    const testing::TestResult& result = *info.result();
    std::ofstream out(File(FullName(info)), std::ios::app);
    if (result.Skipped()) {
      out << "SKIPPED\n";
      return;
    }
    if (!result.Failed()) {
      out << "PASSED\n";
      return;
    }
    out << "FAILED\n";
    for (int i = 0; i < result.total_part_count(); ++i) {
      const testing::TestPartResult& part = result.GetTestPartResult(i);
      if (!part.failed()) continue;
      const std::string where = part.file_name() ? std::string(part.file_name()) + ":" +
                                                       std::to_string(part.line_number()) + ": "
                                                 : std::string();
      out << Indented(where + part.message()) << '\n';
    }
    failed_.push_back(FullName(info));
  }

  void OnTestProgramEnd(const testing::UnitTest&) override {
    std::ofstream out(VerdictFile(), std::ios::app);
    if (failed_.empty()) {
      out << "PASSED\n";
      return;
    }
    out << "FAILED\n";
    for (const std::string& name : failed_) out << "  " << name << '\n';
  }

 private:
  fs::path File(const std::string& testName) const { return folder_ / FileName(testName); }
  fs::path VerdictFile() const { return folder_ / (FileName(batch_) + ".batch"); }

  void StartSession(const fs::path& file) const {
    std::string first;
    {
      std::ifstream in(file);
      std::getline(in, first);
    }
    if (first == header_) return;
    std::ofstream out(file, std::ios::trunc);
    out << header_ << '\n';
  }

  fs::path folder_;
  std::string batch_;
  std::string header_;
  std::vector<std::string> failed_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const char* folder = std::getenv("SIM_TEST_RESULTS");
  if (!folder || !*folder) return RUN_ALL_TESTS();
  const char* batch = std::getenv("SIM_TEST_BATCH");
  testing::UnitTest::GetInstance()->listeners().Append(new CaseResults(
      folder, batch && *batch ? batch : "batch", Session(std::getenv("SIM_TEST_SESSION"))));
  // Failed cases are reported by their own CTest tests and the batch's verdict; the run itself
  // fails only when it does not get here (a crash, or an exit in a case, leaves no verdict).
  [[maybe_unused]] const int failed = RUN_ALL_TESTS();
  return 0;
}
