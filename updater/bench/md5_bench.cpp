// MD5 of a 200 MB tree of files: the updater's digest against coreutils md5sum in the same run.
// Counters: our throughput, md5sum's, and their ratio (goal: at least 0.9).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "updater/Md5Digest.h"

namespace {
namespace fs = std::filesystem;

constexpr int kFiles = 20;
constexpr std::size_t kFileBytes = 10u << 20;

struct Tree {
  fs::path root;
  std::vector<std::string> files;
  Tree() {
    root = fs::temp_directory_path() / ("rk-md5-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    std::string bytes(kFileBytes, '\0');
    for (int f = 0; f < kFiles; ++f) {
      for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        for (int k = 0; k < 8; ++k) bytes[i + k] = static_cast<char>(x >> (8 * k));
      }
      const fs::path dir = root / ("d" + std::to_string(f % 4));
      fs::create_directories(dir);
      files.push_back((dir / ("f" + std::to_string(f) + ".bin")).string());
      std::ofstream(files.back(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_Md5TreeAgainstMd5sum(benchmark::State& state) {
  static Tree tree;
  const double mb = double(kFiles) * double(kFileBytes) / 1e6;
  std::string command = "md5sum";
  for (const auto& f : tree.files) command += " '" + f + "'";
  command += " >/dev/null";
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& f : tree.files) {
      rk::updater::Md5Digest md5;
      md5.UpdateFromStream(std::fopen(f.c_str(), "rb"));
      benchmark::DoNotOptimize(md5.HexDigest());
    }
    ours += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("md5sum failed");
    theirs += Seconds(t0);
  }
  const double n = double(state.iterations());
  state.counters["ours_MBps"] = mb * n / ours;
  state.counters["md5sum_MBps"] = mb * n / theirs;
  state.counters["ratio"] = theirs / ours;
}
BENCHMARK(BM_Md5TreeAgainstMd5sum)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
