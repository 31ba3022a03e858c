/*
 * Moves text between GBK strings and the Windows clipboard. Two scope objects pair opening with
 * closing and locking with unlocking, so that the early returns in SetText and GetText release
 * what they took.
 */
#include "engine2d/widgets/win/WinClipboard.h"

#include <cstring>

namespace rk::e2d::win {
namespace {

// Open for the life of the object; a few retries while another program holds it.
class OpenClipboardScope {
 public:
  // Five tries with 5 ms after a failed one, so a busy clipboard costs about 25 ms before the
  // object tests false.
  explicit OpenClipboardScope(HWND owner) {
    for (int i = 0; i < 5 && !open_; ++i) {
      open_ = OpenClipboard(owner) != FALSE;
      if (!open_) Sleep(5);
    }
  }
  ~OpenClipboardScope() {
    if (open_) CloseClipboard();
  }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  explicit operator bool() const { return open_; }

 private:
  bool open_ = false;
};

class GlobalLockScope {
 public:
  explicit GlobalLockScope(HGLOBAL block) : block_(block), data_(block ? GlobalLock(block) : nullptr) {}
  ~GlobalLockScope() {
    if (data_) GlobalUnlock(block_);
  }
  GlobalLockScope(const GlobalLockScope&) = delete;
  GlobalLockScope& operator=(const GlobalLockScope&) = delete;
  void* data() const { return data_; }

 private:
  HGLOBAL block_;
  void* data_;
};

}  // namespace

bool WinClipboard::SetText(std::string_view gbk) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, gbk.size() + 1);
  if (!block) return false;
  {
    // The inner block ends the lock before the memory goes to SetClipboardData, which needs it
    // unlocked.
    GlobalLockScope lock(block);
    if (!lock.data()) {
      GlobalFree(block);
      return false;
    }
    std::memcpy(lock.data(), gbk.data(), gbk.size());
  }
  OpenClipboardScope open(owner_);
  if (!open || !EmptyClipboard() || !SetClipboardData(CF_TEXT, block)) {
    GlobalFree(block);
    return false;
  }
  return true;  // the clipboard owns the block now
}

std::optional<std::string> WinClipboard::GetText() {
  OpenClipboardScope open(owner_);
  if (!open || !IsClipboardFormatAvailable(CF_TEXT)) return std::nullopt;
  auto block = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
  if (!block) return std::nullopt;
  const SIZE_T size = GlobalSize(block);
  // Declared after open, so it unlocks before the clipboard closes; the block belongs to the
  // clipboard and is not freed.
  GlobalLockScope lock(block);
  if (!lock.data()) return std::nullopt;
  const auto* bytes = static_cast<const char*>(lock.data());
  const void* end = std::memchr(bytes, 0, size);
  // Without a null inside the block, the whole block is the text.
  return std::string(bytes, end ? static_cast<const char*>(end) - bytes : size);
}

}  // namespace rk::e2d::win
