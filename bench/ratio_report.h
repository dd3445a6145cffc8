#pragma once

// Ratios measured in turn: a benchmark that times an operation and its baseline one after the
// other in each iteration reports their median ratio as a counter whose name holds a "/"
// ("first/parse"); a busy machine slows both alike within an iteration, where runs of their own,
// seconds apart, drift. The reporter prints the console report and then those ratios, the median
// over the repetitions asked for.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

template <class F>
double Seconds(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::string title) : title_(std::move(title)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With only the aggregates reported, their medians stand for the runs.
      const bool aggregate = run.run_type == Run::RT_Aggregate;
      if (aggregate && run.aggregate_name != "median") continue;
      std::string name = run.run_name.function_name;
      if (name.starts_with("BM_")) name.erase(0, 3);
      for (const auto& [counter, value] : run.counters) {
        if (counter.find('/') == std::string::npos) continue;
        (aggregate ? medians_ : ratios_)[name + " " + counter].push_back(value.value);
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%s:\n", title_.c_str());
    for (const auto& [name, values] : ratios_.empty() ? medians_ : ratios_) {
      std::printf("  %-44s %8.4fx\n", name.c_str(), Median(values));
    }
  }

 private:
  std::string title_;
  std::map<std::string, std::vector<double>> ratios_;
  std::map<std::string, std::vector<double>> medians_;
};

// The main of a benchmark program that reports ratios under `title`.
inline int RunWithRatios(int argc, char** argv, const char* title) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(title);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
