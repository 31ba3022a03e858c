/*
 * Builds the paths, names and addresses of the update and decides which listed names are
 * acceptable. NormaliseListedName is the gate that list entries pass before JoinPath puts them
 * under the install folder. The byte loops share one concern: the second byte of a GBK character
 * can equal "\" or an ASCII letter, so a character is handled as a pair.
 */
#include "updater/UpdatePaths.h"

#include <cctype>
#include <vector>

#include "shared/TextCodec.h"
#include "updater/UpdaterSettings.h"

namespace rk::updater {
namespace {

// A lead byte at the very end of the text has no partner and is treated as a single byte.
bool IsLead(std::string_view s, std::size_t i) {
  return IsGbkLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size();
}

// The range includes "\" (0x5C) and "|" (0x7C) but not "/" (0x2F), "." or a blank.
bool IsGbkTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

bool IsDeviceName(std::string_view component) {
  // Windows reserves device names with an extension too, so "nul.txt" is tested as "nul", and "con
  // .txt" as "con" once the blank is dropped.
  std::string_view base = component.substr(0, component.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (const char* d : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"})
    if (EqualsNoCase(base, d)) return true;
  if (base.size() == 4 && (EqualsNoCase(base.substr(0, 3), "COM") || EqualsNoCase(base.substr(0, 3), "LPT")) &&
      base[3] >= '0' && base[3] <= '9')
    return true;
  return false;
}

bool IsSafeComponent(std::string_view c) {
  if (c.empty() || c == "." || c == "..") return false;
  // Windows drops trailing dots and blanks, which would make two spellings name one file. Trail
  // bytes start at 0x40, so a last byte of "." or blank is a character of its own.
  if (c.back() == '.' || c.back() == ' ') return false;
  return !IsDeviceName(c);
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  out += '\\';
  out += name;
  return out;
}

std::optional<std::string> NormaliseListedName(std::string_view name) {
  std::string out;
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsGbkLeadByte(c)) {
      // A lead byte without a proper trail byte may be read as a character of its own, and the
      // byte after it ("/" or "\" among them) on its own as well: such a name is no name of ours.
      if (i + 1 == name.size() || !IsGbkTrail(static_cast<unsigned char>(name[i + 1]))) return std::nullopt;
      // Both bytes are copied together, so a "\" as trail byte does not end a component.
      out += name[i];
      out += name[++i];
      continue;
    }
    if (c < 0x20 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|') return std::nullopt;
    if (c == '/' || c == '\\') {
      // The text from start on is the component just ended. A leading or doubled separator leaves
      // it empty, which refuses absolute and UNC paths.
      if (!IsSafeComponent(std::string_view(out).substr(start))) return std::nullopt;
      out += '\\';
      start = out.size();
      continue;
    }
    out += static_cast<char>(c);
  }
  // Checks the last component; a name ending in a separator fails here because that component is
  // empty.
  if (!IsSafeComponent(std::string_view(out).substr(start))) return std::nullopt;
  return out;
}

std::string UpdateBaseUrl(std::string_view host) {
  std::string base(host);
  const bool http = base.size() >= 7 && EqualsNoCase(std::string_view(base).substr(0, 7), "http://");
  const bool https = base.size() >= 8 && EqualsNoCase(std::string_view(base).substr(0, 8), "https://");
  if (!http && !https) base = "http://" + base;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string ListUrl(const UpdaterSettings& s) {
  return UpdateBaseUrl(s.updateHost) + "/" + s.listFolder + s.listName;
}

// The name "a b\c.txt" becomes "a%20b/c.txt", followed by ".zip".
std::string FileUrl(const UpdaterSettings& s, std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string path;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '\\' || c == '/') {
      path += '/';
    } else if (c <= 0x20 || c >= 0x7F || c == '%' || c == '#' || c == '?' || c == '+' || c == '&') {
      // Trail bytes of a double-byte character are escaped with it, a "\" among them included.
      const std::size_t n = IsLead(name, i) ? 2 : 1;
      for (std::size_t k = 0; k < n; ++k, ++i) {
        const unsigned char b = static_cast<unsigned char>(name[i]);
        path += '%';
        path += kHex[b >> 4];
        path += kHex[b & 15];
      }
      // The inner loop has already moved past the escaped bytes; stepping back makes up for the
      // outer loop's increment.
      --i;
    } else {
      path += static_cast<char>(c);
    }
  }
  return UpdateBaseUrl(s.updateHost) + "/" + s.fileFolder + path + ".zip";
}

// The name comes back unchanged for other files, so CompareWithInstalled can tell the updater's
// own entry by its differing target.
std::string DownloadTargetName(const UpdaterSettings& s, std::string_view name) {
  // Windows names ignore case: "kytupdater.exe" is the running updater as well.
  return FoldNameCase(name) == FoldNameCase(s.ownFileName) ? s.selfUpdateName : std::string(name);
}

// Meant for comparing, not for opening files: "bin/a.exe" becomes "BIN\A.EXE". Letters outside
// ASCII keep their case.
std::string FoldNameCase(std::string_view name) {
  std::string out(name);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (IsLead(out, i)) {
      ++i;  // a trail byte is part of its character, whatever ASCII letter it looks like
    } else if (out[i] == '/') {
      out[i] = '\\';
    } else {
      out[i] = AsciiUpper(out[i]);
    }
  }
  return out;
}

std::string FolderOf(std::string_view path) {
  std::size_t end = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsLead(path, i)) {
      ++i;
    } else if (path[i] == '\\' || path[i] == '/') {
      // Overwritten at each separator, so the last one remains: "a\b\c.txt" gives "a\b\".
      end = i;
    }
  }
  if (end == std::string_view::npos) return {};
  return std::string(path.substr(0, end)) + '\\';
}

// The suffix keeps the temporary file in its target's folder, so the later move does not cross
// volumes.
std::string TempPathFor(std::string_view path) { return std::string(path) + ".kytpart"; }

// The order of arguments matters: a listed "A" matches a computed "a", but a listed "a" does not
// match a computed "A".
bool DigestMatches(std::string_view listed, std::string_view computed) {
  if (listed.size() != 32 || computed.size() != 32) return false;
  for (std::size_t i = 0; i < 32; ++i)
    if (listed[i] != computed[i] && listed[i] != AsciiUpper(computed[i])) return false;
  return true;
}

std::string CutGbk(std::string_view text, std::size_t max) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = IsLead(text, i) ? 2 : 1;
    // With max 3 and two double-byte characters, the first ends at 2 and the second would end at
    // 4, so 2 bytes are kept.
    if (i + n > max) break;
    i += n;
    end = i;
  }
  return std::string(text.substr(0, end));
}

}  // namespace rk::updater
