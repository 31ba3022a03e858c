// Text, emoticon codes and line feeds into a narrow text show: appending ends, items stay in the
// view unless alone and oversize, and GetText is the input less codes and line feeds.
#include <cstdlib>

#include "engine2d/widgets/TextShowModel.h"
#include "engine2d/widgets/fuzz/FuzzInput.h"
#include "engine2d/widgets/tests/Fakes.h"

using namespace rk::e2d;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  test::FakeMeasurer measure;
  int width = 14 + in.Byte() % 120;
  LumoTextShowModel show(measure, {width, 60}, {24, 24});
  int showW = width - kScrollThick;
  std::u16string expected;
  while (!in.empty()) {
    bool mixed = in.Byte() & 1;
    std::u16string text;
    for (std::size_t n = in.Byte() % 64; n > 0 && !in.empty(); --n) {
      std::uint8_t b = in.Byte();
      // Small values pick the characters that matter: "/", ":", digits, blanks, line feeds, CJK, oversize.
      static const char16_t picks[] = {u'/', u':', u'0', u'1', u'5', u'6', u'7', u' ', u'\n', u'-', u'x',
                                       u'\u4F60', u'\uE000', u'\t', u'\0'};
      text.push_back(b < sizeof picks / sizeof picks[0] ? picks[b] : static_cast<char16_t>(b));
    }
    std::u16string rest;
    std::size_t from = 0;
    if (mixed) {
      for (const EmoticonCode& c : FindExpressTxt(text)) {
        rest.append(text, from, c.pos - from);
        from = c.pos + 4;
      }
    }
    rest.append(text, from, std::u16string::npos);
    for (char16_t c : rest)
      if (c != u'\n') expected.push_back(c);
    if (mixed) show.AppandMixedText(std::u16string_view(text), 0xFF000000);
    else show.AppandText(std::u16string_view(text), 0xFF000000);
  }
  if (show.GetText() != expected) std::abort();
  int lastTop = -1;
  for (const auto& line : show.lines()) {
    if (line.empty()) std::abort();
    if (line.front().rect.top < lastTop) std::abort();
    lastTop = line.front().rect.top;
    int bottom = line.front().rect.bottom;
    for (const TextSegment& s : line) {
      if (s.rect.bottom != bottom) std::abort();  // bottom-aligned
      bool aloneOversize = line.size() == 1 && s.rect.Width() > showW - 1;
      if (s.rect.left < 1 || (s.rect.right > showW && !aloneOversize)) std::abort();
    }
  }
  return 0;
}
