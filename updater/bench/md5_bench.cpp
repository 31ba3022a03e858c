// MD5 of a 200 MB tree of files: the updater's digest against coreutils md5sum in the same run,
// natively and in the 32-bit build under Wine (md5_files.exe). Every digest must equal md5sum's.
// Counters: our throughput, md5sum's, and their ratio (goal: at least 0.9).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "updater/Md5Digest.h"

namespace {
namespace fs = std::filesystem;

constexpr int kFiles = 20;
// 10 MiB per file, so the 20 files hold 209,715,200 bytes. The size is a multiple of 8, which lets
// the generator below fill the buffer without a remainder.
constexpr std::size_t kFileBytes = 10u << 20;

// The files on disk that both programs digest, created by the constructor and removed by the
// destructor. The process id in the folder name keeps simultaneous runs apart.
struct Tree {
  fs::path root;
  std::vector<std::string> files;
  Tree() {
    root = fs::temp_directory_path() / ("rk-md5-bench-" + std::to_string(getpid()));
    // The fixed start value gives the same bytes in every run. It must not be zero, since the
    // shifts and xors below would then yield zeros for ever.
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    std::string bytes(kFileBytes, '\0');
    for (int f = 0; f < kFiles; ++f) {
      for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        // x is not reset between files, so the sequence runs on and the files get different
        // contents.
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        for (int k = 0; k < 8; ++k) bytes[i + k] = static_cast<char>(x >> (8 * k));
      }
      // The remainder spreads the files over four folders, five in each: f5.bin goes to d1.
      const fs::path dir = root / ("d" + std::to_string(f % 4));
      fs::create_directories(dir);
      files.push_back((dir / ("f" + std::to_string(f) + ".bin")).string());
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before anything reads the file.
      std::ofstream(files.back(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }
  ~Tree() {
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// The tree is built on the first call and removed at program exit. Both benchmarks call this
// before their timed loop, so writing the files is not measured.
Tree& TheTree() {
  static Tree tree;
  return tree;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Returns the command's standard output; ok becomes true only when the command started and exited
// with status 0. The text is returned after a failure too, so that a caller can quote it.
std::string Run(const std::string& command, bool& ok) {
  std::string out;
  ok = false;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ok = pclose(p) == 0;
  }
  return out;
}

// "<32 hex digits>  <path>" lines (md5sum's, and md5_files.exe's with a Windows path) by line order.
std::vector<std::string> Digests(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    // Lines of another shape are dropped, so the "ok <milliseconds>" line of md5_files.exe can
    // stay in the text.
    if (line.size() > 33 && line[32] == ' ') out.push_back(line.substr(0, 32));
    at = end + 1;
  }
  return out;
}

// md5sum over the tree: its seconds, and its digests in `digests`; < 0 when it failed.
double Md5sum(const Tree& tree, std::vector<std::string>& digests) {
  std::string command = "md5sum";
  for (const auto& f : tree.files) command += " '" + f + "'";
  bool ok = false;
  const auto t0 = std::chrono::steady_clock::now();
  const std::string out = Run(command, ok);
  // This time includes starting the shell and md5sum and reading the pipe.
  const double seconds = Seconds(t0);
  digests = Digests(out);
  // A digest missing from the output counts as a failure even when the exit status was 0.
  return ok && digests.size() == tree.files.size() ? seconds : -1;
}

// ours and theirs are seconds summed over all iterations, so the megabytes (of 10^6 bytes) are
// multiplied by the iteration count as well. The ratio is a speed ratio: 1.0 s for ours against
// 0.9 s for md5sum gives 0.9.
void Report(benchmark::State& state, double ours, double theirs) {
  const double mb = double(kFiles) * double(kFileBytes) / 1e6 * double(state.iterations());
  state.counters["ours_MBps"] = mb / ours;
  state.counters["md5sum_MBps"] = mb / theirs;
  state.counters["ratio"] = theirs / ours;
  state.counters["ours"] = mb / ours;
  state.counters["anchor"] = mb / theirs;
  state.SetLabel("MB/s; md5sum; >= 0.9");
}

void BM_Md5TreeAgainstMd5sum(benchmark::State& state) {
  const Tree& tree = TheTree();
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    std::vector<std::string> mine;
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& f : tree.files) {
      rk::updater::Md5Digest md5;
      // Leaving the loop early makes mine shorter than expected, so the comparison below reports
      // the failed read.
      if (!md5.UpdateFromStream(std::fopen(f.c_str(), "rb"))) break;
      mine.push_back(md5.HexDigest());
    }
    ours += Seconds(t0);
    std::vector<std::string> expected;
    const double s = Md5sum(tree, expected);
    if (s < 0) {
      state.SkipWithError("md5sum did not run over the tree");
      return;
    }
    if (mine != expected) {
      state.SkipWithError("the digests differ from md5sum's");
      return;
    }
    theirs += s;
  }
  Report(state, ours, theirs);
}
// The time shown per iteration covers our digest and the md5sum run together; the counters keep
// the two apart. Real time is used because md5sum works in a child process.
BENCHMARK(BM_Md5TreeAgainstMd5sum)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 32-bit build under Wine: md5_files.exe prints "ok <milliseconds>" (its own time over all the
// files, without Wine's start-up) and a digest line per file.
void BM_Md5TreeWin32AgainstMd5sum(benchmark::State& state) {
  const fs::path program = RK_MD5_FILES;
  if (!fs::exists(program)) {
    state.SkipWithError("md5_files.exe is not built (the win32 build comes with ./dev build)");
    return;
  }
  const Tree& tree = TheTree();
  std::string command = "wine '" + program.string() + "'";
  for (auto f : tree.files) {
    for (char& c : f)
      if (c == '/') c = '\\';
    // Wine's default drive Z: is the Unix root, so /tmp/a becomes Z:\tmp\a. The single quotes keep
    // the shell from consuming the backslashes.
    command += " 'Z:" + f + "'";
  }
  command += " 2>/dev/null";
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    bool ok = false;
    const std::string out = Run(command, ok);
    double ms = 0;
    // A time of zero or less is refused because Report divides by the sum of these times.
    if (!ok || std::sscanf(out.c_str(), "ok %lf", &ms) != 1 || ms <= 0) {
      state.SkipWithError(("md5_files.exe failed: '" + out.substr(0, 200) + "'").c_str());
      return;
    }
    std::vector<std::string> expected;
    const double s = Md5sum(tree, expected);
    if (s < 0) {
      state.SkipWithError("md5sum did not run over the tree");
      return;
    }
    if (Digests(out) != expected) {
      state.SkipWithError("the digests of md5_files.exe differ from md5sum's");
      return;
    }
    ours += ms / 1000;
    theirs += s;
    // UseManualTime takes the iteration's time from this call, which leaves out Wine's start-up
    // and the md5sum run.
    state.SetIterationTime(ms / 1000);
  }
  Report(state, ours, theirs);
}
BENCHMARK(BM_Md5TreeWin32AgainstMd5sum)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
