/*
 * Records each benchmark's MP/s while Google Benchmark reports its runs, then prints the
 * configured ratios from those rates, preferring medians over single runs.
 */
#include "ratio_reporter.h"

#include <cstdio>

namespace ixo::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    const auto counter = run.counters.find("MP/s");
    // A run without the counter, or one that failed, leaves no rate, so any ratio naming it is
    // skipped.
    if (counter == run.counters.end() || run.error_occurred) continue;
    const std::string name = run.run_name.str();
    // Repeated plain runs overwrite one another, and aggregates other than the median are ignored.
    if (run.run_type == Run::RT_Iteration) single_[name] = counter->second.value;
    else if (run.aggregate_name == "median") median_[name] = counter->second.value;
  }
  ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::PrintRatios() const {
  // Unknown names give 0, which the print loop treats as absent.
  auto rate = [&](const std::string& name) -> double {
    if (const auto found = median_.find(name); found != median_.end()) return found->second;
    if (const auto found = single_.find(name); found != single_.end()) return found->second;
    return 0;
  };
  std::printf("\n%-52s %8s   %s\n", "ratio (MP/s over MP/s, same run)", "ratio", "numerator / denominator");
  for (const Ratio& ratio : ratios_) {
    const double top = rate(ratio.numerator), bottom = rate(ratio.denominator);
    if (top <= 0 || bottom <= 0) continue;  // filtered out of this run
    std::printf("%-52s %7.2fx   %s / %s\n", ratio.label.c_str(), top / bottom, ratio.numerator.c_str(),
                ratio.denominator.c_str());
  }
}

}  // namespace ixo::bench
