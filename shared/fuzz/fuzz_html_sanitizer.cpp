// Any input: no crash, and every tag left in the output is one of the allowed elements.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shared/HtmlSanitizer.h"

namespace {
bool AllowedTagsOnly(const std::string& out, bool links) {
  static const char* const kNames[] = {"font", "b", "i", "u", "br", "p", "span", "a"};
  for (std::size_t p = out.find('<'); p != std::string::npos; p = out.find('<', p + 1)) {
    std::size_t i = p + 1;
    if (i < out.size() && out[i] == '/') ++i;
    std::string name;
    while (i < out.size() && std::isalpha(static_cast<unsigned char>(out[i])))
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(out[i++])));
    bool ok = false;
    for (const char* n : kNames)
      if (name == n && (links || name != "a")) ok = true;
    if (!ok) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string in(reinterpret_cast<const char*>(data), size);
  if (!AllowedTagsOnly(rk::SanitizePeerHtml(in, rk::HtmlSource::Peer), false)) std::abort();
  if (!AllowedTagsOnly(rk::SanitizePeerHtml(in, rk::HtmlSource::Server), true)) std::abort();
  return 0;
}
