/*
 * Keeps a byte string in one growing heap block. Text enters through Assign, which empties the
 * string and calls Append, and Append calls Reserve for room before it copies. The block is null
 * until first needed, then holds capacity_ + 1 bytes with a zero after the text. GetBuffer lends
 * the block out for writing, and ReleaseBuffer must follow to set the length again.
 */
#include "engine2d/widgets/CString.h"

#include <climits>
#include <cstring>
#include <string>

#include "shared/TextCodec.h"

namespace rk::e2d {

CString::CString() = default;

CString::CString(const char* text) {
  if (text) Assign(text, static_cast<int>(std::strlen(text)));
}

CString::CString(const wchar_t* text) {
  if (!text) return;
  std::u16string wide;
  for (const wchar_t* p = text; *p; ++p) {
    auto c = static_cast<unsigned long>(*p);
    if (c <= 0xFFFF) {
      wide.push_back(static_cast<char16_t>(c));
    } else if (c <= 0x10FFFF) {  // 32-bit wchar_t: a surrogate pair
      // For example 0x1F600 becomes 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200
      // = 0xDE00.
      c -= 0x10000;
      wide.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      wide.push_back(u'\uFFFD');
    }
  }
  std::string gbk = Utf16ToGbk(wide);
  Assign(gbk.data(), static_cast<int>(gbk.size()));
}

CString::CString(const char* bytes, int length) {
  if (bytes && length > 0) Assign(bytes, length);
}

CString::CString(const CString& other) { Assign(other.data_, other.length_); }

CString& CString::operator=(const CString& other) {
  if (this != &other) Assign(other.data_, other.length_);
  return *this;
}

CString& CString::operator=(const char* text) {
  if (!text) {
    Assign(nullptr, 0);
  } else if (data_ && text >= data_ && text < data_ + capacity_) {
    CString copy(text);  // a part of this very string
    *this = copy;
  } else {
    Assign(text, static_cast<int>(std::strlen(text)));
  }
  return *this;
}

CString::~CString() { delete[] data_; }

void CString::Reserve(int capacity) {
  if (capacity <= capacity_) return;
  // At least doubles, so repeated small appends rarely reallocate: capacity 10 asked for 11
  // becomes 20. Near INT_MAX the doubling is skipped, as it would overflow.
  int grown = capacity_ > INT_MAX / 2 ? capacity : capacity_ * 2;
  int cap = capacity > grown ? capacity : grown;
  char* fresh = new char[static_cast<std::size_t>(cap) + 1]();
  if (length_ > 0) std::memcpy(fresh, data_, static_cast<std::size_t>(length_));
  fresh[length_] = '\0';
  delete[] data_;
  data_ = fresh;
  capacity_ = cap;
}

// Zeroes the first byte before copying, so bytes must not be the start of this string's own
// buffer; the assignment operators guard against that.
void CString::Assign(const char* bytes, int length) {
  length_ = 0;
  if (data_) data_[0] = '\0';
  Append(bytes, length);
}

void CString::Append(const char* bytes, int length) {
  if (!bytes || length <= 0) return;
  // Text that would not fit is dropped whole, not cut.
  if (length > INT_MAX - 1 - length_) return;  // never wraps
  Reserve(length_ + length);
  std::memmove(data_ + length_, bytes, static_cast<std::size_t>(length));
  length_ += length;
  data_[length_] = '\0';
}

char* CString::GetBuffer(int minLength) {
  // Asks for at least 1, so even an empty string returns a real buffer and not null.
  Reserve(minLength > length_ ? minLength : (length_ > 0 ? length_ : 1));
  return data_;
}

void CString::ReleaseBuffer(int newLength) {
  if (!data_) return;
  if (newLength < 0) newLength = static_cast<int>(strnlen(data_, static_cast<std::size_t>(capacity_)));
  // Clamped so that the terminator stays inside the block.
  length_ = newLength > capacity_ ? capacity_ : newLength;
  data_[length_] = '\0';
}

CString& CString::operator+=(const CString& other) {
  if (&other == this) {
    // Append may reallocate and free the very bytes it is about to read, hence the copy.
    CString copy(other);
    Append(copy.data_, copy.length_);
  } else {
    Append(other.data_, other.length_);
  }
  return *this;
}

CString& CString::operator+=(const char* text) {
  if (text) *this += CString(text);
  return *this;
}

CString& CString::operator+=(char c) {
  Append(&c, 1);
  return *this;
}

bool operator==(const CString& a, const CString& b) {
  return a.length_ == b.length_ && (a.length_ == 0 || std::memcmp(a.data_, b.data_, static_cast<std::size_t>(a.length_)) == 0);
}

// A null b is converted to the empty string, so it equals an empty a.
bool operator==(const CString& a, const char* b) { return a == CString(b); }

}  // namespace rk::e2d
