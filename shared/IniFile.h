// Settings files in the profile format: "[section]" lines, "key=value" lines, anything else kept as
// it stands. Section and key names compare without regard to ASCII case (double-byte GBK characters
// compare exactly); names and values are trimmed of blanks and tabs, and a value enclosed in a pair
// of matching quotes loses them. Where a section or a key appears twice, the first one counts.
// Writes change only the line they concern: other sections, comments and the order of keys stay.
// Any bytes parse; nothing here fails on odd input.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/Platform.h"

namespace rk {

class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::string_view bytes) { Parse(bytes); }

  // Reads path; false (and an empty file) when it cannot be read.
  bool Load(IFileSystem& files, const std::string& path);
  bool Save(IFileSystem& files, const std::string& path) const;

  void Parse(std::string_view bytes);
  // The file's bytes, CR LF line ends.
  std::string Text() const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def = {}) const;
  // A decimal number (or "$"/"0x" hexadecimal) within 32 bits; def when missing or not a number.
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
  // An integer other than 0 is true.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  // Keys of a section in file order (each name once).
  std::vector<std::string> ReadSection(std::string_view section) const;

  // Replaces the value of the first such key, or adds the key at the end of its section (the
  // section at the end of the file when missing). Line breaks in value become blanks; a value that
  // reading would change (outer blanks, outer quotes) is written in quotes, so it reads back as is.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);  // "1" / "0"
  void DeleteKey(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);  // every copy of a doubled section

  // ASCII case-insensitive comparison that never folds the trail byte of a GBK character.
  static bool SameName(std::string_view a, std::string_view b);
  // Decimal (optional sign) or "$"/"0x" hexadecimal within signed 32 bits.
  static bool ParseInteger(std::string_view text, std::int32_t& value);

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    Kind kind = Kind::Other;
    std::string text;   // the line as read (Other and Section) or as last written
    std::string name;   // section name or key
    std::string value;  // key value, trimmed and unquoted
  };

  // Index of the first header line of section; npos when missing.
  std::size_t FindSection(std::string_view section) const;
  // Index of the first key line of section; npos when missing.
  std::size_t FindKey(std::string_view section, std::string_view key) const;
  // One past the last line of the section that starts at header.
  std::size_t SectionEnd(std::size_t header) const;

  std::vector<Line> lines_;
};

}  // namespace rk
