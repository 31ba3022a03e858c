/*
 * Keeps a settings file as a flat list of classified lines and answers each lookup by scanning
 * that list from the top, with no index to maintain. Parse fills the list and Text joins it back
 * into bytes; Load and Save wrap the two around a file system. Lookups go from FindSection through
 * SectionEnd to FindKey, and the edits use the same path to find their place. A written line gets
 * its text, name and value together, so later reads and the saved bytes agree. Line indexes hold
 * only until the next insertion or erasure.
 */
#include "shared/IniFile.h"

#include <limits>

#include "shared/TextCodec.h"

namespace rk {

namespace {

constexpr std::size_t npos = std::string::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Takes off one pair at most, so a value of ""a"" keeps its inner quotes. The size test leaves a
// lone quote character alone, which would otherwise count as both ends of a pair.
std::string_view Unquote(std::string_view s) {
  if (s.size() >= 2 && IsQuote(s.front()) && s.back() == s.front()) return s.substr(1, s.size() - 2);
  return s;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Replaces CR and LF one by one, so a CR LF pair becomes two blanks. A break left in place would
// split the written line in two at the next Parse.
std::string OneLine(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

}  // namespace

bool IniFile::SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The trail byte of a GBK pair can have the value of an ASCII letter, and folding it would
    // make two different characters equal. The pair is therefore compared raw and skipped as a
    // unit. A lead byte at the very end has no partner and goes through the plain comparison
    // below.
    if (IsGbkLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Leaves value untouched when it returns false. The sign comes before the base prefix, so "-$10"
// gives -16.
bool IniFile::ParseInteger(std::string_view text, std::int32_t& value) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  // Catches blank text, a bare sign and a bare "$". A bare "0x" is not taken as a prefix and fails
  // on its 'x' in the loop instead.
  if (s.empty()) return false;
  std::uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    // Tested after each digit, so v is at most 32 bits wide before the next multiplication and the
    // 64-bit arithmetic cannot wrap, however long the text is.
    if (v > 0xFFFFFFFFull) return false;
  }
  if (base == 16 && !negative) {
    // "$FFFFFFFF" is -1, as a 32-bit pattern.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
  }
  // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
  // Hexadecimal with a minus sign is held to the same limit.
  const std::uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
  if (v > limit) return false;
  // Negated in 64 bits, because 2147483648 has no positive 32-bit signed form.
  value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(v)) : static_cast<std::int32_t>(v);
  return true;
}

void IniFile::Parse(std::string_view bytes) {
  lines_.clear();
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    Line line;
    line.text.assign(bytes.substr(pos, end - pos));
    std::string_view t = Trim(line.text);
    if (!t.empty() && t.front() == '[') {
      std::string_view name = t.substr(1);
      // Without a closing bracket the rest of the line is the name; text after the bracket stays
      // in line.text only.
      std::size_t close = name.find(']');
      if (close != npos) name = name.substr(0, close);
      line.kind = Kind::Section;
      line.name.assign(Trim(name));
    } else if (!t.empty() && t.front() != ';') {
      // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c".
      std::size_t eq = t.find('=');
      line.kind = Kind::Key;
      // A line without '=' is a key with an empty value: ValueExists finds it, and ReadString
      // returns the empty value, not def.
      if (eq == npos) {
        line.name.assign(t);
      } else {
        line.name.assign(Trim(t.substr(0, eq)));
        line.value.assign(Unquote(Trim(t.substr(eq + 1))));
      }
      // A line such as "=x" has no name to look up, so it is only carried along for Text.
      if (line.name.empty()) line.kind = Kind::Other;
    }
    lines_.push_back(std::move(line));
    // CR LF counts as one line end, and a lone CR or LF as one too. Without this step each CR LF
    // would add an empty line.
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
    pos = end + 1;
  }
}

std::string IniFile::Text() const {
  std::string out;
  for (const Line& line : lines_) {
    out += line.text;
    out += "\r\n";
  }
  return out;
}

bool IniFile::Load(IFileSystem& files, const std::string& path) {
  std::string bytes;
  if (!files.ReadFile(path, bytes)) {
    lines_.clear();
    return false;
  }
  Parse(bytes);
  return true;
}

bool IniFile::Save(IFileSystem& files, const std::string& path) const { return files.WriteFile(path, Text()); }

std::size_t IniFile::FindSection(std::string_view section) const {
  std::string_view want = Trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::Section && SameName(lines_[i].name, want)) return i;
  return npos;
}

// Comments and blank lines up to the next header belong to the section, so erasing it removes them
// as well.
std::size_t IniFile::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return i;
}

std::size_t IniFile::FindKey(std::string_view section, std::string_view key) const {
  std::size_t header = FindSection(section);
  if (header == npos) return npos;
  std::string_view want = Trim(key);
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i)
    if (lines_[i].kind == Kind::Key && SameName(lines_[i].name, want)) return i;
  return npos;
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section) != npos; }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindKey(section, key) != npos;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  std::size_t i = FindKey(section, key);
  return i == npos ? std::string(def) : lines_[i].value;
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const {
  std::size_t i = FindKey(section, key);
  std::int32_t v = 0;
  if (i == npos || !ParseInteger(lines_[i].value, v)) return def;
  return v;
}

// Text that is no number, such as "true", gives def.
bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  std::size_t header = FindSection(section);
  if (header == npos) return keys;
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind != Kind::Key) continue;
    bool seen = false;
    for (const auto& k : keys) seen = seen || SameName(k, lines_[i].name);
    if (!seen) keys.push_back(lines_[i].name);
  }
  return keys;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string name = OneLine(Trim(key));
  if (name.empty()) return;
  const std::string v = OneLine(value);
  Line line;
  line.kind = Kind::Key;
  line.name = name;
  line.value = v;
  // Quotes that reading would strip need an outer pair: 'a' is written as "'a'", and Unquote then
  // removes only the outer one.
  const bool needsQuotes = !v.empty() && (IsBlank(v.front()) || IsBlank(v.back()) ||
                                          (v.size() >= 2 && IsQuote(v.front()) && v.back() == v.front()));
  line.text = name + "=" + (needsQuotes ? "\"" + v + "\"" : v);

  // The whole line is replaced, so the key takes the caller's spelling and any blanks around '='
  // go.
  if (std::size_t i = FindKey(section, name); i != npos) {
    lines_[i] = std::move(line);
    return;
  }
  std::size_t header = FindSection(section);
  if (header == npos) {
    // Sets a new section off with one blank line, unless the file is empty or already ends in one.
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(Line{});
    Line head;
    head.kind = Kind::Section;
    head.name = OneLine(Trim(section));
    head.text = "[" + head.name + "]";
    lines_.push_back(std::move(head));
    lines_.push_back(std::move(line));
    return;
  }
  // After the section's last non-blank line, so that a blank line before the next section stays.
  std::size_t at = SectionEnd(header);
  while (at > header + 1 && Trim(lines_[at - 1].text).empty()) --at;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  std::size_t i = FindKey(section, key);
  if (i != npos) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
}

void IniFile::EraseSection(std::string_view section) {
  // Every copy of a doubled section goes: otherwise the next one would count afterwards and
  // writes into the section would mix with its stale keys.
  for (std::size_t header = FindSection(section); header != npos; header = FindSection(section))
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
}

}  // namespace rk
