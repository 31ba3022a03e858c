// md5_files FILE...: the updater's digest of each file, as the updater computes it (its stream
// reader over the C runtime). Prints "ok <milliseconds>" for all the files together, then
// "<digest>  <file>" per file; "failed <file>" and exit code 1 when one cannot be read.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "updater/Md5Digest.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: md5_files FILE...\n");
    return 2;
  }
  std::vector<std::string> digests;
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (int i = 1; i < argc; ++i) {
    rk::updater::Md5Digest md5;
    if (!md5.UpdateFromStream(std::fopen(argv[i], "rb"))) {
      std::printf("failed %s\n", argv[i]);
      return 1;
    }
    digests.push_back(md5.HexDigest());
  }
  QueryPerformanceCounter(&end);
  std::printf("ok %.3f\n", 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart);
  for (int i = 1; i < argc; ++i) std::printf("%s  %s\n", digests[i - 1].c_str(), argv[i]);
  return 0;
}
