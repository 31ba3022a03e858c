/*
 * Moves plain text between UTF-16 strings and the Windows clipboard. Writing puts the same text
 * there twice, as Unicode and as GBK bytes; reading takes one format and decodes it through
 * GlobalText, which also serves dropped data. The clipboard stays open only within a single call,
 * and the readers return empty text on failure.
 */
#include "htmleditor/win/EditorClipboard.h"

#include <cstring>

#include "shared/TextCodec.h"

namespace rk::edit::win {
namespace {

// Blocks the calling thread for up to ten waits of 20 ms, about 200 ms, before giving up.
bool OpenWithRetry(HWND owner) {
  // Another program may hold the clipboard for a moment.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(20);
  }
  return false;
}

bool Put(UINT format, const void* data, std::size_t bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!h) return false;
  void* p = GlobalLock(h);
  if (!p) {
    GlobalFree(h);
    return false;
  }
  std::memcpy(p, data, bytes);
  GlobalUnlock(h);
  // On success the system owns the block; only a refused one is freed here.
  if (SetClipboardData(format, h)) return true;
  GlobalFree(h);
  return false;
}

}  // namespace

bool WriteClipboardText(HWND owner, const std::u16string& text) {
  if (!OpenWithRetry(owner)) return false;
  EmptyClipboard();
  const std::string gbk = Utf16ToGbk(text);
  bool ok = Put(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  // Put comes before ok, so CF_TEXT is still written when the Unicode text failed.
  ok = Put(CF_TEXT, gbk.c_str(), gbk.size() + 1) && ok;
  CloseClipboard();
  return ok;
}

std::u16string GlobalText(HGLOBAL block, UINT format, std::size_t maxUnits) {
  if (!block) return {};
  const SIZE_T size = GlobalSize(block);
  const void* p = GlobalLock(block);
  if (!p) return {};
  std::u16string out;
  if (format == CF_UNICODETEXT) {
    const auto* s = static_cast<const char16_t*>(p);
    std::size_t n = 0, limit = size / sizeof(char16_t);
    // One unit past the limit, so that the caller can keep a pair whole.
    while (n < limit && n <= maxUnits && s[n]) ++n;
    out.assign(s, n);
  } else {
    const auto* s = static_cast<const char*>(p);
    std::size_t n = 0;
    // A GBK character is at most two bytes: twice the units (plus one) is always enough.
    while (n < size && n <= 2 * maxUnits + 1 && s[n]) ++n;
    out = GbkToUtf16(std::string_view(s, n));
    if (out.size() > maxUnits + 1) out.resize(maxUnits + 1);
  }
  GlobalUnlock(block);
  return out;
}

std::u16string ReadClipboardText(HWND owner, std::size_t maxUnits) {
  if (!OpenWithRetry(owner)) return {};
  std::u16string out;
  if (IsClipboardFormatAvailable(CF_UNICODETEXT)) out = GlobalText(GetClipboardData(CF_UNICODETEXT), CF_UNICODETEXT, maxUnits);
  else if (IsClipboardFormatAvailable(CF_TEXT)) out = GlobalText(GetClipboardData(CF_TEXT), CF_TEXT, maxUnits);
  CloseClipboard();
  return out;
}

}  // namespace rk::edit::win
