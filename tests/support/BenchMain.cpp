// main() of every Google Benchmark program (rk_benchmark links it). Besides the usual console
// output it prints one results row per compared run (see BenchResult.h) and fails the program when
// a benchmark could not measure: SkipWithError, or a goal without its figures.
//
// A run takes part in the results table through its label, "<unit>; <anchor>; <goal>", and counters:
//   state.counters["ours"], state.counters["anchor"]: our figure and the anchor's, in <unit>,
//     measured in the same run; the ratio is ours / anchor and the goal bounds it ("<= 5", ">= 0.9").
//     e.g. SetLabel("MB/s; md5sum; >= 0.9").
//   <anchor> "flat": only counters["ours"] (a cost per item); the anchor is the same benchmark at its
//     smallest last argument, e.g. SetLabel("s/user; flat; <= 1.5") on BM_Join/500 and BM_Join/5000.
// A unit in seconds ("s/line") is shown scaled (ns, us, ms). Ratios are reported, never asserted.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/support/BenchResult.h"

namespace {

struct Result {
  std::string name, group, lastArg, unit, anchorName, goal;
  double ours = 0, anchor = 0;
  bool hasOurs = false, hasAnchor = false;
};

std::string Trim(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class ResultReporter : public benchmark::ConsoleReporter {
 public:
  explicit ResultReporter(std::string program) : program_(std::move(program)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) {
        Fail(run.benchmark_name(), run.error_message);
        continue;
      }
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      if (run.report_label.empty()) continue;
      std::vector<std::string> parts;
      std::string label = run.report_label;
      for (std::size_t at; (at = label.find(';')) != std::string::npos; label.erase(0, at + 1))
        parts.push_back(Trim(label.substr(0, at)));
      parts.push_back(Trim(label));
      if (parts.size() != 3 || !rk::bench::ParseGoal(parts[2])) continue;  // a label of its own kind

      Result r;
      const auto& n = run.run_name;
      const std::size_t slash = n.args.rfind('/');
      r.lastArg = slash == std::string::npos ? n.args : n.args.substr(slash + 1);
      r.group = n.function_name + "/" + (slash == std::string::npos ? "" : n.args.substr(0, slash)) + "/" +
                n.time_type;
      r.name = program_ + " " + n.function_name + (n.args.empty() ? "" : "/" + n.args);
      r.unit = parts[0];
      r.anchorName = parts[1];
      r.goal = parts[2];
      if (auto it = run.counters.find("ours"); it != run.counters.end()) r.ours = it->second.value, r.hasOurs = true;
      if (auto it = run.counters.find("anchor"); it != run.counters.end()) r.anchor = it->second.value, r.hasAnchor = true;
      if (!r.hasOurs || (r.anchorName != "flat" && !r.hasAnchor)) {
        Fail(run.benchmark_name(), "no figure to compare (counters \"ours\" and \"anchor\")");
        continue;
      }
      results_.push_back(r);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    // A flat benchmark's anchor: the same benchmark at its smallest last argument.
    std::map<std::string, const Result*> smallest;
    for (const Result& r : results_) {
      if (r.anchorName != "flat") continue;
      const Result*& s = smallest[r.group];
      if (!s || std::strtoll(r.lastArg.c_str(), nullptr, 10) < std::strtoll(s->lastArg.c_str(), nullptr, 10)) s = &r;
    }
    std::vector<std::string> lines;
    for (const Result& r : results_) {
      if (r.anchorName == "flat") {
        const Result* s = smallest[r.group];
        if (s == &r) continue;
        lines.push_back(rk::bench::ResultLine(r.name, r.ours, s->ours, "same at " + s->lastArg, r.unit, r.goal));
      } else {
        lines.push_back(rk::bench::ResultLine(r.name, r.ours, r.anchor, r.anchorName, r.unit, r.goal));
      }
    }
    std::fflush(stdout);
    if (!lines.empty()) std::printf("\n");  // the console table may leave a colour code on its last line
    for (const auto& line : lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }

  bool failed() const { return failed_; }

 private:
  void Fail(const std::string& name, const std::string& why) {
    std::fprintf(stderr, "bench-failed: %s %s: %s\n", program_.c_str(), name.c_str(), why.c_str());
    failed_ = true;
  }

  std::string program_;
  std::vector<Result> results_;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string program = argv[0];
  if (auto slash = program.rfind('/'); slash != std::string::npos) program.erase(0, slash + 1);
  ResultReporter reporter(program);
  const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (ran == 0) {
    std::fprintf(stderr, "bench-failed: %s: no benchmark ran\n", program.c_str());
    return 1;
  }
  return reporter.failed() ? 1 : 0;
}
