// The widget library's string of GBK bytes: from and to const char*, copied, with a writable
// buffer, a length, appending and byte-wise comparison, and made from wide text through the codec.
// Its storage is allocated and freed only by its own out-of-line members, so a string made by a
// host and filled by the engine (or the other way round) stays on one heap.
#pragma once
#include <cstddef>

// Exported by LumoGameEngine.dll; hosts of the DLL import it (LumoListWidgets.h says so).
#if defined(_WIN32) && defined(LUMO_BUILDING_ENGINE)
#define RK_E2D_STRING_API __declspec(dllexport)
#elif defined(_WIN32) && defined(LUMO_USING_ENGINE)
#define RK_E2D_STRING_API __declspec(dllimport)
#else
#define RK_E2D_STRING_API
#endif

namespace rk::e2d {

class RK_E2D_STRING_API CString {
 public:
  CString();
  CString(const char* text);      // null is the empty string
  CString(const wchar_t* text);   // converted to GBK (code page 936); null is empty
  CString(const char* bytes, int length);
  CString(const CString& other);
  CString& operator=(const CString& other);
  CString& operator=(const char* text);
  ~CString();

  int GetLength() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }
  const char* GetString() const { return data_ ? data_ : ""; }
  operator const char*() const { return GetString(); }

  // A buffer of at least minLength bytes plus the terminator, holding the current text.
  char* GetBuffer(int minLength);
  // Ends a GetBuffer: the length becomes newLength, or the bytes up to the first zero when -1.
  void ReleaseBuffer(int newLength = -1);

  CString& operator+=(const CString& other);
  CString& operator+=(const char* text);
  CString& operator+=(char c);

  friend RK_E2D_STRING_API bool operator==(const CString& a, const CString& b);
  friend RK_E2D_STRING_API bool operator==(const CString& a, const char* b);

 private:
  void Assign(const char* bytes, int length);
  void Append(const char* bytes, int length);
  void Reserve(int capacity);

  char* data_ = nullptr;
  int length_ = 0;
  int capacity_ = 0;
};

}  // namespace rk::e2d
