#include "htmlview/PicturePath.h"

#include <vector>

#include "htmlview/CssStyle.h"
#include "htmlview/HtmlDom.h"

namespace rk::html {

namespace {
bool IsDriveAbsolute(std::u16string_view p) {
  return p.size() >= 3 && ((p[0] >= u'a' && p[0] <= u'z') || (p[0] >= u'A' && p[0] <= u'Z')) && p[1] == u':' &&
         (p[2] == u'\\' || p[2] == u'/');
}

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool SameNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// Names Windows opens as devices in any folder and with any extension (CON, NUL, COM1, LPT1.gif,
// CONIN$, ...); opening one can block the thread.
bool IsDeviceName(std::u16string_view part) {
  std::u16string_view base = part.substr(0, part.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
  for (std::u16string_view d : {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$", u"CLOCK$"})
    if (SameNoCase(base, d)) return true;
  if (base.size() == 4 && (SameNoCase(base.substr(0, 3), u"COM") || SameNoCase(base.substr(0, 3), u"LPT"))) {
    char16_t n = base[3];
    return (n >= u'0' && n <= u'9') || n == 0xB9 || n == 0xB2 || n == 0xB3;  // also superscript 1, 2, 3
  }
  return false;
}

// Drive-absolute path to its normal form; false when ".." climbs above the drive or a part is odd.
bool Normalise(std::u16string_view p, std::u16string& out) {
  std::vector<std::u16string_view> parts;
  size_t i = 3;
  while (i <= p.size()) {
    size_t j = i;
    while (j < p.size() && p[j] != u'\\' && p[j] != u'/') ++j;
    std::u16string_view part = p.substr(i, j - i);
    if (part == u"..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!part.empty() && part != u".") {
      for (char16_t c : part)
        if (c < 0x20 || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|')
          return false;
      // Devices, and names Windows would change by dropping trailing dots and blanks.
      if (IsDeviceName(part) || part.back() == u'.' || part.back() == u' ') return false;
      parts.push_back(part);
    }
    i = j + 1;
  }
  out.assign(1, p[0] >= u'a' && p[0] <= u'z' ? static_cast<char16_t>(p[0] - 32) : p[0]);
  out += u":\\";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k) out += u'\\';
    out += parts[k];
  }
  return true;
}
}  // namespace

bool AllowedPicturePath(std::u16string_view source, std::u16string_view folder, std::u16string& path) {
  std::u16string_view src = Trim(source);
  if (src.empty() || !IsDriveAbsolute(folder)) return false;
  std::u16string root;
  if (!Normalise(folder, root)) return false;
  std::u16string candidate;
  std::u16string lower = AsciiLower(src.substr(0, 8));
  if (lower == u"file:///") {
    candidate = std::u16string(src.substr(8));
  } else if (IsDriveAbsolute(src)) {
    candidate = std::u16string(src);
  } else if (src[0] == u'\\' || src[0] == u'/' || src.find(u':') != std::u16string_view::npos) {
    return false;  // UNC, rooted, or a scheme (http:, javascript:, file://host, ...)
  } else {
    candidate = root + u"\\" + std::u16string(src);  // relative to the program folder
  }
  if (!IsDriveAbsolute(candidate) || !Normalise(candidate, path)) return false;
  if (root.size() == 3) root.pop_back();  // "C:\" -> "C:" so that the prefix test below holds
  if (path.size() <= root.size() + 1) return false;
  return EqualsNoCase(std::u16string_view(path).substr(0, root.size()), root) && path[root.size()] == u'\\';
}

}  // namespace rk::html
