// tilepack OUT.pak ROOT FILE...: packs each FILE (a path below ROOT) under its name relative to
// ROOT, with "\" separators. tilepack --list PACK: prints the names and sizes of a pack.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine2d/TilePack.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened leaves out
// untouched; an empty file gives an empty string and true.
bool ReadAll(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.good() || in.eof();
}

int List(const char* path) {
  std::string bytes, why;
  if (!ReadAll(path, bytes)) {
    std::fprintf(stderr, "tilepack: cannot read %s\n", path);
    return 1;
  }
  auto pack = rk::e2d::TilePack::Parse(bytes, &why);
  if (!pack) {
    std::fprintf(stderr, "tilepack: %s: %s\n", path, why.c_str());
    return 1;
  }
  for (const auto& [name, e] : pack->entries()) {
    // The cast gives %llu exactly the type it expects, whatever integer type the entry's size has.
    std::printf("%s %llu\n", name.c_str(), static_cast<unsigned long long>(e.size));
  }
  return 0;
}

}  // namespace

// Exit codes: 0 done, 1 a file or pack failed, 2 wrong usage. --list is tested first because its
// three arguments would otherwise pass as OUT.pak and ROOT with no files.
int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--list") return List(argv[2]);
  if (argc < 3) {
    std::fprintf(stderr, "usage: tilepack OUT.pak ROOT FILE...\n       tilepack --list PACK\n");
    return 2;
  }
  const fs::path root = fs::absolute(argv[2]);
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 3; i < argc; ++i) {
    const fs::path file = fs::absolute(argv[i]);
    std::string name = fs::relative(file, root).generic_string();
    // An empty result means there is no relative path, such as one to another drive; a leading
    // ".." means the file lies outside ROOT.
    if (name.empty() || name.rfind("..", 0) == 0) {
      std::fprintf(stderr, "tilepack: %s is not below %s\n", argv[i], argv[2]);
      return 1;
    }
    // generic_string separates with '/' on every platform, so this one replacement is enough:
    // map/a.bin becomes map\a.bin, with its length unchanged for the check below.
    for (char& c : name) c = c == '/' ? '\\' : c;
    if (name.size() > rk::e2d::kTilePackMaxName) {
      std::fprintf(stderr, "tilepack: name too long: %s\n", name.c_str());
      return 1;
    }
    std::string bytes;
    if (!ReadAll(file, bytes)) {
      std::fprintf(stderr, "tilepack: cannot read %s\n", argv[i]);
      return 1;
    }
    files.emplace_back(std::move(name), std::move(bytes));
  }
  // The output is opened only after every file has been read, so a refused name or unreadable file
  // leaves an existing OUT.pak as it was.
  const std::string pack = rk::e2d::TilePack::Build(files);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(pack.data(), static_cast<std::streamsize>(pack.size()));
  if (!out) {
    std::fprintf(stderr, "tilepack: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
