#include "shared/DelphiFormat.h"

#include "shared/GbkText.h"

#include <vector>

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

std::string Digits(unsigned long long v, unsigned base) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  do {
    s.insert(s.begin(), kDigits[v % base]);
    v /= base;
  } while (v);
  return s;
}

bool Render(const Placeholder& ph, const FormatArg& arg, std::string& out) {
  std::string body;
  if (ph.type == 's') {
    if (arg.kind() != FormatArg::Kind::Text) return false;
    std::string_view t = arg.Text();
    if (ph.precision >= 0) t = GbkCut(t, static_cast<std::size_t>(ph.precision));
    body.assign(t);
  } else {
    if (arg.kind() != FormatArg::Kind::Int) return false;
    long long v = arg.Int();
    bool negative = false;
    unsigned long long magnitude;
    if (ph.type == 'd' && !arg.IsUnsigned()) {
      negative = v < 0;
      magnitude = negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    } else if (!arg.IsUnsigned() && v < 0 && v >= INT32_MIN) {
      magnitude = static_cast<std::uint32_t>(v);  // a 32-bit value seen as unsigned, as Delphi does
    } else {
      magnitude = static_cast<unsigned long long>(v);
    }
    body = Digits(magnitude, ph.type == 'x' ? 16 : 10);
    if (ph.precision > 0 && body.size() < static_cast<std::size_t>(ph.precision))
      body.insert(0, static_cast<std::size_t>(ph.precision) - body.size(), '0');
    if (negative) body.insert(body.begin(), '-');
  }
  if (ph.width > 0 && body.size() < static_cast<std::size_t>(ph.width)) {
    std::size_t pad = static_cast<std::size_t>(ph.width) - body.size();
    if (ph.left) body.append(pad, ' ');
    else body.insert(0, pad, ' ');
  }
  out += body;
  return true;
}

}  // namespace

bool TryFormat(std::string_view pattern, FormatArgs args, std::string& out) {
  out.clear();
  out.reserve(pattern.size() + 16 * args.size());
  std::vector<const FormatArg*> list;
  list.reserve(args.size());
  for (const FormatArg& a : args) list.push_back(&a);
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
      std::size_t index = ph.index >= 0 ? static_cast<std::size_t>(ph.index) : next;
      good = index < list.size() && Render(ph, *list[index], out);
      next = index + 1;
    }
    if (!good) {
      ok = false;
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
