// Checked Delphi-style formatting: "%s", "%d", "%u", "%x", "%%", with optional zero-based argument
// index ("%1:s"), left alignment ("-"), width and precision ("%.3d", "%.5s"). Only literal patterns of
// our own are formatted; a text from outside is always an argument, never a pattern.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace rk {

class FormatArg {
 public:
  enum class Kind { Int, Text };
  FormatArg(int v) : kind_(Kind::Int), int_(v) {}
  FormatArg(long v) : kind_(Kind::Int), int_(v) {}
  FormatArg(long long v) : kind_(Kind::Int), int_(v) {}
  FormatArg(unsigned v) : kind_(Kind::Int), int_(v), unsigned_(true) {}
  FormatArg(unsigned long v) : kind_(Kind::Int), int_(static_cast<long long>(v)), unsigned_(true) {}
  FormatArg(unsigned long long v) : kind_(Kind::Int), int_(static_cast<long long>(v)), unsigned_(true) {}
  FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
  FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}
  FormatArg(const char* v) : kind_(Kind::Text), text_(v ? std::string_view(v) : std::string_view()) {}
  FormatArg(bool) = delete;
  FormatArg(char) = delete;

  Kind kind() const { return kind_; }
  long long Int() const { return int_; }
  bool IsUnsigned() const { return unsigned_; }
  std::string_view Text() const { return text_; }

 private:
  Kind kind_;
  long long int_ = 0;
  bool unsigned_ = false;
  std::string_view text_;
};

using FormatArgs = std::initializer_list<FormatArg>;

// Formats pattern with args. False when a placeholder is malformed, names a missing argument or
// one of the wrong kind; out then holds the text with each faulty placeholder copied unchanged.
bool TryFormat(std::string_view pattern, FormatArgs args, std::string& out);

// TryFormat that returns the text whatever happens; never throws.
std::string Format(std::string_view pattern, FormatArgs args);

}  // namespace rk
