/*
 * Expands Delphi-style patterns with arguments whose kind is checked at run time. TryFormat copies
 * the literal stretches and hands what follows a '%' to ParsePlaceholder; Render then checks the
 * argument and writes it, with Pad filling up the width. Render tests the kind before it writes
 * anything, which lets TryFormat copy a faulty placeholder unchanged without leaving half a value
 * behind. Format wraps TryFormat and turns an exception into an empty text.
 */
#include "shared/DelphiFormat.h"

#include "shared/GbkText.h"


namespace rk {
namespace {

struct Placeholder {
  int index = -1;  // explicit argument index, -1 when none
  bool left = false;
  int width = -1;
  int precision = -1;
  char type = 0;
};

// Parses the placeholder after '%' at pattern[pos]; on success pos is past the type letter.
bool ParsePlaceholder(std::string_view p, std::size_t& pos, Placeholder& ph) {
  // Fails without a digit or above 100000. The cap keeps the conversion to int in range and bounds
  // how much padding a pattern can ask for.
  auto number = [&](int& value) {
    std::size_t start = pos;
    long long v = 0;
    while (pos < p.size() && p[pos] >= '0' && p[pos] <= '9') {
      v = v * 10 + (p[pos] - '0');
      if (v > 100000) return false;
      ++pos;
    }
    if (pos == start) return false;
    value = static_cast<int>(v);
    return true;
  };
  // Leading digits may be an index or a width, and the colon decides. "%2:5d" takes 2 as index and
  // 5 as width; in "%5d" no colon follows, so the position is rewound and 5 is read again as
  // width.
  std::size_t save = pos;
  int n = 0;
  if (number(n) && pos < p.size() && p[pos] == ':') {
    ph.index = n;
    ++pos;
  } else {
    pos = save;
  }
  if (pos < p.size() && p[pos] == '-') {
    ph.left = true;
    ++pos;
  }
  if (pos < p.size() && p[pos] >= '0' && p[pos] <= '9' && !number(ph.width)) return false;
  if (pos < p.size() && p[pos] == '.') {
    ++pos;
    if (!number(ph.precision)) return false;
  }
  if (pos >= p.size()) return false;
  char t = p[pos];
  if (t >= 'A' && t <= 'Z') t = static_cast<char>(t - 'A' + 'a');
  if (t != 'd' && t != 'u' && t != 'x' && t != 's') return false;
  ph.type = t;
  ++pos;
  return true;
}

// Digits of v in base 10 or 16, written backwards from the end of buf; returns the first digit.
char* Digits(unsigned long long v, unsigned base, char* end) {
  static const char kDigits[] = "0123456789ABCDEF";
  char* p = end;
  // The do loop runs at least once, so zero is written as "0".
  do {
    *--p = kDigits[v % base];
    v /= base;
  } while (v);
  return p;
}

// Called on both sides of the body; comparing left with before lets one of the two calls write. A
// body of 3 bytes in width 5 gets two spaces, in front unless '-' was given.
void Pad(std::string& out, std::size_t bodySize, const Placeholder& ph, bool before) {
  if (ph.width <= 0 || bodySize >= static_cast<std::size_t>(ph.width) || ph.left == before) return;
  out.append(static_cast<std::size_t>(ph.width) - bodySize, ' ');
}

bool Render(const Placeholder& ph, const FormatArg& arg, std::string& out) {
  if (ph.type == 's') {
    if (arg.kind() != FormatArg::Kind::Text) return false;
    std::string_view t = arg.Text();
    if (ph.precision >= 0) t = GbkCut(t, static_cast<std::size_t>(ph.precision));
    Pad(out, t.size(), ph, true);
    out.append(t);
    Pad(out, t.size(), ph, false);
    return true;
  }
  if (arg.kind() != FormatArg::Kind::Int) return false;
  long long v = arg.Int();
  bool negative = false;
  unsigned long long magnitude;
  if (ph.type == 'd' && !arg.IsUnsigned()) {
    negative = v < 0;
    // Negating in unsigned arithmetic also covers the smallest 64-bit value, which has no positive
    // signed counterpart.
    magnitude = negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  } else if (!arg.IsUnsigned() && v < 0 && v >= INT32_MIN) {
    // So -1 prints as 4294967295 with "%u" and as FFFFFFFF with "%x".
    magnitude = static_cast<std::uint32_t>(v);  // a 32-bit value seen as unsigned, as Delphi does
  } else {
    magnitude = static_cast<unsigned long long>(v);
  }
  char buf[24];
  char* first = Digits(magnitude, ph.type == 'x' ? 16 : 10, buf + sizeof buf);
  const std::size_t digits = static_cast<std::size_t>(buf + sizeof buf - first);
  // Precision is a minimum number of digits and the sign is not counted: "%.3d" with -5 gives
  // "-005", size 4.
  const std::size_t zeros =
      ph.precision > 0 && digits < static_cast<std::size_t>(ph.precision) ? static_cast<std::size_t>(ph.precision) - digits : 0;
  const std::size_t size = digits + zeros + (negative ? 1 : 0);
  Pad(out, size, ph, true);
  if (negative) out += '-';
  out.append(zeros, '0');
  out.append(first, digits);
  Pad(out, size, ph, false);
  return true;
}

}  // namespace

bool TryFormat(std::string_view pattern, FormatArgs args, std::string& out) {
  out.clear();
  std::size_t texts = 0;
  for (const FormatArg& a : args) texts += a.kind() == FormatArg::Kind::Text ? a.Text().size() : 24;
  out.reserve(pattern.size() + texts);
  const FormatArg* list = args.begin();
  bool ok = true;
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < pattern.size()) {
    std::size_t pct = pattern.find('%', i);
    if (pct == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    out.append(pattern.substr(i, pct - i));
    if (pct + 1 < pattern.size() && pattern[pct + 1] == '%') {
      out += '%';
      i = pct + 2;
      continue;
    }
    std::size_t pos = pct + 1;
    Placeholder ph;
    bool good = ParsePlaceholder(pattern, pos, ph);
    if (good) {
      // An explicit index also moves the running one: after "%1:s" a plain "%s" takes argument 2.
      std::size_t index = ph.index >= 0 ? static_cast<std::size_t>(ph.index) : next;
      good = index < args.size() && Render(ph, list[index], out);
      next = index + 1;
    }
    if (!good) {
      ok = false;
      // Scanning resumes where parsing stopped, at least one byte past the '%', so the loop always
      // advances. "%5q" copies "%5" here and 'q' follows as literal text.
      if (pos <= pct + 1) pos = pct + 1;
      out.append(pattern.substr(pct, pos - pct));
    }
    i = pos;
  }
  return ok;
}

std::string Format(std::string_view pattern, FormatArgs args) {
  std::string out;
  try {
    TryFormat(pattern, args, out);
  } catch (...) {
    out.clear();
  }
  return out;
}

}  // namespace rk
