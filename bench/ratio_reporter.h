// A console reporter that also remembers each benchmark's MP/s and, after the
// run, prints named ratios between pairs of benchmarks of that same run, so that
// the comparisons do not mix numbers from runs under different machine load.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace ixo::bench {

struct Ratio {
  std::string label;
  std::string numerator;    // benchmark name, as the console shows it without aggregate suffix
  std::string denominator;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override;
  // Prints the ratio table; with repetitions each ratio is taken between medians.
  void PrintRatios() const;

 private:
  std::vector<Ratio> ratios_;
  std::map<std::string, double> single_;  // last plain run of each name
  std::map<std::string, double> median_;
};

}  // namespace ixo::bench
