// constgen: enciphers the constant table at build time.
//   constgen ADDRESSES KEYFILE OUT.cpp   writes the table source (only when it changes)
//   constgen --new-key KEYFILE           writes a fresh key pair
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/constgen/ConstGen.h"

namespace {
// Returns false only when the file cannot be opened. Binary mode keeps the bytes exact, which the
// comparison with the old source in main depends on.
bool ReadAll(const char* path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return true;
}
bool WriteAll(const char* path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  return static_cast<bool>(f);
}
}  // namespace

int main(int argc, char** argv) {
  using namespace rk::constgen;
  if (argc == 3 && std::string(argv[1]) == "--new-key") {
    auto seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (!WriteAll(argv[2], FormatKeyFile(GenerateKeyPair(seed)))) {
      std::cerr << "constgen: cannot write " << argv[2] << "\n";
      return 1;
    }
    return 0;
  }
  // Exit code 2 means wrong usage; 1 means that a file or its content failed.
  if (argc != 4) {
    std::cerr << "usage: constgen ADDRESSES KEYFILE OUT.cpp | constgen --new-key KEYFILE\n";
    return 2;
  }
  std::string addresses, keyText, error, source, old;
  KeyPair key;
  std::array<std::string, 17> entries;
  if (!ReadAll(argv[1], addresses) || !ReadAll(argv[2], keyText)) {
    std::cerr << "constgen: cannot read the address or key file\n";
    return 1;
  }
  // The || stops at the first failure, so error holds that step's reason. TableSource comes last
  // because it needs the entries and the key that the two parsers fill in.
  if (!ParseAddresses(addresses, entries, error) || !ParseKeyFile(keyText, key, error) ||
      !TableSource(key, entries, source, error)) {
    std::cerr << "constgen: " << error << "\n";
    return 1;
  }
  // An unchanged output keeps its modification time. This works because equal inputs give equal
  // source text: the padding depends on the entry's number and text alone. An output that cannot
  // be opened is simply written.
  if (ReadAll(argv[3], old) && old == source) return 0;
  if (!WriteAll(argv[3], source)) {
    std::cerr << "constgen: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
