// pinyingen: writes the GBK-to-pinyin table source from the Unihan readings.
//   pinyingen READINGS.txt IRGSOURCES.txt OVERRIDES.txt OUT.cpp   (OUT only rewritten when it changes)
#include <iconv.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/pinyingen/PinyinGen.h"

namespace {
// Binary mode keeps line ends as they are on disk, which the byte-for-byte comparison of the
// output relies on. When the file cannot be opened, out stays as it was.
bool ReadAll(const char* path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return true;
}

// The code point of one GBK pair through the C library's converter; 0 when it has none.
class GbkDecoder {
 public:
  // Naming the byte order keeps a byte order mark out of the output and fixes how the four bytes
  // are joined.
  GbkDecoder() : cd_(iconv_open("UTF-32LE", "GBK")) {}
  ~GbkDecoder() {
    if (ok()) iconv_close(cd_);
  }
  // A copy would close the same descriptor twice.
  GbkDecoder(const GbkDecoder&) = delete;
  GbkDecoder& operator=(const GbkDecoder&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  std::uint32_t operator()(int lead, int trail) {
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[8] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    std::size_t il = 2, ol = sizeof out;
    // Resets the converter, so a pair that failed cannot affect the next one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Both input bytes must be used and exactly one character written: 8 bytes of room less 4
    // leaves 4. A pair that decodes to two characters leaves 0 and is refused.
    if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0 || ol != 4) return 0;
    // The bytes 00 4E 00 00 give 0x4E00.
    return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<std::uint32_t>(out[3]) << 24);
  }

 private:
  iconv_t cd_;
};
}  // namespace

int main(int argc, char** argv) {
  using namespace rk::pinyingen;
  if (argc != 5) {
    std::cerr << "usage: pinyingen READINGS.txt IRGSOURCES.txt OVERRIDES.txt OUT.cpp\n";
    return 2;
  }
  std::string readings, sources, overridesText;
  // The pairs hold pointers, so the loop's copies still fill the three strings.
  for (auto [path, text] : {std::pair{argv[1], &readings}, {argv[2], &sources}, {argv[3], &overridesText}}) {
    if (!ReadAll(path, *text)) {
      std::cerr << "pinyingen: cannot read " << path << "\n";
      return 1;
    }
  }
  std::vector<Override> overrides;
  std::string error;
  if (!ReadOverrides(overridesText, overrides, error)) {
    std::cerr << "pinyingen: " << argv[3] << ": " << error << "\n";
    return 1;
  }
  auto mandarin = ReadUnihanField(readings, "kMandarin");
  auto compatibility = ReadUnihanField(sources, "kCompatibilityVariant");
  // An empty map points to a wrong input file; going on would leave a table with little beyond the
  // overrides.
  if (mandarin.empty()) {
    std::cerr << "pinyingen: no kMandarin readings in " << argv[1] << "\n";
    return 1;
  }
  GbkDecoder decode;
  if (!decode.ok()) {
    std::cerr << "pinyingen: the C library has no GBK converter\n";
    return 1;
  }
  // BuildTable takes its decoder by value and GbkDecoder cannot be copied, so a lambda holding a
  // reference is passed.
  Table table = BuildTable(mandarin, compatibility, overrides, [&](int l, int t) { return decode(l, t); });
  std::string source = EmitSource(table);
  std::string old;
  // A missing output file makes ReadAll return false, and the file is then written.
  if (ReadAll(argv[4], old) && old == source) return 0;
  std::ofstream f(argv[4], std::ios::binary | std::ios::trunc);
  f << source;
  // Also catches a failed open, since writing to a failed stream leaves it failed.
  if (!f) {
    std::cerr << "pinyingen: cannot write " << argv[4] << "\n";
    return 1;
  }
  return 0;
}
