// 100 MB over loopback: the download service (download_fetch.exe under Wine) against curl, on the
// same generated body from the project's web server in the same run. Counters: both throughputs in
// MB/s and their ratio (service / curl; the goal is at least 0.8). The iteration time is the
// service's own time from AddTask to the done message. A run that cannot download fails.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace {
namespace fs = std::filesystem;

// 104,857,600 bytes; the same number goes into the URL and is checked against the size the service
// reports.
constexpr std::uint64_t kSize = 100ull * 1024 * 1024;

// The web server for one benchmark run, ended by its pid.
class Server {
 public:
  explicit Server(const fs::path& dir) {
    fs::path portFile = dir / "port";
    std::string program = RK_WEBSERVER_PROGRAM, root = dir.string(), port = portFile.string();
    const char* argv[] = {program.c_str(), "--root", root.c_str(), "--port", "0", "--port-file", port.c_str(), nullptr};
    // On failure pid_ goes back to 0, which skips both the wait below and the kill in the
    // destructor.
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    // Polls for the port file for up to 100 times 50 ms, about 5 seconds. If it never holds a
    // port, port_ stays 0, which the caller takes as a failed start.
    for (int i = 0; pid_ && i < 100 && port_ == 0; ++i) {
      std::ifstream(portFile) >> port_;
      if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~Server() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Reaps the child, so the server has ended before its directory is removed.
      waitpid(pid_, nullptr, 0);
    }
  }
  int Port() const { return port_; }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
};

// Returns the command's standard output, or an empty string if it could not be started; the
// callers' sscanf then fails to match.
std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

std::string WinePath(const fs::path& path) {
  // Wine maps drive Z: to the Unix root by default, so /tmp/a becomes Z:\tmp\a.
  std::string s = "Z:" + path.string();
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

void BM_DownloadAgainstCurl(benchmark::State& state) {
  const fs::path fetch = RK_DOWNLOAD_FETCH;
  if (!fs::exists(fetch)) {
    state.SkipWithError("download_fetch.exe is not built (the win32 build comes with ./dev build)");
    return;
  }
  // The pid keeps runs going on at the same time out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("download_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    // The inner block ends the server before remove_all deletes the directory it serves.
    Server server(dir);
    if (server.Port() == 0) {
      state.SkipWithError("the web server did not start");
      fs::remove_all(dir);
      return;
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/_test/bytes/" + std::to_string(kSize);
    const fs::path curlOut = dir / "curl.bin", serviceOut = dir / "service.bin";
    double curlSeconds = 0, serviceSeconds = 0;
    for (auto _ : state) {
      double c = 0, ms = 0;
      long long bytes = 0;
      std::string curl = Run("curl -s -o '" + curlOut.string() + "' -w '%{time_total}' '" + url + "'");
      std::string mine = Run("wine '" + fetch.string() + "' '" + url + "' '" + WinePath(serviceOut) + "' 2>/dev/null");
      // Both outputs must parse, and the service must report the full size, so a short download
      // counts as a failure rather than as a fast run. The service's "failed" does not match the
      // "ok" pattern.
      if (std::sscanf(curl.c_str(), "%lf", &c) != 1 || c <= 0 ||
          std::sscanf(mine.c_str(), "ok %lf %lld", &ms, &bytes) != 2 || bytes != static_cast<long long>(kSize)) {
        state.SkipWithError(("a download failed: curl '" + curl + "', service '" + mine + "'").c_str());
        break;
      }
      curlSeconds += c;
      serviceSeconds += ms / 1000;
      // Only the service's time is reported; the curl run in the same iteration is left out.
      state.SetIterationTime(ms / 1000);
      // Both files go, so the next iteration writes new ones.
      fs::remove(curlOut);
      fs::remove(serviceOut);
    }
    if (serviceSeconds > 0 && curlSeconds > 0) {
      // 100 MB for each iteration, to match the summed seconds. The size cancels out of the ratio:
      // curl at 0.4 s against the service at 0.5 s gives 0.8.
      const double mb = static_cast<double>(kSize) / (1024 * 1024) * static_cast<double>(state.iterations());
      state.counters["curl_MBps"] = mb / curlSeconds;
      state.counters["service_MBps"] = mb / serviceSeconds;
      state.counters["ratio"] = curlSeconds / serviceSeconds;
      state.counters["ours"] = mb / serviceSeconds;
      state.counters["anchor"] = mb / curlSeconds;
      state.SetLabel("MB/s; curl; >= 0.8");
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_DownloadAgainstCurl)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
