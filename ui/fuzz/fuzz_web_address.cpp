// Link resolution, address parsing, form encoding and picture sources on arbitrary page text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/TextCodec.h"
#include "ui/FormEncoding.h"
#include "ui/WebPictures.h"
#include "ui/WebAddress.h"

// Nothing is asserted about the results; a run fails only by crashing or by a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string s(reinterpret_cast<const char*>(data), size);
  size_t cut = s.find('\n');
  // The first line of the input is the base and the rest the link; without a newline a fixed valid
  // base lets the whole input act as the link.
  std::string base = cut == std::string::npos ? "http://127.0.0.1:8080/a/b.html" : s.substr(0, cut);
  std::string href = cut == std::string::npos ? s : s.substr(cut + 1);
  std::string r = rk::ui::ResolveLink(base, href);
  rk::ui::WebAddress a;
  if (rk::ui::ParseWebAddress(r, a)) (void)rk::ui::FormatWebAddress(a);
  (void)rk::ui::SameOrigin(base, r);
  std::string enc = rk::ui::EncodeFormFields({{href, base}}, rk::ui::PageCharset::Utf8);
  (void)rk::ui::BuildFormRequest(r, href.substr(0, 4), enc);
  (void)rk::ui::ChooseCharset(rk::ui::CharsetOfContentType(base), href);
  // The limit of 64 bounds the work one input can cause.
  for (const auto& src : rk::ui::PictureSources(rk::GbkToUtf16(s), 64)) (void)rk::ui::ResolveLink(base, src);
  return 0;
}
